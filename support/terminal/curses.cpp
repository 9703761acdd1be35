// The real-terminal back-end: draws the screen model, decodes keys to the system's codes and
// keeps the terminal sane on every way out of the process.
#include "support/terminal/curses.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "support/files/filesystem.h"
#include "support/terminal/console.h"
#include "support/terminal/terminalsession.h"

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
// The first line of the file of the cells that the terminal shows, left for the next program.
constexpr std::string_view DumpHeader = "velmo screen 80 25\n";

std::string screenDumpPath() {
    const char* handOver = std::getenv("VELMO_HANDOVER");
    return handOver == nullptr || *handOver == '\0' ? std::string()
                                                    : std::string(handOver) + ".screen";
}

// The cells, written through the file-system seam: never through a link at the name.
void writeScreenDump(const std::string& path, const Screen::Cells& cells) {
    std::string text(DumpHeader);
    for (const Cell& cell : cells) {
        text += static_cast<char>(cell.ch);
        text += static_cast<char>(cell.attribute);
    }
    const int fd = fileSystem().open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = fileSystem().write(fd, text.data() + done, text.size() - done);
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    fileSystem().close(fd);
}

// The cells the previous program of the chain left, if the file is fresh enough to be what the
// terminal still shows; it is used once. It is read through the file-system seam: only a file
// that a program wrote itself, never a link put in its place.
std::optional<Screen::Cells> takeScreenDump() {
    const std::string path = screenDumpPath();
    if (path.empty()) return std::nullopt;
    const int fd = fileSystem().open(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ELOOP) fileSystem().unlink(path);
        return std::nullopt;
    }
    struct stat info {};
    const bool fresh = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       std::time(nullptr) - info.st_mtime <= FreshDumpSeconds;
    Screen::Cells cells{};
    std::string text(DumpHeader.size() + 2 * cells.size() + 1, '\0');
    const ssize_t got = fresh ? fileSystem().pread(fd, text.data(), text.size(), 0) : -1;
    fileSystem().close(fd);
    fileSystem().unlink(path);
    if (got != static_cast<ssize_t>(text.size()) - 1 ||
        text.compare(0, DumpHeader.size(), DumpHeader) != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].ch = static_cast<unsigned char>(text[DumpHeader.size() + 2 * i]);
        cells[i].attribute = static_cast<unsigned char>(text[DumpHeader.size() + 2 * i + 1]);
    }
    return cells;
}

// Takes the character type from the user's locale (numbers and dates stay as the system prints
// them); whether its characters are UTF-8.
bool adoptCharacterLocale() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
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
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !controls_.load(STDOUT_FILENO)) {
        std::fprintf(stderr,
                     "The programs need a terminal (TERM=%s); set VELMO_TERMINAL=headless to "
                     "drive them from a key script.\n",
                     std::getenv("TERM") ? std::getenv("TERM") : "");
        std::exit(2);
    }
    glyphs_ = makeGlyphTable(controls_.alternatePairs);
    writer_ = std::make_unique<ScreenWriter>(controls_, glyphs_);
    takeSize();
    addTerminalSequences();
    const std::string enter = controls_.enterScreen + controls_.wholeScrollRegion(rows_) +
                              controls_.alternateEnable + controls_.insertOff +
                              (controls_.autoMargin ? controls_.autoMarginOn : std::string()) +
                              controls_.keypadOff + controls_.metaOn;
    terminalsession::begin(enter, leaveSequence(false));
    if (const std::optional<Screen::Cells> cells = takeScreenDump()) writer_->assume(*cells);
}

CursesTerminal::~CursesTerminal() {
    shutdown();
}

// The sequences that the terminal's description gives for the keys, recognised before the
// common ones.
void CursesTerminal::addTerminalSequences() {
    auto add = [this](const std::string& name, int scanCode) {
        const std::string sequence = TerminalControls::capability(name.c_str());
        if (!sequence.empty()) decoder_.addSequence(sequence, extendedKey(scanCode));
    };
    for (int n = 1; n <= 22; ++n) add("kf" + std::to_string(n), functionKeyScanCode(n));
    for (const TerminfoKey& key : EditingKeys) add(key.name, key.scanCode);
}

// The terminal's size, from the terminal or else its description; what it shows is then not
// known.
void CursesTerminal::takeSize() {
    winsize size{};
    const bool asked =
        ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    rows_ = asked ? size.ws_row : controls_.lines;
    columns_ = asked ? size.ws_col : controls_.columns;
    tooSmall_ = rows_ < ScreenRows || columns_ < ScreenColumns;
    writer_->setSize(rows_, columns_);
}

// What gives the terminal back: attributes off, the cursor shown and, at the end of the chain,
// on the last row (cleared) and out of the alternate screen; handing over to the next program
// leaves the screen as it is.
std::string CursesTerminal::leaveSequence(bool forNextProgram) const {
    std::string leave;
    if (controls_.attributesOff.find(controls_.alternateOff) == std::string::npos)
        leave += controls_.alternateOff;
    leave += controls_.attributesOff + controls_.originalColours;
    if (!forNextProgram) leave += controls_.moveTo(rows_ - 1, 0) + controls_.clearToEnd;
    leave += controls_.cursorNormal;
    if (!forNextProgram) leave += controls_.leaveScreen;
    return leave;
}

// Brings the terminal up to the model: only the cells that differ from what it shows.
void CursesTerminal::draw() {
    lastDraw_ = Clock::now();
    if (tooSmall_) {
        if (!noticeShown_) send(writer_->notice(EnlargeNotice));
        noticeShown_ = true;
        return;
    }
    noticeShown_ = false;
    const Screen& screen = console().screen();
    if (writer_->knowsShown() && screen.generation() == shownGeneration_) return;
    shownGeneration_ = screen.generation();
    send(writer_->update(screen.cells(), screen.cursor()));
}

void CursesTerminal::send(const std::string& bytes) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

// After a resize the terminal's contents are unknown: everything is drawn again, or the notice.
// Keys typed while the notice hid the screen are dropped when it grows, read or not yet.
void CursesTerminal::resized() {
    const bool wasTooSmall = tooSmall_;
    takeSize();
    noticeShown_ = false;
    terminalsession::setLeave(leaveSequence(false));
    if (wasTooSmall && !tooSmall_) {
        pending_.clear();
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    }
    draw();
}

void CursesTerminal::show() {
    if (!ended_) draw();
}

CursesTerminal::Came CursesTerminal::awaitBytes(int milliseconds) {
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {terminalsession::wakeDescriptor(), POLLIN, 0}};
    const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
    if (::poll(waits, count, milliseconds) <= 0) return Came::Nothing;
    if (count == 2 && waits[1].revents != 0) {
        const terminalsession::Wakes wakes = terminalsession::takeWakes();
        // Back from a stop: the terminal shows what the shell left.
        if (wakes.continued) {
            writer_->forget();
            draw();
        }
        if (wakes.resized) return Came::Resize;
    }
    if (waits[0].revents == 0) return Came::Nothing;
    char bytes[256];
    const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (got > 0) {
        pending_.append(bytes, static_cast<std::size_t>(got));
        return Came::Bytes;
    }
    // The terminal has gone: the program ends as on a hang-up.
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) std::raise(SIGHUP);
    return Came::Nothing;
}

std::string CursesTerminal::takeKey() {
    DecodedKey decoded = decoder_.decode(pending_, true);
    while (decoded.length == 0) {
        // The start of a longer key: its rest comes within the Esc delay, or never.
        const Came came = awaitBytes(EscDelayMilliseconds);
        if (came != Came::Bytes) {
            if (came == Came::Resize) resized();
            if (pending_.empty()) return "";  // dropped as the terminal grew
            decoded = decoder_.decode(pending_, false);
            break;
        }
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
        const Came came = awaitBytes(wait);
        if (came == Came::Resize) {
            resized();
            continue;
        }
        if (came == Came::Nothing) {
            if (kind == ReadKind::UntilKey) continue;  // interrupted by a signal
            if (kind == ReadKind::Now) {
                lastEmptyPoll_ = Clock::now();
                return "";
            }
            if (Clock::now() >= deadline) return "";
        }
    }
}

void CursesTerminal::bell() {
    if (!ended_) send(controls_.bell);
}

// The terminal has no tone of its own pitch; the bell stands for it.
void CursesTerminal::tone(int, int) {
    bell();
}

void CursesTerminal::handOver() {
    const char* chain = std::getenv("VELMO_CHAIN");
    // Under VELMO_CHAIN=stop nobody takes the screen over: the terminal is left as at the end.
    if (ended_ || (chain != nullptr && std::string_view(chain) == "stop") ||
        screenDumpPath().empty()) {
        shutdown();
        return;
    }
    end(true);
}

void CursesTerminal::shutdown() {
    end(false);
}

void CursesTerminal::end(bool forNextProgram) {
    if (ended_) return;
    draw();
    ended_ = true;
    // What the terminal shows, for the next program to draw only what differs.
    if (forNextProgram && !tooSmall_ && writer_->knowsShown())
        writeScreenDump(screenDumpPath(), writer_->shown());
    terminalsession::end(leaveSequence(forNextProgram));
}

}  // namespace velmo
