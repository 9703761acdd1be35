// The record of the audit trail THDAUDT: the image of a master record, the action done to it,
// and the date and time of the entry.
#pragma once

#include <string>

namespace velmo {

namespace AuditRecord {
constexpr int Length = 81;
}

// The actions of the trail.
namespace action {
inline const std::string Added = "ADDED";
inline const std::string Changed = "CHANGED";
inline const std::string To = "TO";
inline const std::string Deleted = "DELETED";
}  // namespace action

// When an entry was made: the date the program started with (two digits each) and the hour
// and minute of the writing.
struct EntryMoment {
    std::string month, day, year;
    int hour = 0;
    int minute = 0;
};

// The whole master record laid over positions 1-64, the action over 58-64 (the master record's
// last seven characters, where none of its fields lie), the moment over 65-74, blanks after.
std::string auditRecord(const std::string& masterImage, const std::string& action,
                        const EntryMoment& moment);

}  // namespace velmo
