// The line editing of the option fields.
#include "product/kvxropts/fieldedit.h"

#include "support/terminal/console.h"

namespace velmo {

// Redraws the field, waits for a key and applies it, until a key arrives that does not edit. The
// value keeps its width throughout, and changes stay in it whichever key ends the edit, so the
// caller decides what that key means.
std::string editField(Program& program, FieldEdit& field) {
    Screen& screen = program.screen();
    const int width = static_cast<int>(field.value.size());
    int at = 0;
    screen.showCursor(true);
    for (;;) {
        program.setColours(program.FieldColours);
        screen.write(field.row, field.column, field.value);
        // After a character is typed in the last column, at equals width; the cursor then stays on
        // that column.
        screen.locate(field.row, field.column + std::min(at, width - 1));
        program.waitForKey();
        const std::string& key = program.Key;
        if (key == "\b") {
            if (at == 0) {
                program.bell();
                continue;
            }
            --at;
            // Erasing closes the gap and the added blank restores the width: "ABC" with at 2
            // becomes "AC ".
            field.value.erase(static_cast<size_t>(at), 1);
            field.value += ' ';
        } else if (key == extendedKey(scan::Left)) {
            if (at == 0)
                program.bell();
            else
                --at;
        } else if (key == extendedKey(scan::Right)) {
            if (at >= width - 1)
                program.bell();
            else
                ++at;
        } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
                   static_cast<unsigned char>(key[0]) < 127) {
            // A copy, because accepts may change the character before it is stored.
            unsigned char c = static_cast<unsigned char>(key[0]);
            if (at >= width || !field.accepts(c)) {
                program.bell();
                continue;
            }
            field.value[static_cast<size_t>(at)] = static_cast<char>(c);
            if (at < width) ++at;
        } else {
            screen.showCursor(false);
            program.setColours(program.NormalColours);
            return key;
        }
    }
}

}  // namespace velmo
