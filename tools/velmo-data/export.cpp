// The export of a report's figures: the report program's own run, with no operator, its
// printed lines going nowhere and their figures to CSV.
#include "export.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "commands.h"
#include "frame/run.h"
#include "frame/startup.h"
#include "programs/hxpacct/clientreport.h"
#include "programs/hxpstaf/employeereport.h"
#include "report/csvrows.h"
#include "support/records/recordservice.h"

namespace velmo {

namespace {

// A code as the report options make it: letters and digits, in capitals, filled with zeros on
// the left to the width; blanks when none is given.
std::string optionCode(const std::string& typed, size_t width) {
    if (typed.empty()) return std::string(width, ' ');
    if (typed.size() > width)
        throw ExportRefused("\"" + typed + "\" is longer than a code (" + std::to_string(width) +
                            " characters)");
    std::string code;
    for (const unsigned char c : typed) {
        if (!std::isalnum(c)) throw ExportRefused("\"" + typed + "\" is not letters and digits");
        code += static_cast<char>(std::toupper(c));
    }
    return std::string(width - code.size(), '0') + code;
}

// The options the report reads, as KVXROPTS would have filled them for the printer.
std::string reportOptions(const ExportRequest& request, size_t width) {
    const std::string first = optionCode(request.first, width);
    const std::string last = optionCode(request.last, width);
    if (!request.first.empty() && !request.last.empty() && last < first)
        throw ExportRefused("the last code comes before the first code");
    if (request.first.empty() && !request.last.empty())
        throw ExportRefused("a range with a last code needs a first code");
    return first + last + "P";
}

// A folder of the export's own for the employee report's work file, removed afterwards: no
// station's work file is ever touched.
class WorkFolder {
  public:
    WorkFolder() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/velmo-export-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw ToolError("cannot make a folder in " + pattern);
        path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

int exportFigures(const ExportRequest& request, std::ostream& out) {
    const bool employees = request.report == "employee-report";
    if (!employees && request.report != "client-report")
        throw ExportRefused("no report " + request.report + " (employee-report or client-report)");
    if (employees && request.jobs) throw ExportRefused("--jobs is for the client report");

    HandOverArea area;
    area.StartCode = "2";
    area.DataPath = request.folder.ends_with('/') ? request.folder : request.folder + "/";
    area.BillingInstalled = 1;
    area.HistoryInstalled = 1;
    area.ParamBlock[0] = '\0';  // one station, of no name: the export writes no station's files
    area.ProgramName = employees ? "HXPSTAF" : "HXPACCT";
    area.ReportOptions = employees ? reportOptions(request, 3)
                                   : (request.jobs ? "Y" : "N") + reportOptions(request, 4);

    // The CSV is kept until the report is complete: a run that fails writes none of it.
    std::ostringstream csv;
    {
        const std::optional<WorkFolder> work =
            employees ? std::optional<WorkFolder>(std::in_place) : std::nullopt;
        try {
            runWithoutOperator(std::move(area), [&](Program& program) {
                try {
                    if (employees) {
                        CsvRows rows(csv, EmployeeReport::rowColumns());
                        EmployeeReport(program).produceFigures(rows, work->path());
                    } else {
                        CsvRows rows(csv, ClientReport::rowColumns());
                        ClientReport(program).produceFigures(rows);
                    }
                } catch (const ProgramError& failure) {
                    // The record service tells more than the bare number.
                    const std::string number = std::to_string(failure.number());
                    const std::string reason = failure.what() == "error " + number
                                                   ? RecordService::get().lastErrorText()
                                                   : failure.what();
                    throw ToolError("error " + number + ": " + program.request.FileName + ": " +
                                    reason);
                }
            });
        } catch (const StartUpRefused& refusal) {
            throw ToolError(refusal.what());
        }
    }
    out << csv.str();
    out.flush();
    if (!out) throw ToolError("the CSV could not be written");
    return 0;
}

}  // namespace velmo
