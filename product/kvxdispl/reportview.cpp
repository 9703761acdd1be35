// The display's window over the report: its moves and the search for a text.
#include "product/kvxdispl/reportview.h"

#include <algorithm>
#include <cctype>

namespace velmo {

namespace {

// Columns up to the line's last character that shows (control characters show as blanks).
int shownWidth(const std::string& line) {
    for (std::size_t end = line.size(); end > 0; --end) {
        const unsigned char c = static_cast<unsigned char>(line[end - 1]);
        // Blanks at a line's end do not count either, so a line padded to 132 with text up to
        // column 70 gives 70.
        if (c > ' ') return static_cast<int>(end);
    }
    return 0;
}

// The result is as long as the input, so a column found in the capitals also holds in the line as
// written.
std::string capitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

ReportView::ReportView(std::vector<ReportPage> pages) : pages_(std::move(pages)) {
    // page() and lastTop() index without a check, so there must be at least one page, even if it
    // is empty.
    if (pages_.empty()) pages_.emplace_back();
    for (const ReportPage& page : pages_)
        for (const std::string& line : page) width_ = std::max(width_, shownWidth(line));
}

int ReportView::lastTop(int page) const {
    const int lines = static_cast<int>(pages_[static_cast<std::size_t>(page)].size());
    // A page of 50 lines gives 29, which puts its last line on the window's last row; a page of 21
    // lines or fewer gives 0.
    return std::max(0, lines - WindowLines);
}

int ReportView::rightEdge() const {
    return std::max(0, width_ - WindowColumns);
}

// Nothing is checked against the report here: callers pass a page that exists and limit top and
// left themselves.
bool ReportView::moveTo(int page, int top, int left) {
    if (page == page_ && top == top_ && left == left_) return false;
    page_ = page;
    top_ = top;
    left_ = left;
    return true;
}

bool ReportView::lineDown() {
    return top_ < lastTop(page_) && moveTo(page_, top_ + 1, left_);
}

bool ReportView::lineUp() {
    return top_ > 0 && moveTo(page_, top_ - 1, left_);
}

bool ReportView::screenDown() {
    // On a page of 50 lines the top goes 0, 21, 29, and only the next call turns the page.
    if (top_ < lastTop(page_))
        return moveTo(page_, std::min(top_ + WindowLines, lastTop(page_)), left_);
    return page_ + 1 < pageCount() && moveTo(page_ + 1, 0, left_);
}

bool ReportView::screenUp() {
    if (top_ > 0) return moveTo(page_, std::max(0, top_ - WindowLines), left_);
    return page_ > 0 && moveTo(page_ - 1, lastTop(page_ - 1), left_);
}

bool ReportView::columnsRight() {
    // With a width of 95 the left column goes 0, 10, 15, and then the move answers false.
    return moveTo(page_, top_, std::min(rightEdge(), left_ + SideStep));
}

bool ReportView::columnsLeft() {
    return moveTo(page_, top_, std::max(0, left_ - SideStep));
}

bool ReportView::toStart() {
    return moveTo(0, 0, 0);
}

bool ReportView::toEnd() {
    const int last = pageCount() - 1;
    return moveTo(last, lastTop(last), rightEdge());
}

std::optional<ReportView::Found> ReportView::find(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::string wanted = capitals(text);
    // The report's lines counted through its pages: where each page's first line stands.
    std::vector<int> firstLine;
    int lines = 0;
    for (const ReportPage& page : pages_) {
        firstLine.push_back(lines);
        lines += static_cast<int>(page.size());
    }
    // Every line once, from the one after the window's first line on, that line itself last.
    const int after = firstLine[static_cast<std::size_t>(page_)] + (page().empty() ? 0 : top_ + 1);
    for (int step = 0; step < lines; ++step) {
        const int at = (after + step) % lines;
        // An empty page shares its number with the page after it; upper_bound less one picks the
        // last of them, the one that has the line.
        const auto pageOf = std::upper_bound(firstLine.begin(), firstLine.end(), at) - 1;
        const int page = static_cast<int>(pageOf - firstLine.begin());
        const int line = at - *pageOf;
        const std::string& shown =
            pages_[static_cast<std::size_t>(page)][static_cast<std::size_t>(line)];
        const std::size_t column = capitals(shown).find(wanted);
        if (column == std::string::npos) continue;
        const int start = static_cast<int>(column);
        const int end = start + static_cast<int>(wanted.size());
        // The columns move by steps, the least that shows the whole text.
        int left = left_;
        if (start < left || end > left + WindowColumns) {
            // A text over columns 95 to 100 has end 101, so least is 21 and left becomes 30, or
            // the right edge if that is smaller.
            const int least = std::max(0, end - WindowColumns);
            left = std::min(rightEdge(), (least + SideStep - 1) / SideStep * SideStep);
        }
        // The line may lie beyond lastTop; lineDown then refuses and screenDown goes to the next
        // page.
        moveTo(page, line, left);
        return Found{start, after + step >= lines};
    }
    return std::nullopt;
}

}  // namespace velmo
