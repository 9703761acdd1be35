// A tmux server of a benchmark's own (a socket named after the process): jobs run in sessions
// of 80 x 25 and their panes are read back.
#pragma once

#include <string>

namespace velmo::bench {

bool haveTmux();
std::string shellQuoted(const std::string& text);

class TmuxServer {
  public:
    TmuxServer();
    ~TmuxServer();
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // A tmux command (its arguments after the socket); its exit status.
    int run(const std::string& arguments);
    // What the session's pane shows, as text, or with the sequences of its colours.
    std::string capture(const std::string& session, bool withColours = false);

  private:
    std::string socket_;
};

}  // namespace velmo::bench
