// The texts of the command loop: the two command bars, their commands and help texts, and the
// messages of Add, Search and Delete.
#pragma once

#include <array>
#include <string>

namespace velmo {

// BarNumber: which bar is offered.
namespace bar {
constexpr int Record = 0;  // a found record is shown
constexpr int Empty = 1;   // the screen is empty
}  // namespace bar

inline const std::string EmptyBar =
    "<F1>={Add}   <F4>={Search}   <Esc>={Exit}   <?>={Help}   <PgDn>={Nxt pg}   <PgUp>={Prv pg}";
inline const std::string RecordBar =
    "<F2>={Chg} <F3>={Del} <F5>/<F6>={Srch nxt}/{prv} <F7>/<F8>={nxt}/{prv} <Esc>={Exit}  "
    "<?>={Help}";

// The help text of each command of a bar, by its index from 1 (shown as "Press <Enter> to " +
// text + ".").
inline const std::array<std::string, 7> EmptyBarHelp = {
    "",
    "ADD a new record to this file",
    "SEARCH for an existing record, to then be changed or deleted",
    "return to the previous operation",
    "get information about this program",
    "view the next page of this data record, if another exists",
    "view the previous page of this data record, if another exists",
};
inline const std::array<std::string, 9> RecordBarHelp = {
    "",
    "change this record",
    "delete this record, after confirmation",
    "search for and display the next matching record",
    "search for and display a previous matching record",
    "display the next record in the file",
    "display the previous record in the file",
    "return to the previous screen",
    "get information about this program",
};

inline const std::string DuplicateMessage =
    "Record already exists.  Duplicates not allowed.  Press <Esc> to continue.";
inline const std::string SearchingMessage = "Now searching.  Press <Esc> to stop searching.";
inline const std::string NotFoundMessage = "Record not found.  Press any key to continue.";
inline const std::string DeleteQuestion = "Should I delete this record? (Y/N)";
inline const std::string OpeningMessage = "*** Opening files ***";
inline const std::string LoadingMessage = "Loading next program.";
// The hint that blinks on row 25 of the empty-screen bar: code 27 and 26 are the arrows.
inline const std::string HintText =
    " Use <Tab>, <Space>, <Backspace>, <\x1b> or <\x1a> to change to another command.";

}  // namespace velmo
