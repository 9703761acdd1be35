// A run of the maintenance test program MAINTST on its file TESTMAST, built fresh for every
// run from five records, with the dump and check of the file afterwards.
#pragma once

#include <string>

#include "tests/kit/scenario.h"

namespace velmo {

inline const std::string Golden = "entry/golden/";

// code, number, name, group, amount, status: 40 characters a record.
inline const std::string FiveRecords =
    "0001001Harbour Lane        NORT   12.50B\n"
    "0001002Quay Street         SOUT    7.25N\n"
    "0002001North Pier          NORT  100.00B\n"
    "0003001Dockside            EAST    0.00B\n"
    "0003002Lighthouse Road     NORT   -5.00N\n";

// A snapshot's 25 rows without its cursor line (whose bell count goes on).
inline std::string rowsOf(const std::string& snapshot) {
    return snapshot.substr(0, snapshot.rfind("cursor "));
}

// The dump with one more record at line `line` (from 1).
std::string withRecord(const std::string& dump, int line, const std::string& record);

struct MaintenanceRun {
    Scenario scenario;
    RunResult result;

    // Loads the file and runs MAINTST with the given ReportOptions and keys; `hint` is
    // ParamBlock position 180.
    MaintenanceRun(const std::string& options, const std::string& keys, char hint = ' ');
    // Prepares the data folder only (for several stations on one folder).
    MaintenanceRun();

    // Puts other records in place of the five.
    void reload(const std::string& records);
    void prepare(const std::string& options, char hint = ' ');
    RunResult start(const std::string& keys);
    std::string dump() const;
    RunResult check() const;
};

// Station 002 on the data folder of a run (station 001), the two meeting through post and await
// in the run's folder.
struct SecondStation {
    Scenario scenario;
    explicit SecondStation(MaintenanceRun& first);
    RunResult start(const std::string& keys);
};

}  // namespace velmo
