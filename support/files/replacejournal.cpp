// The replacement journal: text lines "MOVE FROM TO" and "DELETE NAME", closed by "END".
#include "support/files/replacejournal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <sstream>

#include "support/files/filesystem.h"
#include "support/files/ownedfd.h"
#include "support/files/wholefile.h"

namespace velmo {

namespace {

const char* const PairExtensions[] = {".DAT", ".IDX"};

std::string journalPath(const std::string& dataPath) {
    return dataPath + ReplaceJournalName;
}
std::string pendingJournalPath(const std::string& dataPath) {
    return journalPath(dataPath) + ".new";
}

// A base name of the data folder: one to eight letters or digits, so that a journal can never
// name a file outside the folder.
bool isBaseName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c)) return false;
    }
    return true;
}

// True while the open file still has a name: a journal whose steps are made is unlinked.
bool stillLinked(int fd) {
    struct stat state {};
    return ::fstat(fd, &state) == 0 && state.st_nlink > 0;
}

// Moving is repeatable: a source that is gone was moved before.
void carryOut(const std::string& dataPath, const ReplaceStep& step) {
    for (const char* extension : PairExtensions) {
        const std::string from = dataPath + step.from + extension;
        if (step.kind == ReplaceStep::Kind::DeletePair) {
            fileSystem().unlink(from);
        } else if (fileSystem().exists(from)) {
            fileSystem().rename(from, dataPath + step.to + extension);
        }
    }
}

// A journal being written that was never put in place belongs to a process that died before
// any of its steps began (a live writer holds its lock).
void removeDeadPendingJournal(const std::string& dataPath) {
    const std::string pending = pendingJournalPath(dataPath);
    const OwnedFd fd(fileSystem().open(pending, O_RDWR));
    if (!fd.isOpen()) return;
    if (fileSystem().lock(fd.get(), 0, true, false) == 0 && stillLinked(fd.get()))
        fileSystem().unlink(pending);
}

void carryOutAll(const std::string& dataPath, const std::vector<ReplaceStep>& steps) {
    for (const ReplaceStep& step : steps) carryOut(dataPath, step);
    fileSystem().syncDirectory(journalPath(dataPath));
    fileSystem().unlink(journalPath(dataPath));
    fileSystem().syncDirectory(journalPath(dataPath));
}

// The journal being written, locked: one replacement of the folder at a time is written, and a
// second waits for the first to have put its journal in place. A journal being written whose
// writer died before putting it in place is taken over (none of its steps began).
OwnedFd takePendingJournal(const std::string& dataPath) {
    const std::string pending = pendingJournalPath(dataPath);
    for (;;) {
        OwnedFd fd(fileSystem().open(pending, O_RDWR | O_CREAT | O_NOFOLLOW, 0666));
        if (!fd.isOpen()) return fd;
        if (fileSystem().lock(fd.get(), 0, true, true) < 0) return OwnedFd();
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd.get(), &opened) == 0 && ::stat(pending.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
            fileSystem().ftruncate(fd.get(), 0) == 0)
            return fd;
        // Put in place or removed by its writer meanwhile: the name is free again.
    }
}

}  // namespace

std::string journalText(const std::vector<ReplaceStep>& steps) {
    std::string text;
    for (const ReplaceStep& step : steps) {
        if (step.kind == ReplaceStep::Kind::MovePair)
            text += "MOVE " + step.from + " " + step.to + "\n";
        else
            text += "DELETE " + step.from + "\n";
    }
    return text + "END\n";
}

bool parseJournal(const std::string& text, std::vector<ReplaceStep>& steps) {
    steps.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string verb, from, to, rest;
        words >> verb >> from >> to >> rest;
        if (verb == "END") return from.empty() && !std::getline(lines, line);
        if (verb == "MOVE" && isBaseName(from) && isBaseName(to) && rest.empty())
            steps.push_back({ReplaceStep::Kind::MovePair, from, to});
        else if (verb == "DELETE" && isBaseName(from) && to.empty())
            steps.push_back({ReplaceStep::Kind::DeletePair, from, {}});
        else
            return false;
    }
    return false;
}

std::string busyJournal(const std::string& dataPath, const std::vector<ReplaceStep>& steps) {
    for (const ReplaceStep& step : steps) {
        for (const std::string& name : {step.from, step.to}) {
            if (name.empty()) continue;
            const std::string journal = name + ".IDX-journal";
            const OwnedFd fd(fileSystem().open(dataPath + journal, O_RDONLY));
            if (fd.isOpen() && fileSystem().size(fd.get()) != 0) return journal;
        }
    }
    return {};
}

int replaceFiles(const std::string& dataPath, const std::vector<ReplaceStep>& steps) {
    // The journal is locked from its creation until its steps are made, so that an opener that
    // finds it meanwhile waits for them instead of making them a second time.
    const std::string pending = pendingJournalPath(dataPath);
    const OwnedFd fd = takePendingJournal(dataPath);
    if (!fd.isOpen()) return errno;
    auto fail = [&](bool placed) {
        const int failure = errno;
        fileSystem().unlink(placed ? journalPath(dataPath) : pending);
        return failure;
    };
    // The journal of a replacement before this one is finished first: a journal in place is
    // never written over.
    if (!finishReplacement(dataPath)) {
        errno = EIO;
        return fail(false);
    }
    const std::string text = journalText(steps);
    if (fileSystem().write(fd.get(), text.data(), text.size()) !=
        static_cast<ssize_t>(text.size())) {
        if (errno == 0) errno = ENOSPC;
        return fail(false);
    }
    if (fileSystem().fsync(fd.get()) < 0) return fail(false);
    if (fileSystem().rename(pending, journalPath(dataPath)) < 0) return fail(false);
    if (fileSystem().syncDirectory(pending) < 0) return fail(true);
    carryOutAll(dataPath, steps);
    return 0;
}

bool finishReplacement(const std::string& dataPath) {
    const std::string path = journalPath(dataPath);
    if (!fileSystem().exists(path)) {
        removeDeadPendingJournal(dataPath);
        return true;
    }
    const OwnedFd fd(fileSystem().open(path, O_RDWR));
    if (!fd.isOpen()) return errno == ENOENT;
    // Whoever holds the lock is making the steps; once it lets go they are made, or it died and
    // they are ours to make.
    const bool locked = fileSystem().lock(fd.get(), 0, true, true) == 0;
    bool done = locked;
    if (locked && stillLinked(fd.get())) {
        std::string text;
        std::vector<ReplaceStep> steps;
        done = readWholeFile(path, text) == 0 && parseJournal(text, steps);
        if (done) carryOutAll(dataPath, steps);
    }
    return done;
}

}  // namespace velmo
