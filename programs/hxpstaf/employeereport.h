// One run of the employee time history report: the options, the category table, the scan of
// the master in employee order with its sums, and the printed blocks and totals.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame/recordfile.h"
#include "programs/hxpstaf/projection.h"
#include "programs/hxpstaf/sums.h"
#include "programs/hxpstaf/workfile.h"
#include "report/figurerows.h"
#include "report/reportframe.h"

namespace velmo {

class EmployeeReport {
  public:
    explicit EmployeeReport(Program& program);

    // The program's own work after start-up; ends by starting the next program.
    [[noreturn]] void run();
    // The report run for its figures alone (velmo-data export): from ReportOptions, every line
    // made as it is printed and given to `rows`, the output going nowhere and the work file,
    // when one is needed, kept in `workFolder`; no next program is started.
    void produceFigures(FigureRows& rows, const std::string& workFolder);
    // The label columns of those rows: employee and category, each code and name.
    static std::vector<LabelColumn> rowColumns();
    // The exit step of the error trap: every file closed, the work file deleted.
    void closeFiles();
    // An error was trapped (also a printer failure the operator went on after).
    void markAborted() { aborted_ = true; }

  private:
    // Options, category table, the report itself and the work file deleted.
    void produce();
    std::string workFilePath() const;
    void readOptions();
    void buildCategoryTable();
    // The number of a billing category field of the file; one the table cannot hold is a
    // program error that names the file.
    int categoryNumber(const std::string& field, const FileSlot& file);
    int checkedCategory(long number, const FileSlot& file);
    void runReport();
    void openFiles();
    void closeReportFiles();
    void readProjection();
    void printOwnHeading();

    int16_t masterOperation(int16_t operation);
    void checkRecord();
    void accumulate();
    void makeCurrent(const std::string& code);
    void mergeStaging();
    void clearAllSums();

    void printEmployeeBlock();
    void printEmployeeLine();
    void printDetailLine(int category, ColumnSums& sums);
    void printEmployeeTotals();
    void printGrandTotals();
    void printTotals(const char* label, const TypeSums& sums);
    // A printed line to the rows, when they are asked for.
    void giveRow(std::initializer_list<std::string_view> labels, const LineFigures& figures);
    void showProgress(const char* text, const std::string& category, const Colours& colours);

    Program& program_;
    RecordFileLayer layer_;
    FileSlot master_, employee_, billingCategory_, runControl_, billingControl_;
    ReportFrame frame_;
    WorkFile workFile_;
    MonthTables tables_;
    Projection projection_;

    std::string firstCode_, lastCode_;
    CategoryTable categories_;
    std::vector<ColumnSums> slots_ = std::vector<ColumnSums>(StagingSlot + 1);
    std::vector<int16_t> billingType_ = std::vector<int16_t>(StagingSlot + 1);
    TypeSums employeeSums_{}, grandSums_{};

    bool employeeCurrent_ = false;
    std::string currentEmployee_ = "   ";
    bool anythingReported_ = false;
    int previousCategory_ = -1;
    bool previousUsedStaging_ = false;
    bool aborted_ = false;
    FigureRows* rows_ = nullptr;
    std::string workFolder_;
};

}  // namespace velmo
