// Runs a part of a test, or a program of bin/, as a child process with its own environment, so
// that the process-wide console and clock start afresh and exit statuses can be checked.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace velmo {

using Environment = std::map<std::string, std::string>;

struct ChildResult {
    int status = -1;     // exit status, or 128 + signal
    std::string output;  // what the child wrote to its output
    std::string errors;  // what it wrote to its error output
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Starts a child whose output and error output go to files in folder; returns its pid.
inline pid_t startChild(const std::string& folder, const std::string& tag,
                        const Environment& environment, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const int out =
        ::open((folder + "/" + tag + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err =
        ::open((folder + "/" + tag + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int status = body();
    std::fflush(nullptr);
    _exit(status);
}

inline ChildResult finishChild(const std::string& folder, const std::string& tag, pid_t pid) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    ChildResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.output = readWholeFile(folder + "/" + tag + ".out");
    result.errors = readWholeFile(folder + "/" + tag + ".err");
    return result;
}

inline ChildResult runChild(const std::string& folder, const Environment& environment,
                            const std::function<int()>& body) {
    return finishChild(folder, "child", startChild(folder, "child", environment, body));
}

// Runs a program of bin/ by name.
inline ChildResult runProgram(const std::string& folder, const std::string& program,
                              const Environment& environment) {
    const std::string path = std::string(VELMO_BIN_DIR) + "/" + program;
    return runChild(folder, environment, [&] {
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        std::perror(path.c_str());
        return 127;
    });
}

}  // namespace velmo
