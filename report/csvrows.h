// The rows of a report's figures as CSV (RFC 4180): a header row, then one row a printed line,
// each ending with CR LF. A field that holds a comma, a quote, a CR or an LF is quoted, its
// quotes doubled. Codes and names go from code page 437 to UTF-8, names without their trailing
// blanks; the figures are plain decimals with two places, rounded as the report's masks round
// them.
#pragma once

#include <ostream>
#include <vector>

#include "report/figurerows.h"

namespace velmo {

class CsvRows : public FigureRows {
  public:
    // Writes the header row: the label columns, then the four figures.
    CsvRows(std::ostream& out, std::vector<LabelColumn> columns);

    void row(std::span<const std::string_view> labels, const LineFigures& figures) override;

  private:
    void field(std::string_view text);
    void endRow();

    std::ostream& out_;
    std::vector<LabelColumn> columns_;
    bool rowBegun_ = false;
};

// A field as RFC 4180 writes it.
std::string csvField(std::string_view text);

}  // namespace velmo
