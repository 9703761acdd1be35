// The replacement journal: text lines "MOVE FROM TO" and "DELETE NAME", closed by "END".
#include "support/files/replacejournal.h"

#include <cctype>
#include <cerrno>
#include <sstream>

#include "support/files/filesystem.h"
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

void carryOutAll(const std::string& dataPath, const std::vector<ReplaceStep>& steps) {
    for (const ReplaceStep& step : steps) carryOut(dataPath, step);
    fileSystem().syncDirectory(journalPath(dataPath));
    fileSystem().unlink(journalPath(dataPath));
    fileSystem().syncDirectory(journalPath(dataPath));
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

bool pairsBusy(const std::string& dataPath, const std::vector<ReplaceStep>& steps) {
    for (const ReplaceStep& step : steps) {
        if (fileSystem().exists(dataPath + step.from + ".IDX-journal")) return true;
        if (!step.to.empty() && fileSystem().exists(dataPath + step.to + ".IDX-journal"))
            return true;
    }
    return false;
}

int replaceFiles(const std::string& dataPath, const std::vector<ReplaceStep>& steps) {
    const std::string pending = pendingJournalPath(dataPath);
    if (const int failure = writeWholeFile(pending, journalText(steps), true)) {
        fileSystem().unlink(pending);
        return failure;
    }
    if (fileSystem().rename(pending, journalPath(dataPath)) < 0 ||
        fileSystem().syncDirectory(pending) < 0) {
        const int failure = errno;
        fileSystem().unlink(pending);
        fileSystem().unlink(journalPath(dataPath));
        return failure;
    }
    carryOutAll(dataPath, steps);
    return 0;
}

bool finishReplacement(const std::string& dataPath) {
    const std::string path = journalPath(dataPath);
    if (!fileSystem().exists(path)) {
        if (fileSystem().exists(pendingJournalPath(dataPath)))
            fileSystem().unlink(pendingJournalPath(dataPath));
        return true;
    }
    std::string text;
    std::vector<ReplaceStep> steps;
    if (readWholeFile(path, text) != 0 || !parseJournal(text, steps)) return false;
    carryOutAll(dataPath, steps);
    return true;
}

}  // namespace velmo
