// The application exits of HXEHOUR, the maintenance of the time history master THMASTER: its
// files, the record laid over the screen's fields, the names described beside the codes, the
// look-up lists of the codes, and the audit trail of every change.
#pragma once

#include <cstdint>
#include <string>

#include "entry/engine.h"
#include "frame/recordfile.h"
#include "programs/hxehour/audittrail.h"

namespace velmo {

class TimeHistoryExits : public EntryExits {
  public:
    explicit TimeHistoryExits(Program& program);

    int16_t AppStart(Engine& engine) override;
    int16_t OpenFiles(Engine& engine) override;
    void CloseFiles(Engine& engine) override;
    int16_t AfterFieldAdd(Engine& engine, int field, const std::string& oldValue) override;
    int16_t AfterFieldChange(Engine& engine, int field, const std::string& oldValue) override;
    int16_t AccessRecordFile(Engine& engine, int operation) override;
    const std::string* RecordBuffer(const Engine& engine) const override;
    int16_t SearchRecordFile(Engine& engine, int operation) override;
    void PrepareLookUp(Engine& engine, int field) override;
    int16_t DescribeField(Engine& engine, int field) override;

    AuditTrail& trail() { return trail_; }

    FileSlot& master() { return master_; }

  private:
    // The whole master record as the screen holds it: the fields, then the rest of the record
    // as it was read (blank for a new record).
    std::string recordImage(const Engine& engine, bool newRecord) const;
    // The same into the master's record buffer, in place: before every operation on the master.
    void layFieldsOverMaster(const Engine& engine, bool newRecord);
    // Leaving a field: its description, and the answer to its value (see descriptions.cpp).
    int16_t afterField(Engine& engine, int field);
    void clearDescription(const FieldSpec& spec);
    std::string describe(const Engine& engine, int field, int16_t& notFound);
    std::string nameFrom(FileSlot& file, Field nameField, int16_t& notFound);

    Program& program_;
    RecordFileLayer layer_;
    FileSlot master_, employee_, client_, billingCategory_, job_, billingControl_, indexControl_;
    AuditTrail trail_;
    // The range of billing categories in use, read from PBCONTRL when the files are opened.
    std::string lowestCategory_, highestCategory_;
    std::string fieldsImage_;  // the fields back to back, put together in the same room each time
};

}  // namespace velmo
