// The eight record tests.
#include "programs/hxucheck/recordtests.h"

#include <algorithm>

#include "support/records/recordservice.h"

namespace velmo {

namespace {

std::string_view field(std::string_view record, Field at) {
    return record.substr(static_cast<size_t>(at.start - 1), static_cast<size_t>(at.width));
}

// Every character is looked at (no early end), which lets the compiler test many at once.
bool printable(const std::string& record) {
    if (record[0] == '\0') return false;
    bool outside = false;
    for (const char c : record) {
        const auto code = static_cast<unsigned char>(c);
        outside |= code < 32 || code > 126;
    }
    return !outside;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters only: a field with two points or an inner minus sign passes.
bool amountCharacters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == ' ' || c == '-';
    });
}

// The client code and job number, and the four amount fields, each side by side.
constexpr Field ClientAndJob{
    TimeHistoryRecord::ClientCode.start,
    TimeHistoryRecord::ClientCode.width + TimeHistoryRecord::JobNumber.width};
constexpr Field AmountFields{TimeHistoryRecord::MonthHours.start, 42};

}  // namespace

RecordTests::RecordTests(RecordFileLayer& layer, FileSlot& client, FileSlot& job,
                         FileSlot& category, bool allFields, long masterRecords)
    : layer_(layer),
      allFields_(allFields),
      clients_{client, static_cast<size_t>(ClientRecord::ClientCode.width), {}},
      jobs_{job, static_cast<size_t>(ClientAndJob.width), {}},
      categories_{category, static_cast<size_t>(BillingCategoryRecord::CategoryNumber.width), {}} {
    if (!allFields_) return;
    for (CodeFile* file : {&clients_, &jobs_, &categories_}) readWhole(*file, masterRecords);
}

// A look-up file keyed by its code and holding no more records than the master is read whole
// along that key first: every code is then answered from the table, and a step along the key
// costs a fraction of a look-up. A larger file, or one keyed otherwise, is looked up a code at
// a time; the codes met by a walk given up stay known.
void RecordTests::readWhole(CodeFile& file, long masterRecords) {
    if (!file.slot.keyedBy({1, static_cast<int>(file.length)})) return;
    long read = 0;
    for (int16_t status = layer_.perform(file.slot, op::First); status == 0;
         status = layer_.perform(file.slot, op::Next)) {
        if (++read > masterRecords) return;
        const std::string_view code = std::string_view(file.slot.record()).substr(0, file.length);
        if (KnownCodes::keepable(code)) file.known.keep(code, true);
    }
    file.complete = true;
}

bool RecordTests::found(CodeFile& file, std::string_view code) {
    if (!KnownCodes::keepable(code)) return layer_.perform(file.slot, op::Find) == 0;
    if (const std::optional<bool> answer = file.known.answerFor(code)) return *answer;
    if (file.complete) return false;
    const bool answer = layer_.perform(file.slot, op::Find) == 0;
    file.known.keep(code, answer);
    return answer;
}

std::string RecordTests::reasonFor(const std::string& record) {
    using namespace TimeHistoryRecord;
    if (!printable(record)) return reason::Unprintable;
    const std::string_view status = field(record, BillingStatus);
    if (status != "B" && status != "N") return reason::BillingStatus;
    if (!allFields_) return {};

    const std::string_view client = field(record, ClientCode), job = field(record, JobNumber),
                           category = field(record, BillingCategory);
    clients_.slot.set(ClientRecord::ClientCode, client);
    if (!found(clients_, client)) return reason::NoClient;
    if (!allDigits(job)) return reason::JobCharacter;
    jobs_.slot.set(JobRecord::ClientCode, client);
    jobs_.slot.set(JobRecord::JobNumber, job);
    if (!found(jobs_, field(record, ClientAndJob))) return reason::NoJob;
    if (!allDigits(category)) return reason::CategoryCharacter;
    categories_.slot.set(BillingCategoryRecord::CategoryNumber, category);
    if (!found(categories_, category)) return reason::NoCategory;
    if (!amountCharacters(field(record, AmountFields))) return reason::Amounts;
    return {};
}

}  // namespace velmo
