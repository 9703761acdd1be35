// The window of the report display over the report's pages: the page in view, its first line
// and first column in the window, and the moves of the display's keys. Each move answers
// whether the window moved, so that a key that moves nothing can ring the bell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "product/kvxdispl/reportpages.h"

namespace velmo {

constexpr int WindowLines = 21;
constexpr int WindowColumns = 80;
constexpr int SideStep = 10;

class ReportView {
  public:
    explicit ReportView(std::vector<ReportPage> pages);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pageIndex() const { return page_; }  // from 0
    const ReportPage& page() const { return pages_[static_cast<std::size_t>(page_)]; }
    int top() const { return top_; }      // the page's line at the window's first row, from 0
    int left() const { return left_; }    // the column at the window's left edge, from 0
    int width() const { return width_; }  // columns of the report's widest line

    // A line on or back within the page.
    bool lineDown();
    bool lineUp();
    // A screenful on or back; on from the page's last lines to the next page's first, back from
    // its first line to the previous page's last lines.
    bool screenDown();
    bool screenUp();
    // Ten columns right or left, the report's last columns at most.
    bool columnsRight();
    bool columnsLeft();
    // The report's first lines and columns; its last lines and last columns.
    bool toStart();
    bool toEnd();

    // A line found by find: where the text stands in it, and whether the search went on from the
    // report's start to find it.
    struct Found {
        int column = 0;
        bool wrapped = false;
    };
    // The next line after the window's first line that holds the text (in capitals or not),
    // the report's start following its end: that line becomes the window's first line and the
    // columns move to show the text. Nothing when no line of the report holds it.
    std::optional<Found> find(const std::string& text);

  private:
    int lastTop(int page) const;
    int rightEdge() const;
    bool moveTo(int page, int top, int left);

    std::vector<ReportPage> pages_;
    int width_ = 0;
    int page_ = 0;
    int top_ = 0;
    int left_ = 0;
};

}  // namespace velmo
