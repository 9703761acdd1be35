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
                         FileSlot& category, bool allFields)
    : layer_(layer), client_(client), job_(job), category_(category), allFields_(allFields) {}

bool RecordTests::found(FileSlot& slot, KnownCodes& known, std::string_view code) {
    if (!KnownCodes::keepable(code)) return layer_.perform(slot, op::Find) == 0;
    if (const std::optional<bool> answer = known.answerFor(code)) return *answer;
    const bool answer = layer_.perform(slot, op::Find) == 0;
    known.keep(code, answer);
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
    client_.set(ClientRecord::ClientCode, client);
    if (!found(client_, clients_, client)) return reason::NoClient;
    if (!allDigits(job)) return reason::JobCharacter;
    job_.set(JobRecord::ClientCode, client);
    job_.set(JobRecord::JobNumber, job);
    if (!found(job_, jobs_, field(record, ClientAndJob))) return reason::NoJob;
    if (!allDigits(category)) return reason::CategoryCharacter;
    category_.set(BillingCategoryRecord::CategoryNumber, category);
    if (!found(category_, categories_, category)) return reason::NoCategory;
    if (!amountCharacters(field(record, AmountFields))) return reason::Amounts;
    return {};
}

}  // namespace velmo
