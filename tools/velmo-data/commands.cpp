// The five commands of velmo-data, done through the record service as a program would, apart
// from check and reindex, which work on the pair as a whole.
#include "commands.h"

#include <fstream>
#include <set>
#include <vector>

#include "frame/expectedlayout.h"
#include "frame/indexdefinition.h"
#include "support/escape.h"
#include "support/files/filesystem.h"
#include "support/records/datafile.h"
#include "support/records/indexstore.h"
#include "support/records/keydefinition.h"
#include "support/records/paircheck.h"
#include "support/records/recorderror.h"
#include "support/records/reindex.h"

namespace velmo {

namespace {

constexpr int IndexControlNameLength = 8;

// One file opened through the record service for the length of a command.
class ServiceFile {
  public:
    ServiceFile(const std::string& folder, const std::string& name,
                const IndexDefinition* definition = nullptr) {
        context_.dataPath = folder + "/";
        context_.indexDefinition = definition;
        context_.fileNumbers = &numbers_;
        request_.FileName = name;
    }
    ~ServiceFile() {
        if (request_.OpenHandle == 0) return;
        // On the way out of a failure: nothing more to report.
        if (batched_) {
            RecordService::get().discardBatch(request_);
            return;
        }
        request_.Operation = op::Close;
        RecordService::get().perform(request_, context_);
    }
    // The next open writes in one batch, which a failure before close() discards whole.
    void batchWrites() {
        RecordService::get().requestBatchedWrites(context_.dataPath, request_.FileName);
        batched_ = true;
    }
    ServiceFile(const ServiceFile&) = delete;
    ServiceFile& operator=(const ServiceFile&) = delete;

    // Performs an operation; a failure the program cannot handle becomes a ToolError.
    int16_t run(int16_t operation, int16_t key = 0) {
        request_.Operation = operation;
        request_.KeyNumber = key;
        RecordService::get().perform(request_, context_);
        if (request_.ErrorNumber != 0)
            throw ToolError("error " + std::to_string(request_.ErrorNumber) + ": " +
                            RecordService::get().lastErrorText());
        return request_.Status;
    }
    void close() { run(op::Close); }
    std::string& buffer() { return RecordService::get().buffer(request_.DataFileNumber); }
    const RecordRequest& request() const { return request_; }

  private:
    RecordRequest request_;
    RecordContext context_{};
    FileNumberTable numbers_ = FileNumberTable(HighestFileNumber + 1, 0);
    bool batched_ = false;
};

std::string basePath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

struct LoadLine {
    int number;
    std::string record;
};

std::vector<LoadLine> readLoadFile(const std::string& source, int recordLength) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw ToolError("cannot read " + source);
    std::vector<LoadLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        LoadLine line{number, {}};
        if (!unescapeText(text, line.record))
            throw ToolError(source + " line " + std::to_string(number) +
                            ": a malformed \\x escape");
        if (line.record.size() > static_cast<size_t>(recordLength))
            throw ToolError(source + " line " + std::to_string(number) + ": " +
                            std::to_string(line.record.size()) +
                            " bytes, longer than the record length " +
                            std::to_string(recordLength));
        line.record.resize(static_cast<size_t>(recordLength), ' ');
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string lineError(const std::string& source, const LoadLine& line, const std::string& what) {
    return source + " line " + std::to_string(line.number) + ": " + what;
}

// A line whose first key is in FILE twice or in the file already is refused.
void checkFirstKeys(ServiceFile& file, const KeyDefinition& definition, const std::string& source,
                    const std::vector<LoadLine>& lines) {
    std::set<std::string> keys;
    for (const LoadLine& line : lines) {
        const std::string key = keyOf(definition, 0, line.record);
        if (!keys.insert(key).second)
            throw ToolError(lineError(source, line, "duplicate key \"" + escapeText(key) + "\""));
        file.buffer() = line.record;
        if (file.run(op::Find) == 0)
            throw ToolError(lineError(
                source, line,
                "key \"" + escapeText(key) + "\" is in " + file.request().FileName + " already"));
    }
}

}  // namespace

IndexDefinition definitionFromIndexControl(const std::string& folder, const std::string& name) {
    ServiceFile control(folder, "VEIDX");
    control.run(op::Open);
    std::string& record = control.buffer();
    std::string key = name.substr(0, IndexControlNameLength);
    key.resize(IndexControlNameLength, ' ');
    record.replace(0, key.size(), key);
    if (control.run(op::Find) != 0) throw ToolError(name + " has no entry in " + folder + "/VEIDX");
    const std::optional<IndexDefinition> block = buildIndexDefinition(control.buffer());
    if (!block)
        throw ToolError("error " + std::to_string(IndexDefinitionError) + ": the VEIDX entry of " +
                        name + " does not give a usable key definition");
    return *block;
}

int createFile(const std::string& folder, const std::string& name,
               const IndexDefinition& definition, bool replace) {
    const std::string base = basePath(folder, name);
    if (!replace && (fileSystem().exists(base + ".DAT") || fileSystem().exists(base + ".IDX")))
        throw ToolError(base + " exists already (--replace empties it)");
    ServiceFile file(folder, name, &definition);
    file.run(op::OpenAndBuild);
    file.close();
    return 0;
}

int loadFile(const std::string& folder, const std::string& name, const std::string& source) {
    const std::string base = basePath(folder, name);
    IndexDefinition block{};
    const KeyDefinition definition = storedDefinition(base, block);
    const std::vector<LoadLine> lines = readLoadFile(source, definition.recordLength);

    // Every line is checked before the first is added, so that a bad load changes nothing, and
    // the adds are one batch under the pair's lock: all of them land, with one sync at the end,
    // or (a failure, a crash) none.
    ServiceFile file(folder, name);
    file.batchWrites();
    file.run(op::Open);
    // A first key that records may share refuses no line.
    if (!definition.equalFirstKeys) checkFirstKeys(file, definition, source, lines);
    for (const LoadLine& line : lines) {
        file.buffer() = line.record;
        if (file.run(op::Add) != 0)
            throw ToolError(lineError(source, line, "the record could not be added"));
    }
    file.close();
    return 0;
}

int dumpFile(const std::string& folder, const std::string& name, int key, std::ostream& out) {
    IndexDefinition block{};
    const KeyDefinition definition = storedDefinition(basePath(folder, name), block);
    if (key < 0 || key >= static_cast<int>(definition.keys.size()))
        throw ToolError(name + " has no key " + std::to_string(key) + " (keys 0 to " +
                        std::to_string(definition.keys.size() - 1) + ")");
    ServiceFile file(folder, name);
    file.run(op::Open);
    const int16_t number = static_cast<int16_t>(key);
    for (int16_t status = file.run(op::First, number); status == 0;
         status = file.run(op::Next, number))
        out << escapeText(file.buffer()) << '\n';
    file.close();
    return 0;
}

int checkFile(const std::string& folder, const std::string& name, std::ostream& out) {
    std::vector<std::string> problems = checkFilePair(basePath(folder, name));
    // An index built with other keys than the file's VEIDX entry agrees with its data file and
    // still serves the programs wrongly.
    if (problems.empty()) {
        IndexDefinition block{};
        const KeyDefinition stored = storedDefinition(basePath(folder, name), block);
        FileNumberTable numbers(HighestFileNumber + 1, 0);
        const std::optional<KeyDefinition> expected = expectedLayout(folder + "/", name, &numbers);
        if (expected && !sameLayout(stored, *expected))
            problems.push_back(layoutMismatch(name, stored, *expected));
    }
    for (const std::string& problem : problems) out << name << ": " << problem << '\n';
    if (!problems.empty()) return 1;
    ServiceFile file(folder, name);
    file.run(op::Open);
    out << name << ": sound, " << file.request().RecordNumber << " records\n";
    return 0;
}

int reindexFile(const std::string& folder, const std::string& name,
                const IndexDefinition& definition, std::ostream& out) {
    try {
        const long records = rebuildIndex(basePath(folder, name), definition);
        out << name << ": index rebuilt, " << records << " records\n";
    } catch (const RecordError& error) {
        throw ToolError("error " + std::to_string(error.errorNumber()) + ": " + error.what());
    }
    return 0;
}

}  // namespace velmo
