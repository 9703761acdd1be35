// Whole-run timer of a search that must test every record: the test program MAINTST run
// headless over a file of 32,767 records with only a non-key field typed (a group that no record
// holds), from F4 to "Record not found.", and its start and end alone; beside both, plain SQLite
// doing the same containment test in one query over a table of the same records, each a fresh
// process on the files loaded beforehand, in the same rounds.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/wholerun.h"
#include "support/records/keydefinition.h"
#include "support/records/recordservice.h"

namespace {

using namespace velmo;
using namespace velmo::bench;

constexpr int Records = 32767;
constexpr int RecordLength = 40;

// code, number, name, group, amount, status, as MAINTST's file holds them.
std::string recordOf(int i) {
    static const char* const groups[] = {"NORT", "SOUT", "EAST", "WEST"};
    char text[64];
    std::snprintf(text, sizeof text, "%04d%03dName of record %-6d%s%8.2fB", i / 999 + 1,
                  i % 999 + 1, i, groups[i % 4], (i % 400) * 0.25);
    return std::string(text, RecordLength);
}

// The program's file pairs, built through the record service, and the same records as text for
// the plain counterpart's load.
void buildFiles(const std::string& folder) {
    FileNumberTable numbers(HighestFileNumber + 1, 0);
    RecordService& service = RecordService::get();
    const auto build = [&](const char* name, const KeyDefinition& keys, int count,
                           const auto& record) {
        const IndexDefinition definition = *writeIndexDefinition(keys);
        const RecordContext context{folder, &definition, &numbers};
        RecordRequest request;
        request.FileName = name;
        service.requestBatchedWrites(folder, name);
        request.Operation = op::OpenAndBuild;
        service.perform(request, context);
        for (int i = 0; i < count; ++i) {
            service.buffer(request.DataFileNumber) = record(i);
            request.Operation = op::Add;
            service.perform(request, context);
        }
        request.Operation = op::Close;
        service.perform(request, context);
    };
    build("TESTMAST", KeyDefinition{RecordLength, 0, {{{1, 4}, {5, 3}}}}, Records, recordOf);
    build("TESTCODE", KeyDefinition{30, 0, {{{1, 2}, {3, 4}}}}, 1,
          [](int) { return std::string("AA0001First code") + std::string(14, ' '); });
    std::string text;
    for (int i = 0; i < Records; ++i) text += recordOf(i) + "\n";
    writeText(folder + "TESTMAST.txt", text);
}

// One whole run, as a station would run it: the search, the message, the end of the program
// (or, without the search keys, only the start and the end).
Timing runProgram(const std::string& folder, const std::string& keys) {
    writeText(folder + "keys", keys + "\n");
    writeText(folder + "HANDOVER", "StartCode=MENU\nHistoryInstalled=1\nDataPath=" + folder +
                                       "\nReportOptions=next=none\n");
    std::remove((folder + "HANDOVER.keystate").c_str());
    return timedRun({std::string(VELMO_FIXTURE_DIR) + "/MAINTST"},
                    {"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                     "VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_CHAIN=stop",
                     "VELMO_CLOCK=2026-12-22T10:00:00"});
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    const std::string folder = freshFolder("search-bench");
    buildFiles(folder);
    const std::string plain = folder + "plain.db";
    prepareWith(
        {benchTool(), "load", plain, folder + "TESTMAST.txt", std::to_string(RecordLength)});
    Row search{"MAINTST, a search testing all 32,767 records",
               "plain SQLite, one containment query",
               {},
               {}};
    Row bare{"MAINTST, start and end only", "plain SQLite, one containment query", {}, {}};
    for (int round = 0; round < rounds; ++round) {
        search.program.push_back(runProgram(folder, "F4 Enter Enter Enter \"none\" F9 Enter Esc"));
        bare.program.push_back(runProgram(folder, "Esc"));
        search.plain.push_back(timedRun({benchTool(), "search", plain}));
        bare.plain.push_back(search.plain.back());
    }
    printRows({search, bare}, rounds);
    removeFolder(folder);
    return 0;
}
