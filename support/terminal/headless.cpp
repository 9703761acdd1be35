// The headless terminal back-end.
#include "support/terminal/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/clock.h"
#include "support/terminal/console.h"
#include "support/terminal/cp437.h"

namespace velmo {
namespace {

// An unset variable and an empty one come out the same, so callers test only for empty.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A fingerprint of the script text, so that a state file left by another script is not taken
// for this one's.
std::string fingerprint(const std::string& text) {
    // This is the 64-bit FNV-1a hash. The unsigned char keeps bytes above 0x7F from being
    // sign-extended into the upper bits, and the multiplication wraps modulo 2^64.
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
    // Sixteen zero-padded hex digits and the terminator. With no blanks in it, the hash reads back
    // as one word in loadState.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// A write may take only part of the text, so the loop goes on from what was accepted. An
// interrupted call is tried again; an error or a write of nothing gives false.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Rows are counted from 1. The closing line reads, for example, "cursor 3 10 shown bells 2".
std::string snapshotText(const std::string& name, const Screen& screen, int bells) {
    std::string out = "=== " + name + "\n";
    for (int row = 1; row <= ScreenRows; ++row) out += cp437ToUtf8(screen.rowText(row)) + "\n";
    const CursorState& cursor = screen.cursor();
    out += "cursor " + std::to_string(cursor.row) + " " + std::to_string(cursor.column) +
           (cursor.visible ? " shown" : " hidden") + " bells " + std::to_string(bells) + "\n";
    return out;
}

// The hand-over path takes precedence over the script's: VELMO_HANDOVER=/tmp/h gives
// "/tmp/h.keystate" whatever VELMO_KEYS says. With neither set the path is empty, and state is not
// loaded, saved or removed.
std::string keyStatePath() {
    std::string beside = environment("VELMO_HANDOVER");
    if (beside.empty()) beside = environment("VELMO_KEYS");
    return beside.empty() ? std::string() : beside + ".keystate";
}

HeadlessTerminal::HeadlessTerminal(Console& console)
    : TerminalBackend(console), scriptPath_(environment("VELMO_KEYS")) {
    std::string text;
    if (!scriptPath_.empty()) {
        std::ifstream in(scriptPath_, std::ios::binary);
        if (!in) fail(ExitScriptError, scriptPath_ + ": cannot read the key script");
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    }
    try {
        tokens_ = parseKeyScript(text, scriptPath_);
    } catch (const KeyScriptError& error) {
        fail(ExitScriptError, error.what());
    }
    scriptHash_ = fingerprint(text);
    // Must come last: loadState compares the file's hash with scriptHash_ and checks the saved
    // position against the number of tokens.
    loadState();
}

// State file lines: "script HASH", "position N", "clock MILLISECONDS", "bells N".
void HeadlessTerminal::loadState() {
    const std::string path = keyStatePath();
    if (path.empty()) return;
    std::ifstream in(path);
    if (!in) return;
    std::string hash;
    // A value whose line is absent keeps its -1 and is refused below as damage.
    long long position = -1, advanced = -1;
    int bells = -1;
    std::string word;
    while (in >> word) {
        if (word == "script") {
            in >> hash;
        } else if (word == "position") {
            in >> position;
        } else if (word == "clock") {
            in >> advanced;
        } else if (word == "bells") {
            in >> bells;
        } else {
            break;
        }
    }
    if (hash != scriptHash_) return;  // left by another script: this run starts afresh
    // A position equal to the token count is valid: the program before took the last key and then
    // handed over.
    if (position < 0 || position > static_cast<long long>(tokens_.size()) || advanced < 0 ||
        bells < 0)
        fail(ExitScriptError, path + ": the saved script position is damaged");
    position_ = static_cast<std::size_t>(position);
    advanceClock(advanced);
    setBells(bells);
}

// Saves where the next program of the chain goes on. position_ already stands past the last key
// returned, so no key is given twice.
void HeadlessTerminal::saveState() {
    const std::string path = keyStatePath();
    if (path.empty()) return;
    // Made anew beside the hand-over file, never through a link that stands at its name.
    const std::string temporary = path + ".new";
    const std::string text = "script " + scriptHash_ + "\nposition " + std::to_string(position_) +
                             "\nclock " + std::to_string(clockAdvanced()) + "\nbells " +
                             std::to_string(console().bells()) + "\n";
    ::unlink(temporary.c_str());
    // O_EXCL refuses an existing name, which is why a leftover temporary file is unlinked first.
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const bool written = fd >= 0 && writeAll(fd, text);
    if (fd >= 0) ::close(fd);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the script position\n", temporary.c_str());
        return;
    }
    // The rename replaces the state file in one step, so a reader finds the old content or the
    // whole new one, not a half-written file.
    std::rename(temporary.c_str(), path.c_str());
}

void HeadlessTerminal::removeState() const {
    const std::string path = keyStatePath();
    if (!path.empty()) ::unlink(path.c_str());
}

// Does not return, and callers rely on that. _Exit runs no destructors or exit handlers and need
// not flush stdio, hence the explicit flush of all streams.
void HeadlessTerminal::fail(int status, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(nullptr);
    finished_ = true;
    std::_Exit(status);
}

void HeadlessTerminal::snap(const std::string& name) {
    const std::string path = environment("VELMO_SNAPSHOTS");
    if (path.empty()) return;
    // Appending lets the snapshots of successive programs gather in one file, in the order taken.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    const bool written =
        fd >= 0 && writeAll(fd, snapshotText(name, console().screen(), console().bells()));
    if (fd >= 0) ::close(fd);
    if (!written)
        fail(ExitScriptError, path + ": cannot append the snapshot: " + std::strerror(errno));
}

void HeadlessTerminal::post(const std::string& name) {
    const std::string folder = environment("VELMO_SYNC");
    if (folder.empty()) fail(ExitScriptError, "post " + name + ": VELMO_SYNC is not set");
    const std::string path = folder + "/" + name;
    // The file's existence is the whole message, so it stays empty, and posting a name that
    // already exists succeeds.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fail(ExitScriptError, path + ": cannot post: " + std::strerror(errno));
    ::close(fd);
}

void HeadlessTerminal::await(const std::string& name) {
    const std::string folder = environment("VELMO_SYNC");
    if (folder.empty()) fail(ExitScriptError, "await " + name + ": VELMO_SYNC is not set");
    const std::string path = folder + "/" + name;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(AwaitSeconds);
    // Looks every 10 ms in real time; the script's own clock plays no part. The file is left in
    // place, so a later await of the same name returns at once.
    while (::access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            removeState();
            fail(ExitAwaitTimeout, "await " + name + ": nothing was posted within " +
                                       std::to_string(AwaitSeconds) + " seconds");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Carries out directives until a key, an idle moment or the end of the script is next. That token
// is left unconsumed for read to judge.
void HeadlessTerminal::runDirectives() {
    while (position_ < tokens_.size()) {
        const ScriptToken& token = tokens_[position_];
        switch (token.kind) {
            case ScriptToken::Kind::Tick:
                // Seconds to milliseconds: a tick of 90 advances the clock by 90000.
                advanceClock(token.seconds * 1000);
                break;
            case ScriptToken::Kind::Snap:
                snap(token.name);
                break;
            case ScriptToken::Kind::Post:
                post(token.name);
                break;
            case ScriptToken::Kind::Await:
                await(token.name);
                break;
            case ScriptToken::Kind::Key:
            case ScriptToken::Kind::Idle:
                return;
        }
        ++position_;
    }
}

std::string HeadlessTerminal::read(ReadKind kind, int milliseconds) {
    for (;;) {
        runDirectives();
        if (position_ == tokens_.size()) {
            // A program that only polls may carry on after the script ends; one that waits could
            // never be answered, so the run stops with a last snapshot.
            if (kind == ReadKind::Now) return "";
            snap("END OF KEYS");
            removeState();
            fail(ExitEndOfKeys, (scriptPath_.empty() ? std::string("VELMO_KEYS is not set")
                                                     : scriptPath_ + ": end of the key script") +
                                    ", but the program waits for a key");
        }
        const ScriptToken& token = tokens_[position_];
        // An idle token answers one read with no key. A timed read advances the clock by its full
        // time without sleeping; a read until a key goes on to the next token.
        if (token.kind == ScriptToken::Kind::Idle) {
            ++position_;
            if (kind == ReadKind::Now) return "";
            if (kind == ReadKind::UpTo) {
                advanceClock(milliseconds);
                return "";
            }
            continue;  // a read until a key lets the moment pass
        }
        // A key not marked as typed ahead stays in place when the keyboard is merely polled, and
        // goes to the next read that waits.
        if (kind == ReadKind::Now && !token.typedAhead) return "";
        ++position_;
        return token.key;
    }
}

void HeadlessTerminal::finish(const char* snapshotName) {
    if (finished_) return;
    // Set before the snapshot, so that the closing snapshot is attempted only once.
    finished_ = true;
    snap(snapshotName);
}

void HeadlessTerminal::handOver() {
    // Checked here as well as in finish, whose own return would not stop the state handling below.
    // Without it, a shutdown following a handOver would delete the state just saved for the next
    // program.
    if (finished_) return;
    finish("EXIT");
    saveState();
}

void HeadlessTerminal::shutdown() {
    if (finished_) return;
    finish("EXIT");
    // The chain ends here, so the next run starts the script from its beginning.
    removeState();
}

}  // namespace velmo
