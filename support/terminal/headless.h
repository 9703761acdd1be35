// The headless terminal: the screen lives only in memory, keys come from the key script of
// VELMO_KEYS, and screens go to VELMO_SNAPSHOTS at the script's snap points.
//
// The script position, the fixed clock's advance and the bell count of the run are kept, when a
// program hands over to the next, in the state file "<VELMO_HANDOVER>.keystate" (beside the
// key script, "<VELMO_KEYS>.keystate", when no hand-over file is named). The next program of the
// chain goes on from there; the file is removed when the chain ends.
#pragma once

#include <string>
#include <vector>

#include "support/terminal/backend.h"
#include "support/terminal/keyscript.h"
#include "support/terminal/screen.h"

namespace velmo {

// Exit statuses of a headless run that cannot go on.
constexpr int ExitScriptError = 2;   // unreadable script, snapshot file or meeting folder
constexpr int ExitEndOfKeys = 3;     // a read that waits found the script exhausted
constexpr int ExitAwaitTimeout = 4;  // an await waited 60 seconds in vain

constexpr int AwaitSeconds = 60;

// A snapshot as it is appended: "=== NAME", 25 rows of 80 characters in UTF-8, the cursor line.
std::string snapshotText(const std::string& name, const Screen& screen, int bells);

// Where the run's state is kept between the programs of a chain ("" when nowhere).
std::string keyStatePath();

class HeadlessTerminal : public TerminalBackend {
  public:
    explicit HeadlessTerminal(Console& console);

    std::string read(ReadKind kind, int milliseconds) override;
    void show() override {}
    void bell() override {}
    void tone(int, int) override {}
    void handOver() override;
    void shutdown() override;

  private:
    void loadState();
    void saveState();
    void removeState() const;
    // Carries out the tick, snap, post and await tokens that stand before the next key or idle.
    void runDirectives();
    void snap(const std::string& name);
    void post(const std::string& name);
    void await(const std::string& name);
    [[noreturn]] void fail(int status, const std::string& message);
    void finish(const char* snapshotName);

    std::string scriptPath_;
    std::string scriptHash_;
    std::vector<ScriptToken> tokens_;
    std::size_t position_ = 0;
    bool finished_ = false;
};

}  // namespace velmo
