// The figures of a report's printed lines, row by row, for a reader beside the printer (the CSV
// export of velmo-data): the report gives each detail and total line it prints, as it prints
// it, with the codes and names the line is about and its four figures.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The month's and the year to date's hours and payroll of a line, as the line prints them
// (hours are the report's 32-bit sums, held exactly).
struct LineFigures {
    double monthHours = 0;
    double monthPayroll = 0;
    double yearHours = 0;
    double yearPayroll = 0;
};

class FigureRows {
  public:
    virtual ~FigureRows() = default;
    // One printed line: its codes and names in the report's label columns, empty where the line
    // is not about one (a total leaves out what it adds up), and its figures.
    virtual void row(std::span<const std::string_view> labels, const LineFigures& figures) = 0;
};

// A label column of a report's rows: its heading, and whether it holds a name (whose trailing
// blanks a reader has no use for) or a code (which stands as the files hold it).
struct LabelColumn {
    std::string heading;
    bool name = false;
};

}  // namespace velmo
