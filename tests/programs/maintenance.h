// HXEHOUR's exits in this process, as the engine will call them: the program started on a
// scenario's data folder with the clock fixed, the files opened, the screen loaded; helpers
// that do what the command loop does to the maintained file; keys named as key scripts name them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "entry/definitions/screens.h"
#include "frame/startup.h"
#include "programs/hxehour/timehistoryexits.h"
#include "support/records/recordservice.h"
#include "support/terminal/keyscript.h"
#include "tests/kit/scenario.h"

namespace velmo {

inline Program startedProgram(const HandOverArea& area, const std::string& clock) {
    setenv("VELMO_TERMINAL", "headless", 1);
    setenv("VELMO_CLOCK", clock.c_str(), 1);
    unsetenv("VELMO_KEYS");
    unsetenv("VELMO_SNAPSHOTS");
    unsetenv("VELMO_HANDOVER");
    Program program(area, "");
    runStartUp(program);
    return program;
}

// Keys by the names of key scripts; any other word types its characters.
inline std::vector<std::string> keys(const std::vector<std::string>& words) {
    std::vector<std::string> list;
    for (const std::string& word : words) {
        if (std::string key = namedKey(word); !key.empty())
            list.push_back(key);
        else
            for (char c : word) list.push_back(std::string(1, c));
    }
    return list;
}

struct Maintenance {
    Program program;
    TimeHistoryExits exits;
    Engine engine;

    // With `opened` false the files are opened by open(); a failure there is the test's to
    // handle, as the error trap does by closing them.
    explicit Maintenance(const Scenario& scenario, bool opened = true)
        : program(startedProgram(scenario.menuArea(), "1987-12-21T09:30:00")),
          exits(program),
          engine(program, exits, timeHistoryScreen()) {
        if (opened) open();
    }
    void open() {
        exits.AppStart(engine);
        exits.OpenFiles(engine);
        engine.LoadScreen();
    }
    ~Maintenance() { close(); }
    void close() {
        if (closed_) return;
        closed_ = true;
        exits.CloseFiles(engine);
    }

    // The fields as one record (57 characters: the nine fields back to back).
    void show(const std::string& record) { engine.table.setRecordImage(record); }
    std::string shown() const { return engine.table.RecordImage(); }

    int16_t add(const std::string& record) {
        show(record);
        return exits.AccessRecordFile(engine, op::Add);
    }
    // Finds the record of a key as a search step does, and offers it as the candidate.
    int16_t find(const std::string& key) {
        show(key);
        const int16_t status = exits.AccessRecordFile(engine, op::Find);
        if (status == 0) exits.CandidateFound(engine);
        return status;
    }
    // Changes the shown record: the change begins, field `field` takes `value`, the record is
    // rewritten.
    int16_t change(int field, const std::string& value) {
        exits.BeforeChange(engine);
        engine.table.FieldValues[field] = value;
        return exits.AccessRecordFile(engine, op::Rewrite);
    }
    int16_t remove() { return exits.AccessRecordFile(engine, op::Delete); }

  private:
    bool closed_ = false;
};

}  // namespace velmo
