// One run of the client time history report: the options, the category range, the scan of the
// master in client and job order with the sums of each client and job, and the printed client
// and job sections.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/recordfile.h"
#include "programs/hxpacct/employeetable.h"
#include "programs/hxpacct/reportlines.h"
#include "programs/hxpacct/sectionsums.h"
#include "report/categoryrange.h"
#include "report/figurerows.h"
#include "report/mask.h"
#include "report/reportframe.h"

namespace velmo {

class ClientReport {
  public:
    explicit ClientReport(Program& program);

    // The program's own work after start-up; ends by starting the next program.
    [[noreturn]] void run();
    // The report run for its figures alone (velmo-data export): from ReportOptions, every line
    // made as it is printed and given to `rows`, the output going nowhere; no next program is
    // started.
    void produceFigures(FigureRows& rows);
    // The label columns of those rows: client, job, category and employee, each code and name.
    static std::vector<LabelColumn> rowColumns();
    // The exit step of the error trap: every file closed.
    void closeFiles();

  private:
    // What a section prints: a client's figures or a job's.
    enum class Section { Client, Job };

    [[noreturn]] void leave(const std::string& next);
    // Options, category range and the report itself.
    void produce();
    void readOptions();
    void readCategoryRange();
    void runReport();
    void openFiles();
    void fillEmployeeTable();
    void closeReportFiles();
    void readRunControl();
    void printOwnHeading();

    int16_t masterOperation(int16_t operation);
    void takeMasterRecord();
    std::string_view masterField(Field field) const;
    void checkRecord();
    void accumulate();
    void finish();

    void printClientSection();
    void printJobSection();
    bool printCategoryLines(Section section);
    bool printTotalsBlock(Section section);
    bool printEmployeeLines(Section section);
    // Before a line or the totals block: true when it is to be printed, on this page or a new
    // one.
    bool roomFor(int lines, Section section) {
        return !frame_.pageFull(lines) || newPageFor(section);
    }
    bool newPageFor(Section section);
    // The code and name a category or employee line begins with.
    struct Label {
        std::string code, name;
    };
    static Label& labelAt(std::vector<Label>& labels, int at);
    Label lookUpLabel(FileSlot& file, Field codeField, Field nameField, const std::string& code);
    // The code and name of the current client and job, looked up for the first of their lines.
    const Label& clientLabel();
    const Label& jobLabel();
    void printClientLine();
    void printJobLine();
    // A printed line to the rows, when they are asked for: the client, the job in a job
    // section, the category or the employee of the line (none for a totals line).
    void giveRow(Section section, const Label* category, const Label* employee,
                 const Figures& figures);
    struct JobTexts {
        std::string number, description;
    };
    JobTexts jobTexts(const std::string& code);
    void printLine(std::string_view text);
    // A line that `make` puts together in the output itself.
    template <typename Make>
    void printMadeLine(Make&& make) {
        frame_.output.lineMadeBy(make);
        frame_.count(1);
    }
    void printInMargin(std::string_view text);
    void printInMargin(const CompiledMask& mask, std::span<const MaskValue> values);
    void printTerminatedLine();
    void showProgress(std::string_view action, bool withJob, const Colours& colours);
    bool progressWritten(std::string_view action, bool withJob) const;

    Program& program_;
    RecordFileLayer layer_;
    FileSlot master_, client_, job_, employee_, billingCategory_, runControl_, billingControl_;
    ReportFrame frame_;

    bool jobDetail_ = false;
    std::string firstCode_, lastCode_;
    CategoryRange categories_;
    std::string monthName_;
    EmployeeTable employees_;
    std::vector<Label> categoryLabels_, employeeLabels_;  // by category index, employee slot
    SectionSums clientByCategory_, jobByCategory_, clientByEmployee_, jobByEmployee_;

    std::string masterRecord_;  // the master record just read
    bool clientCurrent_ = false;
    std::string currentClient_ = "    ", currentJob_ = "    ";
    bool newClient_ = false;
    bool anythingAccumulated_ = false;
    // The lines printed most, through their masks split once and put together in the same
    // room each time.
    const CompiledMask categoryMask_{clientreport::CategoryMask};
    const CompiledMask employeeMask_{clientreport::EmployeeMask};
    const CompiledMask categoryTotalsLabel_{clientreport::CategoryTotalsLabel};
    const CompiledMask jobTotalsLabel_{clientreport::JobTotalsLabel};
    const CompiledMask totalsMask_{clientreport::TotalsMask};
    // The progress line last written, its colour and the screen's generation after it.
    struct ShownProgress {
        std::string text;
        unsigned char attribute = 0;
        uint64_t generation = 0;
    } progress_;
    // The report's own heading lines, the same on every page.
    std::array<std::string, 6> ownHeading_;
    // The client line and the job line of the current section, made at the section's first
    // and printed again on each of its pages: the codes they were made for, and the lines.
    std::string clientLineCode_, jobLineCode_;
    std::string clientLine_, jobLine_;
    Label clientLabel_, jobLabel_;
    FigureRows* rows_ = nullptr;
    // VEJOB read along its key for the job lines: whether it is keyed by the job's code, the
    // code last looked for and the status of the last step.
    struct JobWalk {
        bool keyed = false;
        bool started = false;
        std::string lastCode;
        int16_t status = 0;
    } jobWalk_;
};

}  // namespace velmo
