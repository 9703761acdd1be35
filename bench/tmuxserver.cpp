// The benchmarks' tmux server.
#include "bench/tmuxserver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace velmo::bench {

// Drives a private tmux server through shell commands: the constructor starts it on a socket named
// after the process id, later calls reach it by that name, and the destructor ends it.
bool haveTmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

TmuxServer::TmuxServer() : socket_("velmo-bench-" + std::to_string(getpid())) {
    // The idle session keeps the server up between jobs, since tmux by default exits once no
    // session is left.
    run("-f /dev/null new-session -d -s idle -x 80 -y 25 'sleep 100000' \\; "
        "set-option -g default-terminal tmux-256color \\; set-option -g status off");
}

TmuxServer::~TmuxServer() {
    run("kill-server");
}

int TmuxServer::run(const std::string& arguments) {
    const std::string command = "tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1";
    // Nonzero when tmux fails, as for has-session once the session has ended.
    return std::system(command.c_str());
}

std::string TmuxServer::capture(const std::string& session, bool withColours) {
    const std::string command = "tmux -L " + socket_ + " capture-pane -p " +
                                (withColours ? "-e " : "") + "-t " + session + " 2>/dev/null";
    std::string shown;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char block[4096];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
            shown.append(block, got);
        pclose(pipe);
    }
    return shown;
}

}  // namespace velmo::bench
