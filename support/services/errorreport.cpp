// The error report: a window over the screen naming the error in plain words, the file, the
// operation and the station; the screen underneath is kept in the caller's free area.
#include <cstdio>

#include "support/services/frameservices.h"
#include "support/terminal/console.h"

namespace velmo {

std::string errorMeaning(int errorNumber) {
    switch (errorNumber) {
        case 4:
            return "Out of data (a screen definition ends early)";
        case 9:
            return "Subscript out of range (a number the program cannot hold)";
        case 13:
            return "Type mismatch (a screen definition holds the wrong item)";
        case 24:
            return "Device timeout (printer not responding)";
        case 25:
            return "Device fault (printer)";
        case 27:
            return "Out of paper";
        case 53:
            return "File not found";
        case 57:
            return "Device input/output error";
        case 61:
            return "Disk full";
        case 67:
            return "Too many files open";
        case 70:
            return "Disk or file write-protected";
        case 71:
            return "Disk not ready";
        case 72:
            return "Disk media error";
        case 230:
            return "Index file damaged or not matching its data file";
        case 244:
            return "Index definition of the file cannot be built";
        case 245:
            return "Program not started from the menu";
        case 246:
            return "No free file number";
        case 248:
            return "Replaced file cannot be set up for the network";
        default:
            return "Unexpected error";
    }
}

namespace {

std::string operationName(int operation) {
    switch (operation) {
        case -1:
            return "reset";
        case 0:
            return "open";
        case 1:
            return "close";
        case 2:
            return "add";
        case 3:
            return "rewrite";
        case 4:
            return "delete";
        case 5:
            return "find";
        case 6:
            return "next";
        case 7:
            return "previous";
        case 9:
            return "find from";
        case 12:
            return "first";
        case 14:
            return "open and build";
        case 22:
            return "get position";
        case 23:
            return "return to position";
        case 26:
            return "start search";
        case 27:
            return "current key";
        default:
            return operation >= 75 ? "file step of the program" : "other";
    }
}

void saveCells(const Screen& screen, int16_t* area) {
    const auto& cells = screen.cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        area[i] = static_cast<int16_t>(cells[i].ch | (cells[i].attribute << 8));
    }
}

void restoreCells(Screen& screen, const int16_t* area, const Screen::Saved& rest) {
    Screen::Saved saved = rest;
    for (size_t i = 0; i < saved.cells.size(); ++i) {
        const auto word = static_cast<uint16_t>(area[i]);
        saved.cells[i] =
            Cell{static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>(word >> 8)};
    }
    screen.restore(saved);
}

constexpr int Top = 8, Bottom = 17, Left = 10, Right = 71;
constexpr int Inside = Right - Left - 1;

void drawBox(Screen& screen) {
    const char topLeft = static_cast<char>(201), topRight = static_cast<char>(187),
               bottomLeft = static_cast<char>(200), bottomRight = static_cast<char>(188),
               across = static_cast<char>(205), down = static_cast<char>(186);
    screen.write(Top, Left, topLeft + std::string(Inside, across) + topRight);
    for (int row = Top + 1; row < Bottom; ++row) {
        screen.write(row, Left, down + std::string(Inside, ' ') + down);
    }
    screen.write(Bottom, Left, bottomLeft + std::string(Inside, across) + bottomRight);
}

void line(Screen& screen, int row, const std::string& text) {
    screen.write(row, Left + 2, text.substr(0, Inside - 2));
}

}  // namespace

void showErrorReport(Screen& screen, const ErrorDetails& details, int16_t* saveArea) {
    Console& console = Console::get();
    const Screen::Saved underneath = screen.save();
    saveCells(screen, saveArea);

    screen.setColour(15, 4);
    drawBox(screen);
    line(screen, Top + 1,
         "ERROR " + std::to_string(details.errorNumber) + ": " + errorMeaning(details.errorNumber));
    line(screen, Top + 3, "File:       " + details.fileName);
    line(screen, Top + 4,
         "Operation:  " + std::to_string(details.operation) + " (" +
             operationName(details.operation) + ")");
    line(screen, Top + 5,
         "Status:     " + std::to_string(details.status) +
             "    Detail: " + std::to_string(details.detailCode));
    line(screen, Top + 6, "Station:    " + details.station);
    screen.setColour(31, 4);
    showCentredMessage(screen, Bottom - 1, "Press any key to continue.");
    screen.showCursor(false);
    console.bell();
    console.readKey();

    restoreCells(screen, saveArea, underneath);
}

}  // namespace velmo
