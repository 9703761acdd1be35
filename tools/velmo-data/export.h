// velmo-data export: the figures of the employee or the client report as CSV, made by the
// report's own code, line for line as it prints them.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

namespace velmo {

struct ExportRequest {
    std::string folder;
    std::string report;       // "employee-report" or "client-report"
    std::string first, last;  // the range's codes as typed; no first code: every code
    bool jobs = false;        // the client report: each job's section first
};

// A request that cannot be carried out as given (an unknown report, a code that is not one).
class ExportRefused : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Writes the CSV; 0 when done. A file that cannot be read is a ToolError with the system's
// error number.
int exportFigures(const ExportRequest& request, std::ostream& out);

}  // namespace velmo
