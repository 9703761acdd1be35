// The record layouts of the shared files: named text fields at fixed positions (1-based), and
// the description of each file that the record file layer needs (its run condition and the
// text it leaves in the name field after a failed lookup).
#pragma once

namespace velmo {

struct Field {
    int start;  // 1-based position in the record
    int width;
};

// THMASTER and THMSTNEW: one record per client, job, billing category, employee and status.
namespace TimeHistoryRecord {
constexpr int Length = 64;
constexpr Field ClientCode{1, 4}, JobNumber{5, 4}, BillingCategory{9, 3}, EmployeeCode{12, 3},
    BillingStatus{15, 1}, MonthHours{16, 8}, MonthPayroll{24, 12}, YearHours{36, 9},
    YearPayroll{45, 13}, Key{1, 15};
}  // namespace TimeHistoryRecord

// THRUNCTL: the one run-control record.
namespace RunControlRecord {
constexpr int Length = 128;
constexpr Field CompanyClient{1, 4}, FirstMonth{5, 2}, ReportMonth{7, 2}, ReportYear{9, 4};
}  // namespace RunControlRecord

// PBCONTRL of the production billing module: the range of billing categories in use.
namespace BillingControlRecord {
constexpr int Length = 496;
constexpr Field LowestCategory{5, 3}, HighestCategory{8, 3};
}  // namespace BillingControlRecord

namespace EmployeeRecord {
constexpr int Length = 88;
constexpr Field EmployeeCode{1, 3}, EmployeeName{4, 25};
}  // namespace EmployeeRecord

namespace BillingCategoryRecord {
constexpr int Length = 136;
constexpr Field CategoryNumber{1, 3}, CategoryName{4, 25};
}  // namespace BillingCategoryRecord

namespace ClientRecord {
constexpr int Length = 302;
constexpr Field ClientCode{1, 4}, ClientName{5, 32};
}  // namespace ClientRecord

namespace JobRecord {
constexpr int Length = 64;
constexpr Field ClientCode{1, 4}, JobNumber{5, 4}, JobDescription{9, 50};
}  // namespace JobRecord

// VEIDX: the product's index/control file, one record per indexed file.
namespace IndexControlRecord {
constexpr int Length = 379;
constexpr Field FileBaseName{1, 8}, RecordLength{9, 4}, Flag{13, 1}, Description{14, 25},
    KeyDefinition{40, 320};
}  // namespace IndexControlRecord

// PBTRINT: the production billing module's time transactions of a closed month.
namespace InterfaceTransaction {
constexpr Field ClientCode{1, 4}, JobNumber{5, 4}, BillingCategory{9, 3}, EmployeeCode{12, 3},
    TransactionHours{15, 6}, BillingCode{21, 1}, PayrollCost{22, 9}, SecondAmount{31, 9},
    YearToDateOnly{40, 1};
}  // namespace InterfaceTransaction

// When the record file layer skips every operation on a file.
enum class FileCondition {
    Always,
    HistoryInstalled,  // the time history files: skipped when HistoryInstalled is 0
    BillingInstalled,  // PBCONTRL: skipped unless ParamBlock 161 is "1" or BillingInstalled
};

struct FileDescription {
    const char* name;
    FileCondition condition;
    Field nameField;               // receives the failed-lookup text ({0, 0}: none)
    const char* failedLookupText;  // or null
};

namespace files {
inline constexpr FileDescription THMASTER{
    "THMASTER", FileCondition::HistoryInstalled, {0, 0}, nullptr};
inline constexpr FileDescription THRUNCTL{
    "THRUNCTL", FileCondition::HistoryInstalled, {0, 0}, nullptr};
inline constexpr FileDescription THDAUDT{
    "THDAUDT", FileCondition::HistoryInstalled, {0, 0}, nullptr};
inline constexpr FileDescription PBCONTRL{
    "PBCONTRL", FileCondition::BillingInstalled, {0, 0}, nullptr};
inline constexpr FileDescription EMPLOYEE{"EMPLOYEE", FileCondition::Always,
                                          EmployeeRecord::EmployeeName, "* Not in Employee file *"};
inline constexpr FileDescription BILLCAT{"BILLCAT", FileCondition::Always,
                                         BillingCategoryRecord::CategoryName,
                                         "** Not a billing category"};
inline constexpr FileDescription CLIENT{"CLIENT", FileCondition::Always, ClientRecord::ClientName,
                                        "*** Not in file ***"};
inline constexpr FileDescription VEJOB{"VEJOB", FileCondition::Always, JobRecord::JobDescription,
                                       "*** Not in Job file ***"};
inline constexpr FileDescription VEIDX{"VEIDX", FileCondition::Always,
                                       IndexControlRecord::FileBaseName, "*** Not in file ***"};
inline constexpr FileDescription THMSTNEW{"THMSTNEW", FileCondition::Always, {0, 0}, nullptr};
inline constexpr FileDescription PBTRINT{"PBTRINT", FileCondition::Always, {0, 0}, nullptr};
// The posting's new run-control file, put in place of THRUNCTL with the new master.
inline constexpr FileDescription THRCTNEW{"THRCTNEW", FileCondition::Always, {0, 0}, nullptr};

// An employee lookup of code "000" names the record as not assigned rather than missing.
inline constexpr const char* NotAssignedText = "* Not Assigned  *";
}  // namespace files

}  // namespace velmo
