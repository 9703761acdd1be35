// The notice of a write waiting for a held file.
#include "frame/holdwaitnotice.h"

#include <memory>
#include <optional>

#include "support/records/pairhold.h"
#include "support/services/frameservices.h"
#include "support/terminal/console.h"

namespace velmo {

void showHoldWaits(Program& program) {
    // The screen under the notice, put back when the wait ends.
    auto underneath = std::make_shared<std::optional<Screen::Saved>>();
    HoldWaitWatch watch;
    watch.begins = [&program, underneath](const std::string& name, const std::string& holder) {
        Screen& screen = program.screen();
        *underneath = screen.save();
        std::string text = "Waiting for " + name + ": it is held by " + holder + ".";
        text.resize(std::min<size_t>(text.size(), ScreenColumns - 1));
        program.setColours(program.NormalColours);
        screen.write(25, 1, program.BlankLine);
        program.setColours(program.MessageColours);
        showCentredMessage(screen, 25, text);
        screen.showCursor(false);
        Console::get().refresh();
    };
    watch.goesOn = [&program] {
        while (!program.readKey().empty()) program.bell();
    };
    watch.ends = [&program, underneath] {
        // An end without a saved screen restores nothing, and the reset keeps a later end from
        // bringing back an old picture.
        if (*underneath) program.screen().restore(**underneath);
        underneath->reset();
    };
    // The callbacks refer to program itself, so it must outlive the watch.
    watchHoldWaits(std::move(watch));
}

}  // namespace velmo
