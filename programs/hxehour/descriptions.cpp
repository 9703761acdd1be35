// HXEHOUR's descriptions beside the codes of the screen, and the look-up lists of the codes.
#include <algorithm>

#include "programs/hxehour/timehistoryexits.h"

namespace velmo {

namespace {

// The fields of the screen that have a description or a look-up list.
namespace field {
constexpr int Client = 1, Job = 2, Category = 3, Employee = 4, Status = 5;
}

// A description ends at column 79 at the latest.
constexpr int LastColumn = 79;

bool allBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// A code that the master file can keep: the master's verification removes a record with a
// character outside 32..126 (such as é, ü or ñ) as damaged.
bool keptByTheMaster(const std::string& code) {
    return std::all_of(code.begin(), code.end(), [](char c) { return c >= 32 && c <= 126; });
}

}  // namespace

// A code that is not on file is described so, and accepted; a client or employee code that the
// master cannot keep is refused with the bell, with nothing beside it.
int16_t TimeHistoryExits::afterField(Engine& engine, int i) {
    if ((i == field::Client || i == field::Employee) &&
        !keptByTheMaster(engine.table.FieldValues[i])) {
        clearDescription(engine.table.Fields[i]);
        return fieldstatus::NotValid;
    }
    DescribeField(engine, i);
    return fieldstatus::Valid;
}

void TimeHistoryExits::clearDescription(const FieldSpec& spec) {
    const int column = spec.Column + spec.Length + 1;
    program_.screen().write(spec.Row, column,
                            std::string(static_cast<std::size_t>(LastColumn - column + 1), ' '));
}

// Written one column after the field, in the current colours: the name of the code's record,
// or the "not found" text that the file routine left in the name field (FieldStatus 1).
int16_t TimeHistoryExits::DescribeField(Engine& engine, int i) {
    engine.FieldStatus = fieldstatus::Valid;
    if (i < field::Client || i > field::Status) return 0;
    const FieldSpec& spec = engine.table.Fields[i];
    const int column = spec.Column + spec.Length + 1;
    const int room = LastColumn - column + 1;
    if (allBlank(engine.table.FieldValues[i])) {
        clearDescription(spec);
        return 0;
    }
    int16_t notFound = 0;
    std::string text = describe(engine, i, notFound);
    if (text.size() > static_cast<std::size_t>(room)) text.resize(static_cast<std::size_t>(room));
    program_.screen().write(spec.Row, column, text);
    engine.FieldStatus = notFound;
    return notFound;
}

std::string TimeHistoryExits::describe(const Engine& engine, int i, int16_t& notFound) {
    const PerField<std::string>& values = engine.table.FieldValues;
    switch (i) {
        case field::Client:
            client_.set(ClientRecord::ClientCode, values[field::Client]);
            return nameFrom(client_, ClientRecord::ClientName, notFound);
        case field::Job:
            job_.set(JobRecord::ClientCode, values[field::Client]);
            job_.set(JobRecord::JobNumber, values[field::Job]);
            return nameFrom(job_, JobRecord::JobDescription, notFound);
        case field::Category:
            billingCategory_.set(BillingCategoryRecord::CategoryNumber, values[field::Category]);
            return nameFrom(billingCategory_, BillingCategoryRecord::CategoryName, notFound);
        case field::Employee:
            employee_.set(EmployeeRecord::EmployeeCode, values[field::Employee]);
            return nameFrom(employee_, EmployeeRecord::EmployeeName, notFound);
        default:
            return values[field::Status] == "B" ? "Billable    " : "Non-billable";
    }
}

// The file routine puts its "not found" text into the name field of a failed find.
std::string TimeHistoryExits::nameFrom(FileSlot& file, Field nameField, int16_t& notFound) {
    program_.request.KeyNumber = 0;
    if (layer_.perform(file, op::Find) != 0) notFound = fieldstatus::NotValid;
    return file.get(nameField);
}

// The listed file's handles, its names (in the name field that the descriptions show), the key
// prefix and the key range after it; no list for the other fields.
void TimeHistoryExits::PrepareLookUp(Engine& engine, int i) {
    program_.request.KeyNumber = 0;
    engine.LookUpPrefix.clear();
    const auto list = [&](const FileSlot& file, std::string low, std::string high) {
        engine.LookUpHandles = {file.StateHandle, file.OpenHandle};
        engine.LookUpDataFile = file.DataFileNumber;
        engine.LookUpName = file.file.nameField;
        engine.LookUpLow = std::move(low);
        engine.LookUpHigh = std::move(high);
    };
    const auto codes = [](std::size_t width, char code) { return std::string(width, code); };
    switch (i) {
        case field::Client:
            list(client_, codes(4, '\0'), codes(4, '\xFF'));
            break;
        case field::Job:
            engine.LookUpPrefix = engine.table.FieldValues[field::Client];
            list(job_, codes(12, ' '), codes(12, '\xFF'));
            break;
        case field::Category:
            list(billingCategory_, lowestCategory_, highestCategory_);
            break;
        case field::Employee:
            list(employee_, codes(3, '\0'), codes(3, '\xFF'));
            break;
        default:
            engine.LookUpHandles = {0, 0};
            engine.LookUpLow.clear();
            engine.LookUpHigh.clear();
    }
}

}  // namespace velmo
