// The record file layer: one slot per file a program uses, the file routine that every
// operation goes through, and the index definition built from VEIDX for a new file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "frame/records.h"
#include "support/records/recordservice.h"

namespace velmo {

// What a program keeps of one file: the record service's handles and, while the file is open,
// its fields laid over the file's record buffer.
class FileSlot {
  public:
    explicit FileSlot(const FileDescription& file) : file(file) {}

    const FileDescription& file;
    int16_t StateHandle = 0;
    int16_t OpenHandle = 0;
    int16_t DataFileNumber = 0;
    int16_t RecordLength = 0;

    bool isOpen() const { return OpenHandle > 0; }

    // A field of the record (blanks beyond the record's end).
    std::string get(Field field) const;
    // Puts text into a field, cut to its width or filled with blanks.
    void set(Field field, std::string_view text);
    // Whether the open file's first key is the bytes of the field, in order: the file's order
    // is then the field's, and a find of the field's text an exact lookup.
    bool keyedBy(Field field) const;
    // The whole record.
    std::string& record() { return buffer_ ? *buffer_ : own_; }
    const std::string& record() const { return buffer_ ? *buffer_ : own_; }

    // Lays the fields over the record service's buffer of an opened file.
    void layOver(std::string* buffer) { buffer_ = buffer; }

  private:
    std::string* buffer_ = nullptr;
    std::string own_;  // the fields before the file is first opened
};

class RecordFileLayer {
  public:
    explicit RecordFileLayer(Program& program) : program_(program) {}

    // The file routine: performs the operation on the slot's file with the program's request
    // block (KeyNumber as the caller set it) and gives back the Status. A failure the program
    // cannot handle raises its error number.
    int16_t perform(FileSlot& slot, int16_t operation);
    // The same for an add (2), rewrite (3) or delete (4), with the records that `companion`'s
    // open file takes of it in the same step: both files are written or neither (see
    // RecordService::performWith). A failure of the companion's part raises its error with
    // the companion's name and operation 2 in the request block.
    int16_t performWith(FileSlot& slot, int16_t operation, FileSlot& companion,
                        const std::vector<std::string>& records);

    // Asks that the slot's file groups its writes from its next open (see
    // RecordService::requestGroupedWrites): for a whole-file pass that may run again.
    void requestGroupedWrites(const FileSlot& slot);
    // Asks that the slot's file reads in passes from its next open (see
    // RecordService::requestReadPasses): for a program that reads much of the file in a row.
    void requestReadPasses(const FileSlot& slot);

    // Builds the index definition of a file from its VEIDX record into the hand-over area
    // (VEIDX must be open); error 244 when it cannot be built, the previous definition kept.
    void buildIndexDefinition(FileSlot& indexControl, const std::string& fileName);

    // Holds the file pair NAME against the writes of every other station for the program (see
    // holdPair); false, with the holder in heldBy, while another run holds it. A file that
    // cannot be opened raises its error, with the file named.
    bool holdPair(const std::string& name, const std::string& note, std::string& heldBy);

    // A free file number for a file the program opens itself (error 246 when none).
    int takeFileNumber();
    void releaseFileNumber(int number);

  private:
    bool skipped(const FileSlot& slot) const;
    // The request block for an operation on the slot's file; false when the file is skipped
    // (Status 0, nothing to do).
    bool prepare(FileSlot& slot, int16_t operation);
    void performCreating(const FileSlot& slot);
    void checkLayout(FileSlot& slot);
    Program& program_;
    RecordContext context_{};  // kept, so that a request copies the data path only when it changed
};

}  // namespace velmo
