// How a cell's colour attribute shows on a terminal with 16, 8 or no colours: without colours,
// what the colours set apart (a field on blue, a highlight on grey) shows underlined or in
// reverse, as the terminal can.
#include "support/terminal/cellstyle.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(CellStyle, WithoutColoursWhatTheColoursSetApartIsUnderlinedOrReversed) {
    const TerminalLooks both{0, true, true}, reverseOnly{0, false, true},
        underlineOnly{0, true, false}, neither{0, false, false};
    struct Case {
        unsigned char attribute;
        TerminalLooks terminal;
        CellStyle style;  // foreground, background, bold, underline, reverse, blink
    };
    const Case cases[] = {
        // A field: yellow on blue.
        {0x1E, both, {-1, -1, true, true, false, false}},
        {0x1E, reverseOnly, {-1, -1, true, false, true, false}},
        {0x1E, underlineOnly, {-1, -1, true, true, false, false}},
        {0x1E, neither, {-1, -1, true, false, false, false}},
        // A light grey background: reverse, or underline where there is no reverse.
        {0x70, both, {-1, -1, false, false, true, false}},
        {0x70, underlineOnly, {-1, -1, false, true, false, false}},
        // Grey on grey is blank in colour too; on black nothing but the bright foreground.
        {0x77, both, {-1, -1, false, false, false, false}},
        {0x07, both, {-1, -1, false, false, false, false}},
        {0x0F, both, {-1, -1, true, false, false, false}},
        {0x9E, both, {-1, -1, true, true, false, true}},
        // With colours, the terminal's numbers of the colours (blue 4, yellow 3, bright + 8);
        // bright is bold with 8 colours only.
        {0x1E, TerminalLooks{8, true, true}, {3, 4, true, false, false, false}},
        {0x1E, TerminalLooks{16, true, true}, {11, 4, false, false, false, false}},
        {0x07, TerminalLooks{16, true, true}, {7, 0, false, false, false, false}},
        {0x00, TerminalLooks{8, true, true}, {0, 0, false, false, false, false}},
        {0x4B, TerminalLooks{16, true, true}, {14, 1, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const CellStyle style = cellStyle(c.attribute, c.terminal);
        EXPECT_EQ(style, c.style) << "attribute " << int(c.attribute) << " with "
                                  << c.terminal.colours << " colours, underline "
                                  << c.terminal.underline << ", reverse " << c.terminal.reverse
                                  << ": colours " << style.foreground << " on " << style.background
                                  << " bold " << style.bold << " underline " << style.underline
                                  << " reverse " << style.reverse << " blink " << style.blink;
    }
}

}  // namespace
}  // namespace velmo
