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
    // The look-up slots are used only when allFields is set (and must then be open).
    RecordTests(RecordFileLayer& layer, FileSlot& client, FileSlot& job, FileSlot& category,
                bool allFields);

    // The reason of the first test that the 64-byte record fails, or empty when it passes all.
    std::string reasonFor(const std::string& record);

  private:
    // Whether the look-up file holds the key that the slot's fields give; each key is looked up
    // once a run (the files do not change while the master is verified).
    bool found(FileSlot& slot, KnownCodes& known, std::string_view code);

    RecordFileLayer& layer_;
    FileSlot &client_, &job_, &category_;
    const bool allFields_;
    KnownCodes clients_, jobs_, categories_;
};

}  // namespace velmo
