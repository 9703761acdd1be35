// The process's console: the screen model and the back-end chosen by VELMO_TERMINAL.
#include "support/terminal/console.h"

#include <cstdlib>
#include <string_view>

#include "support/terminal/backend.h"
#include "support/terminal/curses.h"
#include "support/terminal/headless.h"

namespace velmo {

// Gives the process one console, which passes key reads, sounds and drawing on to a back-end
// chosen once, at first use. The console owns the screen model and the bell count, and the
// back-end keeps a reference to it. Only the reads that may wait run the hook first.
std::string extendedKey(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

void TerminalBackend::setBells(int bells) {
    console_.bells_ = bells;
}

Console& Console::get() {
    static Console console;
    return console;
}

Console::Console() {
    const char* kind = std::getenv("VELMO_TERMINAL");
    if (kind != nullptr && std::string_view(kind) == "headless") {
        // The console's members are already initialised here, so a back-end may set the bell count
        // while it is being made.
        backend_ = std::make_unique<HeadlessTerminal>(*this);
    } else {
        backend_ = std::make_unique<CursesTerminal>(*this);
    }
}

// A program that returns from main without saying goodbye still ends like one that did.
Console::~Console() {
    // The screen model still exists at this point; the ncurses back-end draws it once more when it
    // shuts down.
    backend_->shutdown();
}

std::string Console::readKeyNow() {
    return backend_->read(ReadKind::Now, 0);
}

std::string Console::readKey() {
    if (beforeWaiting_) beforeWaiting_();
    return backend_->read(ReadKind::UntilKey, 0);
}

std::string Console::readKeyFor(int milliseconds) {
    if (beforeWaiting_) beforeWaiting_();
    return backend_->read(ReadKind::UpTo, milliseconds < 0 ? 0 : milliseconds);
}

void Console::bell() {
    ++bells_;
    backend_->bell();
}

void Console::tone(int hertz, int milliseconds) {
    backend_->tone(hertz, milliseconds);
}

void Console::refresh() {
    backend_->show();
}

void Console::handOver() {
    backend_->handOver();
}

void Console::shutdown() {
    backend_->shutdown();
}

}  // namespace velmo
