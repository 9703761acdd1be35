// The ncurses terminal back-end: draws the screen model, decodes keys to the system's codes and
// keeps the terminal sane on every way out of the process.
#include "support/terminal/curses.h"

#include <curses.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "support/terminal/console.h"
#include "support/terminal/cp437.h"

namespace velmo {
namespace {

constexpr const char* EnlargeNotice = "Please enlarge the window to 80 x 25";
constexpr int EscDelayMilliseconds = 25;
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
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    const bool fresh = std::time(nullptr) - info.st_mtime <= FreshDumpSeconds;
    const bool taken = fresh && scr_init(path.c_str()) == OK;
    ::unlink(path.c_str());
    return taken;
}

// The system's key text for what wget_wch returned, or "" for a key it does not know.
std::string dosKey(int result, wint_t c) {
    if (result == KEY_CODE_YES) {
        if (c >= static_cast<wint_t>(KEY_F(1)) && c <= static_cast<wint_t>(KEY_F(10)))
            return extendedKey(scan::F1 + static_cast<int>(c - KEY_F(1)));
        if (c >= static_cast<wint_t>(KEY_F(11)) && c <= static_cast<wint_t>(KEY_F(12)))
            return extendedKey(133 + static_cast<int>(c - KEY_F(11)));
        if (c >= static_cast<wint_t>(KEY_F(13)) && c <= static_cast<wint_t>(KEY_F(22)))
            return extendedKey(84 + static_cast<int>(c - KEY_F(13)));  // Shift-F1..F10
        switch (c) {
            case KEY_UP:
                return extendedKey(scan::Up);
            case KEY_DOWN:
                return extendedKey(scan::Down);
            case KEY_LEFT:
                return extendedKey(scan::Left);
            case KEY_RIGHT:
                return extendedKey(scan::Right);
            case KEY_HOME:
            case KEY_FIND:
                return extendedKey(scan::Home);
            case KEY_END:
            case KEY_SELECT:
                return extendedKey(scan::End);
            case KEY_PPAGE:
                return extendedKey(scan::PgUp);
            case KEY_NPAGE:
                return extendedKey(scan::PgDn);
            case KEY_IC:
                return extendedKey(scan::Ins);
            case KEY_DC:
                return extendedKey(scan::Del);
            case KEY_BTAB:
                return extendedKey(scan::BackTab);
            case KEY_ENTER:
                return "\r";
            case KEY_BACKSPACE:
                return "\b";
            default:
                return "";
        }
    }
    switch (c) {
        case L'\n':
        case L'\r':
            return "\r";
        case 127:
        case 8:
            return "\b";
        default:
            break;
    }
    auto byte = unicodeToCp437(static_cast<char32_t>(c));
    return byte && *byte != 0 ? std::string(1, static_cast<char>(*byte)) : std::string();
}

}  // namespace

CursesTerminal::CursesTerminal(Console& console) : TerminalBackend(console) {
    // Only the character type follows the user's locale: numbers and dates stay as the system
    // prints them.
    std::setlocale(LC_CTYPE, "");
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
    set_escdelay(EscDelayMilliseconds);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    setUpColours();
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
    if (!has_colors() || start_color() != OK) return;
    // Pair 0 is the normal grey on black; the pair of black on black takes its number.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        colours_ = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        colours_ = 8;
    } else {
        return;
    }
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < colours_; ++foreground) {
            const short fg = static_cast<short>(CursesColour[foreground & 7] + (foreground & 8));
            const unsigned char attribute =
                static_cast<unsigned char>(background << 4 | foreground);
            short pair = 0;
            attributes(attribute, pair);
            if (pair != 0) init_pair(pair, fg, CursesColour[background]);
        }
    }
}

// The curses attributes and colour pair of a DOS attribute.
int CursesTerminal::attributes(unsigned char dos, short& pair) const {
    const int foreground = dos & 15, background = (dos >> 4) & 7;
    int attrs = (dos & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    if (colours_ == 0) {
        // Monochrome: bright is bold, a light background is reverse video.
        if (foreground & 8) attrs |= A_BOLD;
        if (background == 7 && (foreground & 7) != 7) attrs |= A_REVERSE;
        return attrs;
    }
    const int shown = colours_ == 16 ? foreground : foreground & 7;
    if (colours_ == 8 && (foreground & 8)) attrs |= A_BOLD;
    const int slot = background * colours_ + shown;
    const int greyOnBlack = 7;
    pair = static_cast<short>(slot == greyOnBlack ? 0 : slot == 0 ? greyOnBlack : slot);
    return attrs;
}

void CursesTerminal::draw(bool always) {
    const Screen& screen = console().screen();
    const bool small = LINES < ScreenRows || COLS < ScreenColumns;
    if (small) {
        if (!tooSmall_ || always) {
            erase();
            mvaddnstr(0, 0, EnlargeNotice, COLS);
            curs_set(0);
            refresh();
        }
        tooSmall_ = true;
        return;
    }
    if (tooSmall_) {
        erase();
        always = true;
    }
    tooSmall_ = false;
    if (!always && screen.generation() == shownGeneration_) return;
    shownGeneration_ = screen.generation();
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            short pair = 0;
            const int attrs = attributes(cell.attribute, pair);
            const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
            cchar_t shown;
            setcchar(&shown, text, static_cast<attr_t>(attrs), pair, nullptr);
            mvadd_wch(row - 1, column - 1, &shown);  // the bottom-right cell answers ERR
        }
    }
    const CursorState& cursor = screen.cursor();
    // A tall cursor (its start line high up in the cell) shows as the block cursor.
    curs_set(!cursor.visible ? 0 : cursor.startLine <= cursor.stopLine / 2 ? 2 : 1);
    move(cursor.row - 1, cursor.column - 1);
    refresh();
}

void CursesTerminal::show() {
    if (!ended_) draw(false);
}

std::string CursesTerminal::read(ReadKind kind, int milliseconds) {
    if (ended_) return "";
    draw(false);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int wait = -1;
        if (kind == ReadKind::Now) wait = 0;
        if (kind == ReadKind::UpTo) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<long long>(0, left.count()));
        }
        timeout(wait);
        wint_t c = 0;
        const int result = get_wch(&c);
        if (result == ERR) {
            if (kind == ReadKind::UntilKey) continue;  // interrupted by a signal
            return "";
        }
        if (result == KEY_CODE_YES && c == KEY_RESIZE) {
            draw(true);
            continue;
        }
        std::string key = dosKey(result, c);
        if (!key.empty()) return key;
        if (kind == ReadKind::UpTo && Clock::now() >= deadline) return "";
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
    draw(false);
    ended_ = true;
    // No exit sequence: the terminal stays on the screen that the next program takes over.
    if (char* exitSequence = tigetstr("rmcup");
        exitSequence != nullptr && exitSequence != reinterpret_cast<char*>(-1))
        exitSequence[0] = '\0';
    scr_dump(dump.c_str());
    endwin();
    cursesActive = false;
}

void CursesTerminal::shutdown() {
    if (ended_) return;
    draw(false);
    ended_ = true;
    endwin();
    cursesActive = false;
}

}  // namespace velmo
