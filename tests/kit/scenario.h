// Running the real executables headless for scenario tests: a data folder, a hand-over file,
// a key script and a fixed clock; the program's exit status, output and snapshots afterwards.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/handover.h"
#include "tests/testdir.h"

namespace velmo {

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// A program started with the environment of the test plus the given variables, its output
// and error output going to files of their own; finish() waits for its end.
class StartedProgram {
  public:
    StartedProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Where its error output goes while it runs (a test may await a text there).
    const std::string& errorPath() const { return errName_; }
    RunResult finish();

  private:
    std::string outName_, errName_;
    pid_t child_ = -1;
    bool finished_ = false;
};

// Runs a program with the environment of the test plus the given variables.
RunResult runExecutable(const std::string& path, const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment);

// Runs bin/velmo-data.
RunResult velmoData(const std::vector<std::string>& arguments);
// Runs bin/velmo-data, expects it to succeed, and gives its output.
std::string velmoDataOutput(const std::vector<std::string>& arguments);

// One program of a chain run one program a process (VELMO_CHAIN=stop), and the hold notes
// (NAME.HLD) that the data folder holds once it has ended.
struct Step {
    std::string program;
    RunResult result;
    std::vector<std::string> notes;
};

class Scenario {
  public:
    Scenario();

    const std::string& folder() const { return dir_.path(); }
    // The data folder (with its trailing slash), inside the scenario's folder.
    std::string dataPath() const { return dir_.path() + "/data/"; }
    std::string handOverPath() const { return dir_.path() + "/HANDOVER.001"; }

    // A hand-over area as the menu fills it for station 001 on the data folder.
    HandOverArea menuArea() const;
    void writeHandOver(const HandOverArea& area) const;
    HandOverArea readHandOver() const;

    void setKeys(const std::string& script) const;
    // Makes this scenario another station, number `station`, on the data folder of `first`,
    // meeting it in the sync folder of `first`; its hand-over is the menu's with `startCode`.
    void joinAsStation(const Scenario& first, const std::string& station,
                       const std::string& startCode = "MENU");
    void setClock(const std::string& moment) { clock_ = moment; }
    void setEnvironment(const std::string& name, const std::string& value) { extra_[name] = value; }

    // Runs a program of bin/ (or the given path) with the chain stopped after it.
    RunResult run(const std::string& program, const std::vector<std::string>& arguments = {},
                  bool chain = false) const;

    // Runs `first` and then, one a process, each program that the last names next while that
    // is one of `chain` (at most ten steps).
    std::vector<Step> runSteps(const std::string& first, const std::set<std::string>& chain) const;

    // The screen of a snapshot as 25 lines of text joined by line ends, with its cursor line.
    std::string snapshot(const std::string& name) const;
    std::vector<std::string> snapshotNames() const;

  private:
    TestDirectory dir_;
    std::string clock_ = "1987-12-21T09:30:00";
    std::map<std::string, std::string> extra_;
};

// Compares text with a golden file under tests/ (a path relative to it); with
// VELMO_UPDATE_GOLDEN=1 the golden file is written instead. A difference is shown as a diff.
void expectGolden(const std::string& actual, const std::string& goldenPath);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// Waits until another process has made the file: false after two minutes, a bound that no
// loaded machine reaches for a file that comes (a test waits on events, never on time).
bool awaitFile(const std::string& path);
// Waits until the file holds a whole line (the exit status that a shell writes when a program
// ends), and gives its text; what it holds by then after two minutes.
std::string awaitLine(const std::string& path);
// Waits until the file holds the text; false after two minutes.
bool awaitText(const std::string& path, const std::string& text);

}  // namespace velmo
