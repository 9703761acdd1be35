// The application exits of HXESETP, the editor of the one run control record THRUNCTL: its
// files, the record laid over the screen's fields with every byte after them kept, the client
// name and the month names described beside the codes, and the question before the record is
// written.
#pragma once

#include <cstdint>
#include <string>

#include "entry/engine.h"
#include "frame/recordfile.h"

namespace velmo {

class RunControlExits : public EntryExits {
  public:
    explicit RunControlExits(Program& program);

    int16_t AppStart(Engine& engine) override;
    int16_t OpenFiles(Engine& engine) override;
    void CloseFiles(Engine& engine) override;
    int16_t AfterFieldAdd(Engine& engine, int field, const std::string& oldValue) override;
    int16_t AfterFieldChange(Engine& engine, int field, const std::string& oldValue) override;
    int16_t BeforeSaveChange(Engine& engine) override;
    int16_t AccessRecordFile(Engine& engine, int operation) override;
    int16_t DescribeField(Engine& engine, int field) override;

    FileSlot& runControl() { return runControl_; }
    // Closes the files that are open; also the error trap's closing of the program's files.
    void closeFiles();

  private:
    // The whole control record as the screen holds it: the fields, then the rest of the record
    // as it was read (blank for a new record).
    std::string recordImage(const Engine& engine, bool newRecord) const;
    int16_t checked(Engine& engine, int field);

    Program& program_;
    RecordFileLayer layer_;
    FileSlot runControl_, client_;
};

}  // namespace velmo
