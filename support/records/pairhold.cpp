// The holds of this process, their notes, and their passing on to the next program through the
// variable VELMO_HELD ("PROGRAM;FD:PATH;FD:PATH..."), which only the programs set.
#include "support/records/pairhold.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "support/files/filesystem.h"
#include "support/files/wholefile.h"
#include "support/records/datafile.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

constexpr const char* HeldVariable = "VELMO_HELD";
// How long the holder waits for writes in flight to end before it takes a pair.
constexpr std::chrono::milliseconds MaxWaitForWriters{2000};

struct Holds {
    std::string owner;  // the program that took them
    std::vector<std::unique_ptr<DataFile>> files;
    std::map<std::string, std::string> notes;  // the note written for each, by data file path
    bool passOn = false;
    bool takenHere = false;  // this process took or took over its holds itself
};

std::string notePath(const std::string& dataPath) {
    return dataPath.substr(0, dataPath.size() - 4) + ".HLD";
}

// The pair's name without its folder (THMASTER).
std::string nameOf(const std::string& base) {
    return base.substr(base.rfind('/') + 1);
}

HoldWaitWatch& holdWaitWatch() {
    static HoldWaitWatch watch;
    return watch;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The holds passed on by the program that started this one: a descriptor counts only when it
// is still open on the file it names and its hold is still this process's.
void adopt(Holds& holds) {
    const char* value = std::getenv(HeldVariable);
    if (!value) return;
    const std::string text = value;
    ::unsetenv(HeldVariable);
    size_t at = text.find(';');
    holds.owner = text.substr(0, at);
    while (at != std::string::npos) {
        const size_t next = text.find(';', at + 1);
        const std::string entry =
            text.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        at = next;
        const size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        const int fd = std::atoi(entry.substr(0, colon).c_str());
        const std::string path = entry.substr(colon + 1);
        struct stat opened {};
        struct stat named {};
        if (fd <= 2 || ::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0 ||
            !sameFile(opened, named))
            continue;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        auto file = std::make_unique<DataFile>();
        file->adopt(OwnedFd(fd), path);
        if (!file->tryHold(true)) continue;
        readWholeFile(notePath(path), holds.notes[path]);
        holds.files.push_back(std::move(file));
    }
}

Holds& holds() {
    static Holds instance = [] {
        Holds made;
        adopt(made);
        return made;
    }();
    return instance;
}

DataFile* heldFile(const std::string& dataPath) {
    for (auto& file : holds().files) {
        if (file->path() == dataPath && file->stillNamed()) return file.get();
    }
    return nullptr;
}

// The exclusive hold, once the writes in flight have ended.
bool holdExclusive(DataFile& file) {
    const auto until = std::chrono::steady_clock::now() + MaxWaitForWriters;
    while (!file.tryHold(true)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Removes the note of a pair this process held, unless another holder has written its own since
// (the name may lead to a replacement that another station holds now).
void removeOwnNote(const std::string& dataPath) {
    Holds& all = holds();
    std::string note;
    if (readWholeFile(notePath(dataPath), note) == 0 && note == all.notes[dataPath])
        fileSystem().unlink(notePath(dataPath));
    all.notes.erase(dataPath);
}

// Releases the hold of one pair and removes its note.
void releasePair(const std::string& dataPath) {
    auto& files = holds().files;
    for (auto file = files.begin(); file != files.end(); ++file) {
        if ((*file)->path() != dataPath) continue;
        removeOwnNote(dataPath);
        files.erase(file);
        return;
    }
}

}  // namespace

bool holdPair(const std::string& base, const std::string& program, const std::string& note,
              std::string& heldBy) {
    Holds& all = holds();
    const std::string dataPath = base + ".DAT";
    // A hold for a scope (no program) passes on nothing and changes no owner.
    if (!program.empty()) {
        all.owner = program;
        all.takenHere = true;
    }
    if (heldFile(dataPath)) return true;
    if (!fileSystem().exists(dataPath)) return true;
    auto file = std::make_unique<DataFile>();
    file->open(dataPath);
    if (!file->writable()) return true;  // nobody writes it from here either
    if (!holdExclusive(*file)) {
        heldBy = holderOf(base);
        return false;
    }
    all.notes[dataPath] = note + "\n";
    // The note names the holder only while the hold stands, and no crash outlives the hold: it
    // need not be durable.
    writeWholeFile(notePath(dataPath), all.notes[dataPath], false);
    all.files.push_back(std::move(file));
    return true;
}

void releaseHeldPairs() {
    Holds& all = holds();
    for (auto& file : all.files) {
        removeOwnNote(file->path());
        file->close();
    }
    all.files.clear();
    all.passOn = false;
    ::unsetenv(HeldVariable);
}

void followMovedPair(const std::string& from, const std::string& to) {
    Holds& all = holds();
    const std::string fromData = from + ".DAT", toData = to + ".DAT";
    bool moved = false;
    for (auto file = all.files.begin(); file != all.files.end();) {
        if ((*file)->path() == toData && !(*file)->stillNamed()) {
            (*file)->close();
            file = all.files.erase(file);
            continue;
        }
        if ((*file)->path() == fromData && !(*file)->stillNamed()) {
            // A second descriptor on the same open file keeps its lock while the first closes.
            const int fd = ::fcntl((*file)->descriptor(), F_DUPFD_CLOEXEC, 3);
            if (fd >= 0) {
                (*file)->adopt(OwnedFd(fd), toData);
                fileSystem().rename(notePath(fromData), notePath(toData));
                moved = true;
            }
        }
        ++file;
    }
    if (moved) {
        all.notes[toData] = all.notes[fromData];
        all.notes.erase(fromData);
    }
}

void passHeldPairsOn() {
    holds().passOn = true;
}

void handHeldPairsTo(const std::string& nextProgram) {
    Holds& all = holds();
    const bool goOn = all.passOn || (!all.takenHere && nextProgram == all.owner);
    if (!goOn || all.files.empty()) {
        releaseHeldPairs();
        return;
    }
    std::string value = all.owner;
    for (auto& file : all.files) {
        ::fcntl(file->descriptor(), F_SETFD, 0);
        value += ";" + std::to_string(file->descriptor()) + ":" + file->path();
    }
    ::setenv(HeldVariable, value.c_str(), 1);
}

bool holdsPairOf(int fd) {
    Holds& all = holds();
    if (all.files.empty()) return false;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return false;
    for (auto& file : all.files) {
        struct stat held {};
        if (::fstat(file->descriptor(), &held) == 0 && sameFile(held, opened)) return true;
    }
    return false;
}

ScopedPairHold::ScopedPairHold(const std::string& base, const std::string& note) : base_(base) {
    if (heldFile(base + ".DAT")) return;
    std::string heldBy;
    if (!holdPair(base, {}, note, heldBy)) throwHeld(base);
    taken_ = heldFile(base + ".DAT") != nullptr;
}

ScopedPairHold::~ScopedPairHold() {
    if (taken_) releasePair(base_ + ".DAT");
}

void throwHeld(const std::string& base) {
    throw RecordError(
        HeldFileError, 0,
        nameOf(base) + " is held by " + holderOf(base) + "; try again when that run has finished");
}

void watchHoldWaits(HoldWaitWatch watch) {
    holdWaitWatch() = std::move(watch);
}

HoldWait::HoldWait(const std::string& base)
    : base_(base), until_(std::chrono::steady_clock::now() + MaxHoldWait) {}

HoldWait::~HoldWait() {
    if (begun_ && holdWaitWatch().ends) holdWaitWatch().ends();
}

void HoldWait::pause() {
    const HoldWaitWatch& watch = holdWaitWatch();
    if (!begun_) {
        begun_ = true;
        if (watch.begins) watch.begins(nameOf(base_), holderOf(base_));
    }
    if (std::chrono::steady_clock::now() >= until_) throwHeld(base_);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (watch.goesOn) watch.goesOn();
}

std::string holderOf(const std::string& base) {
    std::string note;
    if (readWholeFile(notePath(base + ".DAT"), note) != 0 || note.empty()) return "another station";
    while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
    return note;
}

}  // namespace velmo
