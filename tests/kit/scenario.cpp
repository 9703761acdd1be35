// The scenario runner of the tests.
#include "tests/kit/scenario.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/kit/await.h"

// Runs programs as child processes and gathers what they leave in files, so that a test can
// compare exit status, output and screens. A scenario turns its folder, clock and added variables
// into an environment, a started program merges that over the test's own, and the result is read
// from temporary files once the child has ended. Hand-over area and keys must be written before a
// run, since they reach the child only as file paths. The waiting helpers poll files that other
// processes write.
extern char** environ;

namespace velmo {

// A file that cannot be opened gives an empty string, which lets the waiting helpers poll a file
// before it exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so a child started next finds the
    // text written out.
    std::ofstream(path, std::ios::binary) << text;
}

bool awaitFile(const std::string& path) {
    return eventually([&] { return ::access(path.c_str(), F_OK) == 0; });
}

bool awaitText(const std::string& path, const std::string& text) {
    return eventually([&] { return readFile(path).find(text) != std::string::npos; });
}

std::string awaitLine(const std::string& path) {
    std::string text;
    eventually([&] {
        text = readFile(path);
        // The closing line end shows that the writer has finished the line; without this test a
        // poll could return half of it.
        return !text.empty() && text.back() == '\n';
    });
    return text;
}

void expectGolden(const std::string& actual, const std::string& goldenPath) {
    const std::string path = std::string(VELMO_TEST_DIR) + "/" + goldenPath;
    const char* update = std::getenv("VELMO_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the golden file, and then nothing is compared.
    if (update && std::string(update) == "1") {
        writeFile(path, actual);
        return;
    }
    const std::string expected = readFile(path);
    if (expected == actual) return;
    std::string actualName = temporaryPattern("velmo-actual");
    ::close(::mkstemp(actualName.data()));
    writeFile(actualName, actual);
    // The golden file comes first, so lines marked - are expected and lines marked + are what the
    // test produced.
    const RunResult diff = runExecutable("/usr/bin/diff", {"-u", path, actualName}, {});
    ::unlink(actualName.c_str());
    ADD_FAILURE() << "differs from " << goldenPath << ":\n" << diff.out;
}

StartedProgram::StartedProgram(const std::string& path, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment)
    : outName_(temporaryPattern("velmo-out")), errName_(temporaryPattern("velmo-err")) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Splitting at the first equals sign keeps later ones in the value: A=b=c gives A the
        // value b=c.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Applied after the inherited variables, so a given value replaces one of the same name.
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> lines;
    for (const auto& [name, value] : variables) lines.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once all the strings are in place, because a growing vector would
    // move them. Both arrays must end in a null pointer and outlive the spawn call.
    for (auto& line : lines) envp.push_back(line.data());
    envp.push_back(nullptr);

    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // mkstemp fills in the name in place, so the member then holds the real path. Output goes to
    // files rather than pipes, so a child with much to say never blocks waiting for a reader.
    const int out = ::mkstemp(outName_.data());
    const int err = ::mkstemp(errName_.data());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    if (posix_spawn(&child_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        child_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out);
    ::close(err);
}

StartedProgram::~StartedProgram() {
    // Waits for the child rather than killing it, so a test must bring its program to an end
    // before this object goes.
    finish();
    ::unlink(outName_.c_str());
    ::unlink(errName_.c_str());
}

RunResult StartedProgram::finish() {
    RunResult result;
    if (child_ > 0 && !finished_) {
        int status = 0;
        ::waitpid(child_, &status, 0);
        // An exit with 3 gives 3; a death by signal 9 gives 128 + 9 = 137. A child that never
        // started keeps the status -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Keeps a second call, such as the destructor's, from waiting again for a child already
    // reaped; that call reads the files anew but leaves the status at -1.
    finished_ = true;
    result.out = readFile(outName_);
    result.err = readFile(errName_);
    return result;
}

RunResult runExecutable(const std::string& path, const std::vector<std::string>& arguments,
                        const std::map<std::string, std::string>& environment) {
    return StartedProgram(path, arguments, environment).finish();
}

RunResult velmoData(const std::vector<std::string>& arguments) {
    return runExecutable(std::string(VELMO_BIN_DIR) + "/velmo-data", arguments, {});
}

std::string velmoDataOutput(const std::vector<std::string>& arguments) {
    const RunResult result = velmoData(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

Scenario::Scenario() {
    ::mkdir(dataPath().c_str(), 0775);
}

HandOverArea Scenario::menuArea() const {
    HandOverArea area;
    area.StartCode = "MENU";
    area.MenuProgram = "VELMENU";
    area.DataPath = dataPath();
    area.HistoryInstalled = 1;
    area.BillingInstalled = 1;
    area.CursorStartLine = 6;
    area.CursorStopLine = 7;
    area.PrinterErrorText = "Printer error.  Press <Enter> to go on or <Esc> to stop printing.";
    area.PageEjectText = "\f";
    std::string& block = area.ParamBlock;
    block[0] = 0;
    block.replace(1, 3, "001");
    const int colours[][2] = {{62, 15}, {63, 1},  {66, 9}, {67, 7},  {68, 0}, {69, 14},
                              {70, 1},  {71, 15}, {72, 0}, {73, 11}, {74, 0}};
    // Positions in the table count from 1 and the block from 0: the pair 62, 15 puts the byte 15
    // at offset 61.
    for (const auto& [position, code] : colours) block[position - 1] = static_cast<char>(code);
    block[105] = 0;
    // The name is padded to exactly 30 characters, so the replacement leaves the block's length
    // and later offsets unchanged.
    block.replace(129, 30, "Harbour Lane Advertising Ltd. ");
    block[160] = '1';
    return area;
}

void Scenario::writeHandOver(const HandOverArea& area) const {
    saveHandOver(area, handOverPath());
}
HandOverArea Scenario::readHandOver() const {
    return loadHandOver(handOverPath());
}

void Scenario::setKeys(const std::string& script) const {
    writeFile(dir_.path() + "/keys", script);
}

void Scenario::joinAsStation(const Scenario& first, const std::string& station,
                             const std::string& startCode) {
    HandOverArea area = menuArea();
    area.StartCode = startCode;
    area.DataPath = first.dataPath();
    // The station must have three characters, as 001 has, or everything behind it in the block
    // would shift.
    area.ParamBlock.replace(1, 3, station);
    writeHandOver(area);
    setEnvironment("VELMO_SYNC", first.folder());
}

RunResult Scenario::run(const std::string& program, const std::vector<std::string>& arguments,
                        bool chain) const {
    std::map<std::string, std::string> environment = extra_;
    environment["VELMO_HANDOVER"] = handOverPath();
    environment["VELMO_TERMINAL"] = "headless";
    environment["VELMO_KEYS"] = dir_.path() + "/keys";
    environment["VELMO_SNAPSHOTS"] = dir_.path() + "/snapshots";
    // emplace leaves an existing entry alone, so the sync folder set by joinAsStation wins; the
    // variables assigned with [] override whatever the test set.
    environment.emplace("VELMO_SYNC", dir_.path());  // unless stations share another
    environment["VELMO_CLOCK"] = clock_;
    environment.emplace("VELMO_PRINTER", dir_.path() + "/printer");  // unless the test names one
    if (!chain) environment["VELMO_CHAIN"] = "stop";
    const std::string path = program.find('/') == std::string::npos
                                 ? std::string(VELMO_BIN_DIR) + "/" + program
                                 : program;
    return runExecutable(path, arguments, environment);
}

std::vector<Step> Scenario::runSteps(const std::string& first,
                                     const std::set<std::string>& chain) const {
    std::vector<Step> steps;
    std::string program = first;
    while (steps.size() < 10) {
        Step step{program, run(program), {}};
        // Notes are gathered after each program has ended and before the next starts, so they show
        // what that step left behind. Directory order is unspecified.
        for (const auto& entry : std::filesystem::directory_iterator(dataPath())) {
            if (entry.path().extension() == ".HLD")
                step.notes.push_back(entry.path().filename().string());
        }
        const std::string said = step.result.out;
        steps.push_back(step);
        const std::string prefix = "next: ";
        if (said.rfind(prefix, 0) != 0) break;
        // For "next: ABC" and a line end, the prefix is 6 long and the line end is at 9, giving
        // the 3 characters ABC.
        program = said.substr(prefix.size(), said.find('\n') - prefix.size());
        if (!chain.count(program)) break;
    }
    return steps;
}

std::vector<std::string> Scenario::snapshotNames() const {
    std::vector<std::string> names;
    std::istringstream in(readFile(dir_.path() + "/snapshots"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) names.push_back(line.substr(4));
    }
    return names;
}

std::string Scenario::snapshot(const std::string& name) const {
    std::istringstream in(readFile(dir_.path() + "/snapshots"));
    std::string line, found;
    while (std::getline(in, line)) {
        if (line != "=== " + name) continue;
        found.clear();
        // Takes 25 screen rows and the cursor line. A later snapshot of the same name replaces an
        // earlier one, and an unknown name gives an empty string.
        for (int row = 0; row < 26 && std::getline(in, line); ++row) found += line + "\n";
    }
    return found;
}

}  // namespace velmo
