// The ncurses terminal back-end: draws the screen model, decodes keys to the system's codes and
// keeps the terminal sane on every way out of the process.
#include "support/terminal/curses.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "support/files/filesystem.h"
#include "support/terminal/console.h"
#include "support/terminal/cp437.h"

namespace velmo {
namespace {

constexpr const char* EnlargeNotice = "Please enlarge the window to 80 x 25";
// How long the rest of a key's sequence may take after its Esc: an Esc alone is the Esc key.
constexpr int EscDelayMilliseconds = 25;
// A read that never waits draws at most this often.
constexpr auto DrawInterval = std::chrono::milliseconds(40);
// A read that never waits asks the terminal again this long after it found nothing: a key typed
// meanwhile is one typed a moment later, and a job that checks the keyboard after every record
// is not slowed by a system call for each.
constexpr auto EmptyPollInterval = std::chrono::milliseconds(1);
constexpr int FreshDumpSeconds = 10;

// DOS colour numbers (black, blue, green, cyan, red, magenta, brown, grey) in curses numbering.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool cursesActive = false;

void restoreTerminal() {
    if (cursesActive && !isendwin()) endwin();
}

void restoreAndReraise(int signalNumber) {
    restoreTerminal();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installRestorers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(restoreTerminal);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT})
        std::signal(s, restoreAndReraise);
}

std::string screenDumpPath() {
    const char* handOver = std::getenv("VELMO_HANDOVER");
    return handOver == nullptr || *handOver == '\0' ? std::string()
                                                    : std::string(handOver) + ".screen";
}

// The dump the previous program of the chain left, if it is fresh enough to be what the
// terminal still shows; it is used once.
bool takeScreenDump() {
    const std::string path = screenDumpPath();
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
    // Only a dump that a program wrote itself is read: never a link put in its place.
    const bool fresh =
        S_ISREG(info.st_mode) && std::time(nullptr) - info.st_mtime <= FreshDumpSeconds;
    const bool taken = fresh && scr_init(path.c_str()) == OK;
    ::unlink(path.c_str());
    return taken;
}

// What scr_dump writes, into a file opened through the file-system seam: the dump beside the
// hand-over file is never written through a link at its name.
void writeScreenDump(const std::string& path) {
    const int fd = fileSystem().open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    FILE* out = ::fdopen(fd, "wb");
    if (out == nullptr) {
        fileSystem().close(fd);
        return;
    }
    putwin(curscr, out);
    std::fclose(out);
}

// Takes the character type from the user's locale (numbers and dates stay as the system prints
// them); whether its characters are UTF-8.
bool adoptCharacterLocale() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Whether the terminal is smaller than the screen, which the size notice then stands in for.
bool terminalTooSmall() {
    return LINES < ScreenRows || COLS < ScreenColumns;
}

// The terminfo names of the cursor and editing keys and the keys they stand for.
struct TerminfoKey {
    const char* name;
    int scanCode;
};
// clang-format off
constexpr TerminfoKey EditingKeys[] = {
    {"kcuu1", scan::Up}, {"kcud1", scan::Down}, {"kcub1", scan::Left}, {"kcuf1", scan::Right},
    {"khome", scan::Home}, {"kend", scan::End}, {"kpp", scan::PgUp}, {"knp", scan::PgDn},
    {"kich1", scan::Ins}, {"kdch1", scan::Del}, {"kcbt", scan::BackTab},
};
// clang-format on

// The scan code of terminfo's function key n: F1-F12, then F13-F22 for Shift-F1 to Shift-F10.
int functionKeyScanCode(int n) {
    return n <= 10 ? scan::F1 + n - 1 : n <= 12 ? 133 + n - 11 : 84 + n - 13;
}

}  // namespace

CursesTerminal::CursesTerminal(Console& console)
    : TerminalBackend(console), decoder_(adoptCharacterLocale()) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
        newterm(nullptr, stdout, stdin) == nullptr) {
        std::fprintf(stderr,
                     "The programs need a terminal (TERM=%s); set VELMO_TERMINAL=headless to "
                     "drive them from a key script.\n",
                     std::getenv("TERM") ? std::getenv("TERM") : "");
        std::exit(2);
    }
    cursesActive = true;
    installRestorers();
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // The keys' sequences come as the terminal sends them: the decoder takes them apart.
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    setUpColours();
    glyphs_ = makeGlyphTable();
    addTerminalSequences();
    tooSmall_ = terminalTooSmall();
    if (takeScreenDump()) {
        clearok(curscr, FALSE);
        clearok(newscr, FALSE);
        clearok(stdscr, FALSE);
    }
}

CursesTerminal::~CursesTerminal() {
    shutdown();
}

void CursesTerminal::setUpColours() {
    const chtype shown = termattrs();
    looks_.underline = (shown & A_UNDERLINE) != 0;
    looks_.reverse = (shown & A_REVERSE) != 0;
    if (!has_colors() || start_color() != OK) return;
    // Pair 0 is the normal grey on black; the pair of black on black takes its number.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        looks_.colours = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        looks_.colours = 8;
    } else {
        return;
    }
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < looks_.colours; ++foreground) {
            const short fg = static_cast<short>(CursesColour[foreground & 7] + (foreground & 8));
            const short pair = colourPair(foreground, background, looks_.colours);
            if (pair != 0) init_pair(pair, fg, CursesColour[background]);
        }
    }
}

// The curses attributes and colour pair of a DOS attribute.
int CursesTerminal::attributes(unsigned char dos, short& pair) const {
    const CellStyle style = cellStyle(dos, looks_);
    pair = style.pair;
    int attrs = A_NORMAL;
    if (style.blink) attrs |= A_BLINK;
    if (style.bold) attrs |= A_BOLD;
    if (style.underline) attrs |= A_UNDERLINE;
    if (style.reverse) attrs |= A_REVERSE;
    return attrs;
}

// The sequences that the terminal's description gives for the keys, recognised before the
// common ones.
void CursesTerminal::addTerminalSequences() {
    auto add = [this](const std::string& name, int scanCode) {
        const char* sequence = tigetstr(name.c_str());
        if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1))
            decoder_.addSequence(sequence, extendedKey(scanCode));
    };
    for (int n = 1; n <= 22; ++n) add("kf" + std::to_string(n), functionKeyScanCode(n));
    for (const TerminfoKey& key : EditingKeys) add(key.name, key.scanCode);
}

// Brings the terminal up to the model: only the cells that differ from what it shows.
void CursesTerminal::draw() {
    lastDraw_ = Clock::now();
    const Screen& screen = console().screen();
    if (terminalTooSmall()) {
        if (!noticeShown_) {
            erase();
            mvaddnstr(0, 0, EnlargeNotice, COLS);
            showCursor(CursorState{1, 1, false});
            refresh();
        }
        noticeShown_ = true;
        shownKnown_ = false;
        return;
    }
    noticeShown_ = false;
    if (shownKnown_ && screen.generation() == shownGeneration_) return;
    shownGeneration_ = screen.generation();
    if (!shownKnown_) erase();
    const Screen::Cells& cells = screen.cells();
    for (int row = 0; row < ScreenRows; ++row) {
        const std::size_t start = static_cast<std::size_t>(row * ScreenColumns);
        if (shownKnown_ &&
            std::memcmp(&cells[start], &shown_[start], ScreenColumns * sizeof(Cell)) == 0)
            continue;
        for (int column = 0; column < ScreenColumns; ++column) {
            const Cell& cell = cells[start + static_cast<std::size_t>(column)];
            Cell& shown = shown_[start + static_cast<std::size_t>(column)];
            if (shownKnown_ && cell == shown) continue;
            drawCell(row, column, cell);
            shown = cell;
        }
    }
    shownKnown_ = true;
    showCursor(screen.cursor());
    refresh();
}

void CursesTerminal::drawCell(int row, int column, const Cell& cell) {
    short pair = 0;
    const int attrs = attributes(cell.attribute, pair);
    const Glyph& glyph = glyphs_[cell.ch];
    const wchar_t text[2] = {glyph.character, L'\0'};
    cchar_t shown;
    setcchar(&shown, text, static_cast<attr_t>(attrs) | glyph.attributes, pair, nullptr);
    mvadd_wch(row, column, &shown);  // the bottom-right cell answers ERR
}

void CursesTerminal::showCursor(const CursorState& cursor) {
    // A tall cursor (its start line high up in the cell) shows as the block cursor.
    const int mode = !cursor.visible ? 0 : cursor.startLine <= cursor.stopLine / 2 ? 2 : 1;
    if (mode != shownCursorMode_) curs_set(mode);  // sent at once: only when it changes
    shownCursorMode_ = mode;
    move(cursor.row - 1, cursor.column - 1);
}

// After a resize the terminal's contents are unknown: everything is drawn again, or the notice.
// Keys typed while the notice hid the screen are dropped when it grows, read or not yet.
void CursesTerminal::resized() {
    const bool wasTooSmall = tooSmall_;
    tooSmall_ = terminalTooSmall();
    shownKnown_ = false;
    noticeShown_ = false;
    if (wasTooSmall && !tooSmall_) {
        pending_.clear();
        flushinp();
    }
    draw();
}

void CursesTerminal::show() {
    if (!ended_) draw();
}

int CursesTerminal::nextByte(int milliseconds) {
    timeout(milliseconds);
    return getch();
}

std::string CursesTerminal::takeKey() {
    DecodedKey decoded = decoder_.decode(pending_, true);
    while (decoded.length == 0) {
        // The start of a longer key: its rest comes within the Esc delay, or never.
        const int c = nextByte(EscDelayMilliseconds);
        if (c == ERR || c >= KEY_MIN) {
            if (c == KEY_RESIZE) resized();
            if (pending_.empty()) return "";  // dropped as the terminal grew
            decoded = decoder_.decode(pending_, false);
            break;
        }
        pending_ += static_cast<char>(c);
        decoded = decoder_.decode(pending_, true);
    }
    pending_.erase(0, decoded.length);
    return decoded.key;
}

std::string CursesTerminal::read(ReadKind kind, int milliseconds) {
    if (ended_) return "";
    // A job that checks the keyboard after every record is not slowed by drawing each record;
    // a read that waits shows everything first.
    const Clock::time_point now = Clock::now();
    if (kind != ReadKind::Now || now - lastDraw_ >= DrawInterval) draw();
    if (kind == ReadKind::Now && pending_.empty() && now - lastEmptyPoll_ < EmptyPollInterval)
        return "";
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        while (!pending_.empty()) {
            std::string key = takeKey();
            if (key.empty()) continue;
            if (!tooSmall_) return key;
            // Nothing acts unseen: a key typed while the notice hides the screen is refused.
            console().bell();
        }
        int wait = -1;
        if (kind == ReadKind::Now) wait = 0;
        if (kind == ReadKind::UpTo) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<long long>(0, left.count()));
        }
        const int c = nextByte(wait);
        if (c == KEY_RESIZE) {
            resized();
            continue;
        }
        if (c == ERR) {
            if (kind == ReadKind::UntilKey) continue;  // interrupted by a signal
            if (kind == ReadKind::Now) {
                lastEmptyPoll_ = Clock::now();
                return "";
            }
            if (Clock::now() >= deadline) return "";
            continue;
        }
        pending_ += static_cast<char>(c);
    }
}

void CursesTerminal::bell() {
    if (!ended_) beep();
}

// The terminal has no tone of its own pitch; the bell stands for it.
void CursesTerminal::tone(int, int) {
    bell();
}

void CursesTerminal::handOver() {
    const char* chain = std::getenv("VELMO_CHAIN");
    const std::string dump = screenDumpPath();
    // Under VELMO_CHAIN=stop nobody takes the screen over: the terminal is left as at the end.
    if (ended_ || (chain != nullptr && std::string_view(chain) == "stop") || dump.empty()) {
        shutdown();
        return;
    }
    draw();
    ended_ = true;
    // No exit sequence: the terminal stays on the screen that the next program takes over.
    if (char* exitSequence = tigetstr("rmcup");
        exitSequence != nullptr && exitSequence != reinterpret_cast<char*>(-1))
        exitSequence[0] = '\0';
    writeScreenDump(dump);
    endwin();
    cursesActive = false;
}

void CursesTerminal::shutdown() {
    if (ended_) return;
    draw();
    ended_ = true;
    endwin();
    cursesActive = false;
}

}  // namespace velmo
