// The virtual 80 x 25 text screen: code page 437 cells with DOS colour attributes and a cursor.
// Programs draw only into this model; a terminal back-end shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// One character cell. The attribute is the DOS one: bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
    unsigned char ch = ' ';
    unsigned char attribute = 0x07;
    bool operator==(const Cell&) const = default;
};

struct CursorState {
    int row = 1;  // 1-based
    int column = 1;
    bool visible = true;
    int startLine = 6;  // scan lines of the cursor shape
    int stopLine = 7;
    bool operator==(const CursorState&) const = default;
};

// Attribute byte for a foreground as the system's colour statement takes it (0-15, 16-31 blinking)
// and a background (0-7).
unsigned char colourAttribute(int foreground, int background);

class Screen {
  public:
    using Cells = std::array<Cell, ScreenRows * ScreenColumns>;
    struct Saved {
        Cells cells;
        CursorState cursor;
        unsigned char attribute;
    };

    Screen();

    // The colour in which following writes and clears are made.
    void setColour(int foreground, int background);
    unsigned char attribute() const { return attribute_; }
    void setAttribute(unsigned char attribute) { attribute_ = attribute; }

    // Blanks every cell in the current colour and homes the cursor.
    void clear();
    void locate(int row, int column);
    // Writes at the cursor in the current colour and leaves the cursor after the text; text that
    // passes column 80 goes on at the start of the next row (the last row does not scroll).
    void print(std::string_view text);
    // Writes at a position; the cursor ends after the text.
    void write(int row, int column, std::string_view text);

    void showCursor(bool visible) { cursor_.visible = visible; }
    void setCursorShape(int startLine, int stopLine);
    const CursorState& cursor() const { return cursor_; }

    const Cell& at(int row, int column) const;
    // The characters of one row (80 bytes of code page 437).
    std::string rowText(int row) const;
    const Cells& cells() const { return cells_; }

    Saved save() const { return {cells_, cursor_, attribute_}; }
    void restore(const Saved& saved);

    // Bumped by every change, so that a back-end redraws only when something moved.
    std::uint64_t generation() const { return generation_; }

  private:
    Cells cells_;
    CursorState cursor_;
    unsigned char attribute_ = 0x07;
    std::uint64_t generation_ = 0;
};

}  // namespace velmo
