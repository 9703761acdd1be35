// Holding file pairs against every other writer while a program replaces or deletes them (the
// posting puts a new master in place of the old one and empties the interface file). The hold
// is an open-file-description lock on a byte of NAME.DAT beside the pair's lock: the holder
// takes it exclusive for its whole run, and every write of another process takes it shared for
// its length, waiting a bounded time. The holder's descriptors stay open across the start of
// the next program, so that a run of several programs (the posting, the copy program and the
// posting again) holds the pairs throughout; the note NAME.HLD says who holds a pair.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace velmo {

// How long a write waits for a pair that another process holds before it gives up.
constexpr std::chrono::milliseconds MaxHoldWait{5000};

// The program's own error number for a pair held by another station's run.
constexpr int HeldFileError = 249;

// Holds the pair `base` (path without extension) for the program of this process (the one to
// which the hold may be passed back); `note` says who holds it to the others ("a posting on
// station 001"). True when held: taken now, held
// already, or passed on by the program that started this one. False when another process holds it;
// `heldBy` is then the note of that holder. A pair whose data file does not exist is not held
// (true).
bool holdPair(const std::string& base, const std::string& program, const std::string& note,
              std::string& heldBy);

// Releases every hold of this process and removes their notes.
void releaseHeldPairs();

// After this process moved the held pair `from` over the pair `to` (paths without extension):
// the hold goes on under the name `to`, and the hold of the pair that was replaced ends. Held
// throughout, so that no other process can take the moved pair in between.
void followMovedPair(const std::string& from, const std::string& to);

// Asks that the holds go on to the next program this one starts (the posting's hand-over to
// the copy program). A program that took no hold itself passes on those it was given only to
// the program that took them.
void passHeldPairsOn();

// Called just before the next program is started in place of this one: the holds that do not
// go on to it are released; those that do stay open for it.
void handHeldPairsTo(const std::string& nextProgram);

// True when this process holds the pair whose data file is open on fd (its own writes go
// ahead).
bool holdsPairOf(int fd);

// The note of the process holding the pair `base`, or a plain description when there is none.
std::string holderOf(const std::string& base);

// Throws error 249 for the pair `base`, naming its holder.
[[noreturn]] void throwHeld(const std::string& base);

// What a program shows while a write of it waits for a pair that another process holds:
// `begins` once the write has to wait, with the pair's name and its holder's note, `goesOn`
// again and again while it waits, `ends` when it waits no more (the pair held at last, or error
// 249). None of them may use the record service or throw.
struct HoldWaitWatch {
    std::function<void(const std::string& name, const std::string& holder)> begins;
    std::function<void()> goesOn;
    std::function<void()> ends;
};
void watchHoldWaits(HoldWaitWatch watch);

// One write's wait for a pair that another process holds: the watch is told of it, and a wait
// longer than MaxHoldWait ends with error 249, naming the holder.
class HoldWait {
  public:
    explicit HoldWait(const std::string& base);
    ~HoldWait();
    HoldWait(const HoldWait&) = delete;
    HoldWait& operator=(const HoldWait&) = delete;

    // Waits a moment for the holder.
    void pause();

  private:
    std::string base_;
    std::chrono::steady_clock::time_point until_;
    bool begun_ = false;
};

// Holds one pair for the length of a scope (a rebuild of its index), unless this process holds
// it already; error 249 when another process holds it.
class ScopedPairHold {
  public:
    ScopedPairHold(const std::string& base, const std::string& note);
    ~ScopedPairHold();
    ScopedPairHold(const ScopedPairHold&) = delete;
    ScopedPairHold& operator=(const ScopedPairHold&) = delete;

  private:
    std::string base_;
    bool taken_ = false;
};

}  // namespace velmo
