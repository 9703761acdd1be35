// The terminal's settings while a program draws on it, and their restore on every way out of the
// process: the normal end, exit, a fatal signal and a stop (Ctrl-Z). The settings found at the
// start are saved, and the sequence that gives the terminal back (attributes off, cursor shown,
// out of the alternate screen) is made ready beforehand, so that a signal handler restores both
// with tcsetattr and write alone, both safe in a handler, before the signal takes its course;
// nothing there allocates, locks or asks the terminal library, which may be what failed.
// Resizes and the continuation after a stop are told through a descriptor that a wait can watch.
#pragma once

#include <string_view>

namespace velmo::terminalsession {

// Saves the settings of the terminal on standard input and gives it the program's: keys one by
// one as they come, no echo, Enter as a carriage return, eight-bit characters, the interrupt
// keys still signals. Sends enter, and again after a stop; leave is sent on every way out.
// False when the settings cannot be read (no terminal).
bool begin(std::string_view enter, std::string_view leave);
// Another sequence to leave by (it names the terminal's last row, which a resize moves).
void setLeave(std::string_view leave);
// Sends leave instead of the prepared one, gives the terminal its saved settings back and ends
// the session; the restorers then do nothing. Once; later calls do nothing.
void end(std::string_view leave);
bool active();

// Becomes readable when the terminal was resized or the program continued after a stop.
int wakeDescriptor();
// What happened since the last call (and empties the descriptor).
struct Wakes {
    bool resized = false;
    bool continued = false;  // the terminal shows something else now
};
Wakes takeWakes();

}  // namespace velmo::terminalsession
