// The CSV export of the two reports held against the printed reports of the same data: every
// detail and total line the report prints is one row of the CSV, in the same order, with the
// same codes, the names the line shows and the same four figures, digit for digit.
#include <gtest/gtest.h>

#include <sstream>

#include "support/terminal/cp437.h"
#include "tests/scenario/reportdata.h"

namespace velmo {
namespace {

// One row: the label columns, then the four figures as decimal text.
using Row = std::vector<std::string>;

// RFC 4180: rows end with CR LF; a quoted field may hold commas, doubled quotes and line ends.
std::vector<Row> parseCsv(const std::string& text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\r') {
            EXPECT_EQ(text.substr(i, 2), "\r\n") << "a row ends with CR LF";
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare line feed";
            field += c;
        }
    }
    EXPECT_TRUE(row.empty() && field.empty()) << "the last row ends with CR LF";
    return rows;
}

// A field of a printed line: its bytes from `start` (0-based), without trailing blanks, in
// UTF-8 as the CSV has it.
std::string printedField(const std::string& line, size_t start, size_t width) {
    std::string field = line.substr(start, width);
    field.erase(field.find_last_not_of(' ') + 1);
    return cp437TextToUtf8(field);
}

// A CSV name as a field of that width shows it: its first characters, without trailing blanks.
std::string shownName(const std::string& name, size_t width) {
    size_t at = 0;
    for (size_t count = 0; count < width && at < name.size(); ++count) decodeUtf8(name, at);
    std::string shown = name.substr(0, at);
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

// The number fields of a printed line from `start` on, as plain decimals: without commas, and
// a zero without its sign.
std::vector<std::string> printedNumbers(const std::string& line, size_t start) {
    std::istringstream words(line.substr(std::min(start, line.size())));
    std::vector<std::string> numbers;
    std::string word;
    while (words >> word) {
        std::string plain;
        for (char c : word) {
            if (c != ',' && c != '%') plain += c;
        }
        if (plain.find_first_not_of("-0123456789.") != std::string::npos ||
            plain.find_first_of("0123456789") == std::string::npos)
            return {};
        if (plain.find_first_not_of("-0.") == std::string::npos && plain[0] == '-')
            plain.erase(0, 1);
        numbers.push_back(plain);
    }
    return numbers;
}

std::vector<std::string> reportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '\f') line.erase(0, 1);
        lines.push_back(line);
    }
    return lines;
}

// The rows of the employee report's printed lines: a detail line under its employee's line, the
// employee totals, the grand or range totals. Names at the widths their fields show.
std::vector<Row> printedEmployeeRows(const std::string& report) {
    std::vector<Row> rows;
    std::string employee, name;
    for (const std::string& line : reportLines(report)) {
        const std::vector<std::string> numbers = printedNumbers(line, 32);
        if (line.size() == 31 && line.substr(3, 3) == "   ") {
            employee = line.substr(0, 3);
            name = printedField(line, 6, 25);
        } else if (line.starts_with("   ***** EMPLOYEE TOTALS *****  ") && numbers.size() == 6) {
            rows.push_back(
                {employee, name, "", "", numbers[0], numbers[1], numbers[2], numbers[3]});
        } else if ((line.starts_with("   ****** GRAND TOTALS *******  ") ||
                    line.starts_with("   ****** RANGE TOTALS *******  ")) &&
                   numbers.size() == 6) {
            rows.push_back({"", "", "", "", numbers[0], numbers[1], numbers[2], numbers[3]});
        } else if (line.starts_with("   ") && line[3] != ' ' && numbers.size() == 9) {
            rows.push_back({employee, name, line.substr(3, 3), printedField(line, 7, 25),
                            numbers[0], numbers[1], numbers[3], numbers[4]});
        }
    }
    return rows;
}

// The rows of the client report's printed lines: category and employee lines and the totals of
// each job section and each client section, under their client and job lines.
std::vector<Row> printedClientRows(const std::string& report) {
    constexpr size_t Margin = 34;
    std::vector<Row> rows;
    std::string client, clientName, job, jobName;
    bool jobSection = false;
    for (const std::string& line : reportLines(report)) {
        if (line.starts_with(" CLIENT: ")) {
            client = line.substr(9, 4);
            clientName = printedField(line, 14, 31);
            continue;
        }
        if (line.starts_with(" JOB:    ")) {
            job = line.substr(9, 4);
            jobName = printedField(line, 14, 50);
            jobSection = true;
            continue;
        }
        if (line.find("******* CLIENT TOTALS *******") != std::string::npos) jobSection = false;
        const Row section = {client, clientName, jobSection ? job : "", jobSection ? jobName : ""};
        const auto add = [&](Row labels, const std::vector<std::string>& numbers,
                             std::initializer_list<size_t> figures) {
            Row row = section;
            row.insert(row.end(), labels.begin(), labels.end());
            for (size_t at : figures) row.push_back(numbers[at]);
            rows.push_back(row);
        };
        if (line.size() <= Margin || line.substr(0, Margin) != std::string(Margin, ' ')) continue;
        const size_t totals = line.find("TOTALS");
        if (totals != std::string::npos) {
            const std::vector<std::string> numbers =
                printedNumbers(line, line.find_first_not_of('*', line.find('*', totals)));
            if (numbers.size() == 4) add({"", "", "", ""}, numbers, {0, 1, 2, 3});
            continue;
        }
        const std::vector<std::string> numbers = printedNumbers(line, Margin + 29);
        if (numbers.size() != 6) continue;
        if (line.substr(Margin, 2) == "  ") {
            add({"", "", line.substr(Margin + 2, 3), printedField(line, Margin + 6, 23)}, numbers,
                {0, 1, 3, 4});
        } else {
            add({line.substr(Margin, 3), printedField(line, Margin + 4, 25), "", ""}, numbers,
                {0, 1, 3, 4});
        }
    }
    return rows;
}

struct ExportCase {
    const char* program;
    const char* fixture;
    const char* options;  // the report's options, on the screen
    std::vector<std::string> exportArguments;
    std::vector<std::pair<std::string, std::string>> replaced;
};

TEST(ReportExport, EveryPrintedLineIsOneRowWithTheSameFiguresAndNames) {
    // A name with a comma, quotes and a letter of code page 437 (ü) goes through quoting.
    const std::pair<std::string, std::string> oddName{"EMPLOYEE",
                                                      "ABCM\\x81ller, \"Al\"\nBOBRobert Carr\n"};
    const ExportCase cases[] = {
        {"HXPSTAF", "staff", "      S", {"employee-report"}, {}},
        {"HXPSTAF", "staff", "ABC   S", {"employee-report", "--range", "abc"}, {oddName}},
        {"HXPSTAF", "staff", "000BOBS", {"employee-report", "--range", "0-bob"}, {}},
        {"HXPSTAF", "staff", "QQQ   S", {"employee-report", "--range", "QQQ"}, {}},
        {"HXPSTAF", "overflow", "      S", {"employee-report"}, {}},
        {"HXPSTAF", "widerange", "      S", {"employee-report"}, {}},
        {"HXPACCT", "client", "N        S", {"client-report"}, {oddName}},
        {"HXPACCT", "client", "Y        S", {"client-report", "--jobs"}, {}},
        {"HXPACCT", "client", "Y0002    S", {"client-report", "--range", "2", "--jobs"}, {}},
        {"HXPACCT", "client", "N9999    S", {"client-report", "--range", "9999"}, {}},
    };
    for (const ExportCase& c : cases) {
        const std::string what = std::string(c.fixture) + " " + c.options;
        Scenario scenario;
        loadFixture(scenario, c.fixture, c.replaced);
        HandOverArea area = scenario.menuArea();
        area.StartCode = "2";
        area.ProgramName = c.program;
        area.ReportOptions = c.options;
        scenario.writeHandOver(area);
        scenario.setKeys("");
        ASSERT_EQ(scenario.run(c.program).out, "next: KVXDISPL\n") << what;
        const std::string report = readFile(scenario.dataPath() + "REPORT.001");

        std::vector<std::string> arguments{"export", scenario.dataPath()};
        arguments.insert(arguments.end(), c.exportArguments.begin(), c.exportArguments.end());
        const RunResult exported = velmoData(arguments);
        ASSERT_EQ(exported.status, 0) << what << exported.err;
        std::vector<Row> csv = parseCsv(exported.out);
        ASSERT_FALSE(csv.empty()) << what;
        const Row header = csv.front();
        csv.erase(csv.begin());

        const bool employees = std::string(c.program) == "HXPSTAF";
        const std::vector<size_t> names =
            employees ? std::vector<size_t>{1, 3} : std::vector<size_t>{1, 3, 5, 7};
        const std::vector<size_t> widths =
            employees ? std::vector<size_t>{25, 25} : std::vector<size_t>{31, 50, 25, 23};
        EXPECT_EQ(header.size(), employees ? 8u : 12u) << what;
        for (Row& row : csv) {
            ASSERT_EQ(row.size(), header.size()) << what;
            for (size_t i = 0; i < names.size(); ++i)
                row[names[i]] = shownName(row[names[i]], widths[i]);
        }
        const std::vector<Row> printed =
            employees ? printedEmployeeRows(report) : printedClientRows(report);
        EXPECT_FALSE(printed.empty()) << what;
        EXPECT_EQ(csv, printed) << what << "\n" << exported.out;
    }
}

// What the export refuses is said with the usage; nothing is written.
TEST(ReportExport, RequestsThatAreNotOneAreRefused) {
    Scenario scenario;
    loadFixture(scenario, "staff");
    const std::vector<std::string> refused[] = {
        {"payroll-report"},
        {"employee-report", "--jobs"},
        {"employee-report", "--range", "ABCD"},
        {"employee-report", "--range", "A-B-C"},
        {"employee-report", "--range", "ZZZ-ABC"},
        {"employee-report", "--range", "AB-"},
        {"client-report", "--range", "0001", "--length", "64"},
    };
    for (const std::vector<std::string>& words : refused) {
        std::vector<std::string> arguments{"export", scenario.dataPath()};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const RunResult result = velmoData(arguments);
        EXPECT_EQ(result.status, 2) << words.back();
        EXPECT_EQ(result.out, "") << words.back();
        EXPECT_NE(result.err.find("usage: "), std::string::npos) << result.err;
    }
    // A folder without the report's files: the error of the file that is missing.
    const RunResult missing = velmoData({"export", scenario.folder(), "client-report"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("error 53: "), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace velmo
