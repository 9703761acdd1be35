// THMASTER.DAT and THNMAST.DAT as the verification reaches them: directly, as files of 64-byte
// records addressed by record number, beside the record service. A failure is a program error
// that names the file and the step.
#pragma once

#include <string>

#include "frame/recordfile.h"
#include "support/files/ownedfd.h"

namespace velmo {

class DirectFile {
  public:
    // The file DataPath + name ("THMASTER.DAT").
    DirectFile(Program& program, RecordFileLayer& layer, std::string name);
    ~DirectFile();
    DirectFile(const DirectFile&) = delete;
    DirectFile& operator=(const DirectFile&) = delete;

    static constexpr int RecordLength = 64;

    // Opens the file for reading by record number; a missing file is opened as holding none.
    // Gives the number of whole records (a shorter piece at the end does not count).
    long openForReading();
    // Creates the file empty, replacing an old one, for records written one after another.
    void create();
    // Record n (1-based, at most the count that the open gave).
    const std::string& read(long number);
    // Writes the next record after those written so far.
    void append(const std::string& record);
    // Writes what is still buffered and, for a file being written, makes it durable; then
    // closes the file and gives its file number back. Closing a closed file does nothing.
    void close();
    // Closes without writing what is buffered (the exit step after an error).
    void abandon();

    const std::string& name() const { return name_; }

  private:
    void fail(int16_t step);
    void flush();
    void release();

    Program& program_;
    RecordFileLayer& layer_;
    const std::string name_;
    OwnedFd fd_;
    int number_ = 0;
    bool writing_ = false;
    long records_ = 0;
    // Reading: a block of records from blockFirst_; writing: the records not yet written.
    std::string block_;
    long blockFirst_ = 0;
    std::string record_;
};

}  // namespace velmo
