// A report file cut into pages of lines, as the display shows it: a page ends where the
// page-eject text stands, or after PageLineLimit lines when the report has no eject text there.
// Lines end with CR LF or LF.
#pragma once

#include <string>
#include <vector>

namespace velmo {

constexpr int PageLineLimit = 66;

using ReportPage = std::vector<std::string>;

// Blank pages at the end (what follows the last eject) are left out; an empty report is one
// empty page.
std::vector<ReportPage> splitPages(const std::string& bytes, const std::string& pageEjectText);

}  // namespace velmo
