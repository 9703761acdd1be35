// CSV rows of a report's figures.
#include "report/csvrows.h"

#include "report/mask.h"
#include "support/terminal/cp437.h"

namespace velmo {

namespace {

// The order matches the figures listed in row(), so change both together.
constexpr const char* FigureHeadings[] = {"month hours", "month payroll", "year to date hours",
                                          "year to date payroll"};
constexpr int Decimals = 2;

}  // namespace

std::string csvField(std::string_view text) {
    // Text without these characters passes unchanged; 5" pipe becomes "5"" pipe".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

CsvRows::CsvRows(std::ostream& out, std::vector<LabelColumn> columns)
    : out_(out), columns_(std::move(columns)) {
    for (const LabelColumn& column : columns_) field(column.heading);
    for (const char* heading : FigureHeadings) field(heading);
    endRow();
}

void CsvRows::row(std::span<const std::string_view> labels, const LineFigures& figures) {
    for (size_t i = 0; i < columns_.size(); ++i) {
        // A missing label becomes an empty field, which keeps the figures under their headings;
        // labels beyond the columns are dropped.
        std::string_view label = i < labels.size() ? labels[i] : std::string_view();
        // For an empty or all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0,
        // leaving an empty field.
        if (columns_[i].name) label = label.substr(0, label.find_last_not_of(' ') + 1);
        field(cp437TextToUtf8(label));
    }
    for (const double figure :
         {figures.monthHours, figures.monthPayroll, figures.yearHours, figures.yearPayroll})
        field(plainNumber(figure, Decimals));
    endRow();
}

void CsvRows::field(std::string_view text) {
    // The flag, not the text, decides the comma, so an empty first field is still followed by one.
    if (rowBegun_) out_ << ',';
    out_ << csvField(text);
    rowBegun_ = true;
}

void CsvRows::endRow() {
    out_ << "\r\n";
    // Otherwise the next row would start with a comma.
    rowBegun_ = false;
}

}  // namespace velmo
