// The tests that a master record must pass to stay in the verified master, in their order; the
// first that fails gives the record's reason. Tests 3 to 8 need the look-up files and are made
// only when all fields are verified.
#pragma once

#include <string>

#include "frame/recordfile.h"
#include "programs/hxucheck/knowncodes.h"

namespace velmo {

namespace reason {
constexpr const char* Unprintable = "Un-printable characters ";
constexpr const char* BillingStatus = "Invalid character in billing status field";
constexpr const char* NoClient = "Not in Client File ";
constexpr const char* JobCharacter = "Invalid character in job field ";
constexpr const char* NoJob = "Not in Job File ";
constexpr const char* CategoryCharacter = "Invalid character in billing category field ";
constexpr const char* NoCategory = "Not in Billing Category File ";
constexpr const char* Amounts = "Invalid hours or amount ";
}  // namespace reason

class RecordTests {
  public:
    // The look-up slots are used only when allFields is set (and must then be open); the
    // master's count of records decides which look-up files are read whole first.
    RecordTests(RecordFileLayer& layer, FileSlot& client, FileSlot& job, FileSlot& category,
                bool allFields, long masterRecords);

    // The reason of the first test that the 64-byte record fails, or empty when it passes all.
    std::string reasonFor(const std::string& record);

  private:
    // A look-up file, keyed by a code at the start of its records, and the answers known of it
    // (the files do not change while the master is verified).
    struct CodeFile {
        FileSlot& slot;
        size_t length;
        KnownCodes known;
        bool complete = false;  // every code the file holds is known
    };

    void readWhole(CodeFile& file, long masterRecords);
    // Whether the look-up file holds the code, which the slot's fields give.
    bool found(CodeFile& file, std::string_view code);

    RecordFileLayer& layer_;
    const bool allFields_;
    CodeFile clients_, jobs_, categories_;
};

}  // namespace velmo
