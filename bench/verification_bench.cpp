// Whole-run timer of the master file verification: HXUCHECK run headless with all fields
// verified over a master of 32,767 records, beside a plain loop that reads the same data file
// and looks up the client, the job and the billing category of each record in SQLite, each a
// fresh process on the files loaded beforehand, in the same rounds.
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
constexpr int RecordLength = 64;
constexpr int Clients = 997, Categories = 7;

std::string padded(std::string text, int length) {
    text.resize(static_cast<size_t>(length), ' ');
    return text;
}

std::string clientCode(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", i % Clients);
    return text;
}

// Every record passes: its client, job and category are in their files.
std::string recordOf(int i) {
    char text[80];
    std::snprintf(text, sizeof text, "%s%04d%03d%03dB%8.2f%12.2f%9.2f%13.2f", clientCode(i).c_str(),
                  i / Clients + 1, i % Categories + 1, (i * 37) % 1000, (i % 400) * 0.25,
                  (i % 400) * 12.5, 100.0, 5000.0);
    return padded(text, RecordLength);
}

// A file pair built through the record service from its records, in one batch.
void buildFile(const std::string& folder, const char* name, int length, int keyLength,
               const std::vector<std::string>& records) {
    const KeyDefinition keys{length, 0, {{{1, keyLength}}}};
    const IndexDefinition definition = *writeIndexDefinition(keys);
    FileNumberTable numbers(HighestFileNumber + 1, 0);
    const RecordContext context{folder, &definition, &numbers};
    RecordRequest request;
    request.FileName = name;
    RecordService& service = RecordService::get();
    service.requestBatchedWrites(folder, name);
    request.Operation = op::OpenAndBuild;
    service.perform(request, context);
    for (const std::string& record : records) {
        service.buffer(request.DataFileNumber) = padded(record, length);
        request.Operation = op::Add;
        service.perform(request, context);
    }
    request.Operation = op::Close;
    service.perform(request, context);
}

void buildFiles(const std::string& folder) {
    std::vector<std::string> master, clients, jobs, categories;
    for (int i = 0; i < Records; ++i) {
        master.push_back(recordOf(i));
        jobs.push_back(master.back().substr(0, 8));
    }
    for (int i = 0; i < Clients; ++i) clients.push_back(clientCode(i) + "Client");
    for (int i = 1; i <= Categories; ++i) categories.push_back(master[i - 1].substr(8, 3));
    std::string data;
    for (const std::string& record : master) data += record;
    writeText(folder + "THMASTER.DAT", data);
    buildFile(folder, "CLIENT", 302, 4, clients);
    buildFile(folder, "VEJOB", 64, 8, jobs);
    buildFile(folder, "BILLCAT", 136, 3, categories);
}

// One whole run as a station runs it: option 2 (no printing), option 1 (all fields), confirmed,
// up to the hand-over to the reindex program.
Timing runVerification(const std::string& folder) {
    writeText(folder + "keys", "\"2\" Enter \"1\" Enter Enter Enter Enter Enter\n");
    writeText(folder + "HANDOVER", "StartCode=1\nHistoryInstalled=1\nDataPath=" + folder + "\n");
    std::remove((folder + "HANDOVER.keystate").c_str());
    return timedRun({binary("HXUCHECK")},
                    {"VELMO_TERMINAL=headless", "VELMO_KEYS=" + folder + "keys",
                     "VELMO_HANDOVER=" + folder + "HANDOVER", "VELMO_CHAIN=stop",
                     "VELMO_CLOCK=2026-12-22T10:00:00"});
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = roundsFrom(argc, argv, 7);
    const std::string folder = freshFolder("check-bench");
    buildFiles(folder);
    const std::string plain = folder + "plain.db";
    prepareWith({benchTool(), "load-codes", plain, folder + "THMASTER.DAT"});
    Row row{"HXUCHECK, all fields of 32,767 records, headless",
            "plain read and SQLite look-ups",
            {},
            {}};
    for (int round = 0; round < rounds; ++round) {
        row.program.push_back(runVerification(folder));
        row.plain.push_back(
            timedRun({benchTool(), "verification", plain, folder + "THMASTER.DAT"}));
    }
    printRows({row}, rounds);
    removeFolder(folder);
    return 0;
}
