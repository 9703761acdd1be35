// The command loop: the start and end of a data-entry program, the empty-screen bar with Add,
// Search and the page keys, the record bar of a found record, and the single-record edit.
#include <algorithm>
#include <cctype>

#include "entry/engine.h"
#include "frame/run.h"
#include "support/clock.h"
#include "support/fields/nextfield.h"
#include "support/records/recordservice.h"
#include "support/terminal/console.h"

namespace velmo {

namespace {

constexpr int HintSeconds = 7;
// A wait for a command key lasts at most this long, so that the hint blinks and the program
// hears of no key waiting.
constexpr int HintMilliseconds = HintSeconds * 1000;

// Gives the time of day as milliseconds since midnight, 0 to 86,399,999. It drops back to 0 at
// midnight, so two readings must be compared through millisecondsSince and never subtracted
// directly.
long long millisecondOfDay() {
    const DateTime now = clockNow();
    return ((now.hour * 60LL + now.minute) * 60 + now.second) * 1000 + now.millisecond;
}

long long millisecondsSince(long long noted) {
    constexpr long long Day = 24LL * 3600 * 1000;
    // Adding a day before the remainder keeps the result right across midnight: noted at
    // 86,399,000 and read again at 2,000, it gives 3,000. A span of a day or longer loses its
    // whole days.
    return (millisecondOfDay() - noted + Day) % Day;
}

// The command key of each command of a bar, by its index from 1.
std::string commandKeyOf(const Program& program, int barNumber, int index) {
    const auto& f = program.FunctionKey;
    static const std::string Help = "?";
    if (barNumber == bar::Empty) {
        // The order must match the commands in EmptyBar and the entries of EmptyBarHelp, since one
        // CommandIndex serves all three. PgDn therefore stands before PgUp.
        const std::string keys[] = {
            "", f[1], f[4], program.EscKey, Help, extendedKey(scan::PgDn), extendedKey(scan::PgUp)};
        return index >= 1 && index <= 6 ? keys[index] : "";
    }
    const std::string keys[] = {"", f[2], f[3], f[5], f[6], f[7], f[8], program.EscKey, Help};
    return index >= 1 && index <= 8 ? keys[index] : "";
}

// A pop-up key (ParamBlock positions 175 and 176) gives its code, any other key 0.
int popUpKeyOf(const Program& program, const std::string& key) {
    // A key with an extended code arrives as two characters, the first of them zero, and the code
    // is in the second.
    if (key.size() != 2 || key[0] != '\0') return 0;
    const auto code = static_cast<unsigned char>(key[1]);
    return code == program.area.param(175) || code == program.area.param(176) ? code : 0;
}

}  // namespace

// The bar in the normal colours, its highlighted command in their reverse.
BarColours Engine::barColours() const {
    const Colours& normal = program.NormalColours;
    return BarColours{normal.foreground, normal.background, normal.background,
                      normal.foreground == 0 ? 7 : normal.foreground % 8};
}

// Runs the program in a fixed order: reset, AppStart, title and frame, OpenFiles, screen, then the
// bar loop or the single-record edit. A nonzero answer from AppStart or OpenFiles skips the rest,
// but endRun still follows. CloseFiles and AtEnd are therefore called even when no file was
// opened.
void Engine::RunDataEntryProgram() {
    exits.AccessRecordFile(*this, op::Reset);
    // An assistance object set before the run is kept; the engine's own help is only the fallback.
    if (!assistance) assistance = &engineHelp_;
    HintEnabled = program.area.param(180) != 'X';
    if (exits.AppStart(*this) == 0) {
        // This reader starts at the beginning of the definition and takes just its first item, the
        // title, so that the frame can be drawn before LoadScreen.
        DefinitionReader reader(definition);
        program.area.ProgramTitle = reader.readText("title");
        program.drawFrame();
        program.screen().locate(10, 1);
        program.setColours(program.PromptColours);
        program.showMessage(OpeningMessage);
        program.setColours(program.NormalColours);
        if (exits.OpenFiles(*this) == 0) {
            LoadScreen();
            table.CurrentPage = 0;
            if (SingleRecordMode) {
                singleRecordEdit();
            } else {
                LoopActive = true;
                emptyScreenLoop();
            }
        }
    }
    endRun();
}

void Engine::endRun() {
    program.drawFrame();
    closeHelpFile();
    exits.CloseFiles(*this);
    exits.AtEnd(*this);
    // NextProgram is looked at only after AtEnd, so that exit can still choose the program to
    // follow. The steps below need a program name and count on endProgram not coming back.
    if (program.area.NextProgram.empty()) velmo::endProgram(0);
    Screen& screen = program.screen();
    screen.locate(10, 1);
    screen.showCursor(false);
    program.setColours(program.NormalColours);
    screen.print(LoadingMessage);
    startProgram(program, program.area.NextProgram);
}

std::string Engine::CommandBar(int barNumber) {
    BarNumber = barNumber;
    Bar = drawCommandBar(program.screen(), barNumber == bar::Empty ? EmptyBar : RecordBar,
                         CommandIndex, barColours());
    showCommandPrompt();
    std::string key = readCommandKey();
    const bool enter = key == "\r";
    const bool letter =
        key.size() == 1 &&
        Bar.letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))) !=
            std::string::npos;
    // Enter or a command letter is turned into the key of the highlighted command, so the loops
    // test for one key per command: with CommandIndex 2 on the empty-screen bar the result is F4.
    // The letter itself is not looked up here, so CommandIndex must already stand on its command.
    if (enter || letter) {
        program.clearMessageLines();
        return commandKeyOf(program, barNumber, CommandIndex);
    }
    return key;
}

void Engine::showCommandPrompt() {
    const std::string& text = BarNumber == bar::Empty
                                  ? EmptyBarHelp.at(static_cast<std::size_t>(CommandIndex))
                                  : RecordBarHelp.at(static_cast<std::size_t>(CommandIndex));
    std::string line = "Press <Enter> to " + text + ".";
    // Filling the line to the full width wipes what is left of a longer prompt or the hint.
    line.resize(ScreenColumns, ' ');
    program.setColours(program.FieldColours);
    program.screen().write(25, 1, line);
    program.setColours(program.NormalColours);
    HintShown = false;
}

// Each call swaps row 25 between prompt and hint. HintShown holds which one is there, and
// showCommandPrompt clears it, so after a cursor move the next call shows the hint.
void Engine::blinkHint() {
    if (HintShown) {
        showCommandPrompt();
        return;
    }
    Screen& screen = program.screen();
    screen.setColour(30, 0);
    screen.write(25, 1, std::string(4, static_cast<char>(196)) + static_cast<char>(16));
    program.setColours(program.FieldColours);
    std::string text = HintText;
    text.resize(ScreenColumns - 5, ' ');
    screen.write(25, 6, text);
    program.setColours(program.NormalColours);
    HintShown = true;
}

// Waits for a key with a time-out: every time-out is a moment of no key waiting (event -60),
// and at the empty-screen bar, with the hint enabled, row 25 changes between the hint and the
// command prompt every 7 seconds. Keys of the bar cursor move the highlight and are used up.
std::string Engine::readCommandKey() {
    const bool blinking = HintEnabled && BarNumber == bar::Empty;
    long long noted = millisecondOfDay();
    for (;;) {
        const long long passed = millisecondsSince(noted);
        // Waits only for what is left of the interval: after a cursor move at 3,000 ms the next
        // wait is 4,000 ms. The lower bound of 0 covers an interval already over. Without the
        // blinking each wait is the full 7,000 ms.
        const int wait = blinking ? static_cast<int>(std::max(0LL, HintMilliseconds - passed))
                                  : HintMilliseconds;
        std::string key = Console::get().readKeyFor(wait);
        if (key.empty()) {
            if (hookIdle()) raiseEvent(event::NoKeyWaiting);
            // The time is measured again because the event above may have taken some of it.
            if (blinking && millisecondsSince(noted) >= HintMilliseconds) {
                blinkHint();
                noted = millisecondOfDay();
            }
            continue;
        }
        if (moveBarCursor(program.screen(), key, CommandIndex, Bar, barColours()))
            showCommandPrompt();
        // A key used up by the bar cursor is empty by now, so the loop waits for another.
        if (!key.empty()) return key;
    }
}

void Engine::refuseKey() {
    program.bell();
    // Dropping the keys typed ahead keeps a held key from ringing the bell again and again.
    program.flushKeys();
}

// Only sets CurrentPage, going round at both ends: with LastPage 2, back from 0 gives 2 and on
// from 2 gives 0. With a single page it stays at 0. Drawing is left to the caller.
void Engine::turnPage(int step) {
    const int last = table.LastPage;
    if (step < 0) {
        table.CurrentPage = table.CurrentPage == 0 ? last : table.CurrentPage - 1;
    } else {
        table.CurrentPage = table.CurrentPage == last ? 0 : table.CurrentPage + 1;
    }
}

// Each pass draws the page anew, so the branches need only set CurrentPage for the change to show.
void Engine::emptyScreenLoop() {
    const auto& f = program.FunctionKey;
    while (LoopActive) {
        DrawPage();
        program.clearMessageLines();
        std::string key = CommandBar(bar::Empty);
        if (key == "0" || key == extendedKey(scan::Ins)) key = f[1];

        if (key == f[1]) {
            program.clearMessageLines();
            AddRecords();
            table.CurrentPage = 0;
        } else if (key == f[4] || key == f[8]) {
            // The record bar uses the same CommandIndex and has eight commands against six here.
            // Putting the old value back returns the highlight to where it was and keeps the index
            // within this bar.
            const int index = CommandIndex;
            program.clearMessageLines();
            SearchRecords();
            table.CurrentPage = 0;
            CommandIndex = index;
        } else if (key == "?" || key == extendedKey(scan::End)) {
            program.clearMessageLines();
            CommandLevelHelp = true;
            HelpWindow();
            table.CurrentPage = 0;
        } else if (const int popUp = popUpKeyOf(program, key)) {
            program.clearMessageLines();
            popUpFromBar(popUp);
        } else if (key == program.EscKey) {
            program.clearMessageLines();
            LoopActive = false;
        } else if (key == extendedKey(scan::PgUp) || key == extendedKey(scan::PgDn)) {
            program.clearMessageLines();
            turnPage(key == extendedKey(scan::PgUp) ? -1 : 1);
        } else {
            refuseKey();
        }
    }
}

// Runs as long as EntryMode stays Records; Esc ends it by setting the mode to 0. Unlike the
// empty-screen loop it refreshes only the fields on each pass, so a branch that changes the page
// or covers it must call DrawPage itself.
void Engine::recordLoop() {
    const auto& f = program.FunctionKey;
    while (EntryMode == entrymode::Records) {
        ShowAllFields();
        program.clearMessageLines();
        std::string key = CommandBar(bar::Record);
        if (key == "." || key == extendedKey(scan::Del)) key = f[3];
        const bool command = key == f[2] || key == f[3] || key == f[5] || key == f[6] ||
                             key == f[7] || key == f[8] || key == "?" ||
                             key == extendedKey(scan::End) || popUpKeyOf(program, key) != 0 ||
                             key == program.EscKey;
        if (command) program.clearMessageLines();

        if (key == f[2]) {
            ChangeRecord();
            if (table.CurrentPage != 0) {
                table.CurrentPage = 0;
                DrawPage();
            }
        } else if (key == f[3]) {
            DeleteRecord();
        } else if (key == f[5] || key == f[6]) {
            // The last argument is BrowseOnly: false for F5 and F6, which go to matching records,
            // true for F7 and F8, which step through the file.
            browse(key == f[5] ? direction::Forward : direction::Backward, false);
        } else if (key == f[7] || key == f[8]) {
            browse(key == f[7] ? direction::Forward : direction::Backward, true);
        } else if (key == "?" || key == extendedKey(scan::End)) {
            CommandLevelHelp = true;
            HelpWindow();
            DrawPage();
        } else if (const int popUp = popUpKeyOf(program, key)) {
            popUpFromBar(popUp);
        } else if (key == program.EscKey) {
            EntryMode = 0;
        } else if (key == extendedKey(scan::PgUp) || key == extendedKey(scan::PgDn)) {
            recordPageKey(key == extendedKey(scan::PgDn) ? velmo::move::PageDown
                                                         : velmo::move::PageUp);
        } else {
            refuseKey();
        }
    }
}

void Engine::recordPageKey(int moveCode) {
    if (!hookIdle()) return;
    program.clearMessageLines();
    // Set before the event, so the engine turns the page itself only if the hook sets it to false.
    PageKeyHandled = true;
    MoveCode = moveCode;
    raiseEvent(event::PageKey);
    if (PageKeyHandled) return;
    turnPage(moveCode == velmo::move::PageUp ? -1 : 1);
    DrawPage();
}

void Engine::showDuplicateMessage() {
    program.bell();
    program.clearMessageLines();
    program.showMessage(DuplicateMessage);
    program.waitForKey();
    program.clearMessageLines();
}

// Each pass of the outer loop adds one record; the inner loop repeats the entry of the same record
// until it is written. Leaving the entry with Esc ends adding altogether.
void Engine::AddRecords() {
    EntryMode = entrymode::Add;
    for (;;) {
        table.setRecordImage("");
        // Called directly with EventCode still idle, which is how the hook knows that a new record
        // starts.
        if (exits.EventHook(*this) == 1) return;
        for (int i = 1; i <= table.FieldCount; ++i) {
            const std::string& value = table.Fields[i].DefaultValue;
            // Defaults go in after the hook has run and so replace what it put in those fields.
            // NoEntryMarker is a mark and not a value, so it is never copied.
            if (!value.empty() && value != NoEntryMarker) table.FieldValues[i] = value;
        }
        ShowAllFields();
        for (;;) {
            if (EnterRecord() != fieldstatus::Valid) return;
            FieldStatus = fieldstatus::Valid;
            // A refusal here, like a failed write below, goes back to the entry without clearing
            // the record image.
            if (exits.BeforeAdd(*this) == 1) continue;
            if (exits.AccessRecordFile(*this, op::Add) == 0) break;
            showDuplicateMessage();
        }
        // Raised before the next pass clears the image, so the hook can still read the record just
        // written.
        if (hookIdle()) raiseEvent(event::RecordWritten);
    }
}

void Engine::singleRecordEdit() {
    DrawPage();
    int16_t status = exits.AccessRecordFile(*this, op::First);
    if (status != 0) {
        table.setRecordImage("");
        status = exits.AccessRecordFile(*this, op::Add);
        // Reading the new blank record back puts the file on it, as after a successful first read,
        // before ChangeRecord works on it.
        if (status == 0) status = exits.AccessRecordFile(*this, op::First);
    }
    if (status != 0) return;
    ShowAllFields();
    ChangeRecord();
}

}  // namespace velmo
