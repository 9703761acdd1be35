// Posting one transaction into a master record.
#include "programs/hxfxfer/transaction.h"

#include <array>

#include "frame/numbers.h"

namespace velmo {

namespace {

// Pairs an amount field of the master record with the text addTransaction returns when that
// field's sum does not fit.
struct AmountField {
    Field field;
    const char* name;
};

const AmountField MonthHours{TimeHistoryRecord::MonthHours, "Current month hours"};
const AmountField MonthPayroll{TimeHistoryRecord::MonthPayroll, "Current month payroll costs"};
const AmountField YearHours{TimeHistoryRecord::YearHours, "Year-to-date hours"};
const AmountField YearPayroll{TimeHistoryRecord::YearPayroll, "Year-to-date payroll costs"};

}  // namespace

char derivedStatus(const FileSlot& transaction, const std::string& companyClient) {
    const std::string code = transaction.get(InterfaceTransaction::BillingCode);
    const bool own = transaction.get(InterfaceTransaction::ClientCode) == companyClient;
    // The conditional binds looser than ||, so any one of the three tests gives 'N'.
    return own || code == "C" || code == "N" ? 'N' : 'B';
}

std::string postingKey(const FileSlot& transaction, char status) {
    // The status becomes part of the key, so transactions alike in their first 14 characters but
    // posted as 'N' and 'B' go to different master records.
    return transaction.get({1, 14}) + status;
}

bool hasClient(const FileSlot& transaction) {
    return transaction.get(InterfaceTransaction::ClientCode) > "    ";
}

std::string newMasterRecord(const std::string& key) {
    FileSlot record(files::THMSTNEW);
    // The blanks must come first, as they replace the whole record and would wipe out a key or
    // amount already set.
    record.record() = std::string(TimeHistoryRecord::Length, ' ');
    record.set(TimeHistoryRecord::Key, key);
    for (const AmountField& amount : {MonthHours, MonthPayroll, YearHours, YearPayroll})
        record.set(amount.field, *amountField(0.0, amount.field.width));
    return record.record();
}

std::optional<std::string> addTransaction(FileSlot& master, const FileSlot& transaction) {
    const double hours = readNumber(transaction.get(InterfaceTransaction::TransactionHours));
    const double payroll = readNumber(transaction.get(InterfaceTransaction::PayrollCost));
    const bool yearOnly = transaction.get(InterfaceTransaction::YearToDateOnly) == "Y";

    struct Sum {
        // Refers to one of the constants above, which outlive the array.
        const AmountField& amount;
        double added;
    };
    // With 8 hours and the flag "Y", month hours of 40 stay 40 while year hours of 500 become 508.
    const std::array<Sum, 4> sums{{{MonthHours, yearOnly ? 0.0 : hours},
                                   {MonthPayroll, yearOnly ? 0.0 : payroll},
                                   {YearHours, hours},
                                   {YearPayroll, payroll}}};
    std::array<std::string, 4> texts;
    for (size_t i = 0; i < sums.size(); ++i) {
        const Field field = sums[i].amount.field;
        const auto text = amountField(readNumber(master.get(field)) + sums[i].added, field.width);
        // The first sum that fails, in the order of the array, is the one named.
        if (!text) return std::string(sums[i].amount.name);
        texts[i] = *text;
    }
    // Stored only once all four texts are made, so a late failure cannot leave the record half
    // posted.
    for (size_t i = 0; i < sums.size(); ++i) master.set(sums[i].amount.field, texts[i]);
    return std::nullopt;
}

}  // namespace velmo
