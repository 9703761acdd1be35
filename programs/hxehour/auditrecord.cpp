// The audit record of one entry.
#include "programs/hxehour/auditrecord.h"

#include "frame/records.h"

namespace velmo {

namespace {

// Counted from zero: offset 57 is position 58, and 57 + 7 = 64 starts the moment at position 65.
constexpr std::size_t ActionAt = 57, ActionWidth = 7;

std::string twoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

}  // namespace

std::string auditRecord(const std::string& masterImage, const std::string& action,
                        const EntryMoment& moment) {
    std::string record = masterImage.substr(0, TimeHistoryRecord::Length);
    // Padding comes before the replacements because replace throws when its start lies past the
    // end, as a short image would cause.
    record.resize(AuditRecord::Length, ' ');
    std::string written = action.substr(0, ActionWidth);
    // "TO" gains five blanks, so the replacement keeps the record's length.
    written.resize(ActionWidth, ' ');
    record.replace(ActionAt, ActionWidth, written);
    // Five parts of two digits fill these ten characters; a longer part would lengthen the record.
    record.replace(ActionAt + ActionWidth, 10,
                   moment.month + moment.day + moment.year + twoDigits(moment.hour) +
                       twoDigits(moment.minute));
    return record;
}

}  // namespace velmo
