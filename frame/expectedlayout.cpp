// VEIDX read whole, once per data folder in a process, through the record service.
#include "frame/expectedlayout.h"

#include <map>

#include "frame/indexdefinition.h"
#include "frame/records.h"
#include "support/files/filesystem.h"
#include "support/records/recordservice.h"

namespace velmo {

namespace {

using Layouts = std::map<std::string, KeyDefinition>;

// Names are padded with trailing blanks in a VEIDX record, so both the stored name and the name
// asked for pass through here and "CUST    " meets "CUST" in the map. Leading blanks stay; a text
// of blanks alone becomes empty.
std::string trimmed(const std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Every usable entry of the folder's VEIDX by file name; none when VEIDX cannot be read. VEIDX is
// opened with a file number of the caller's table, so that it is told apart from its files.
Layouts readLayouts(const std::string& dataPath, FileNumberTable* numbers) {
    Layouts layouts;
    if (!fileSystem().exists(dataPath + "VEIDX.DAT")) return layouts;
    RecordRequest request;
    request.FileName = "VEIDX";
    const RecordContext context{dataPath, nullptr, numbers};
    auto perform = [&](int16_t operation) {
        // One request carries the whole pass from Open to Close. An error number is turned into
        // -1, so that an error and a nonzero status both end the loop below in the same way.
        request.Operation = operation;
        RecordService::get().perform(request, context);
        return request.ErrorNumber == 0 ? request.Status : int16_t{-1};
    };
    if (perform(op::Open) != 0) return layouts;
    // The first nonzero status ends the pass, and the entries gathered until then are kept. An
    // unusable record is skipped without ending it; of two records with the same trimmed name the
    // later one wins.
    for (int16_t status = perform(op::First); status == 0; status = perform(op::Next)) {
        const std::string& record = RecordService::get().buffer(request.DataFileNumber);
        const std::optional<IndexDefinition> block = buildIndexDefinition(record);
        if (!block) continue;
        if (const std::optional<KeyDefinition> definition = readIndexDefinition(*block))
            layouts[trimmed(record.substr(0, IndexControlRecord::FileBaseName.width))] =
                *definition;
    }
    perform(op::Close);
    return layouts;
}

// Segments of one key are joined by "+", keys are parted by a blank. Record length 128 with a key
// of segments 1:8 and 20:4 and a second key 9:6 gives "length 128, keys 1:8+20:4 9:6".
std::string describe(const KeyDefinition& definition) {
    std::string text = "length " + std::to_string(definition.recordLength) + ", keys";
    for (const auto& key : definition.keys) {
        text += " ";
        for (size_t i = 0; i < key.size(); ++i)
            text +=
                (i ? "+" : "") + std::to_string(key[i].start) + ":" + std::to_string(key[i].length);
    }
    return text;
}

}  // namespace

std::optional<KeyDefinition> expectedLayout(const std::string& dataPath, const std::string& name,
                                            FileNumberTable* numbers) {
    static std::map<std::string, Layouts> folders;
    // Answered before the folder map is touched, so that asking for VEIDX never starts a read of
    // VEIDX.
    if (trimmed(name) == "VEIDX") return std::nullopt;
    auto folder = folders.find(dataPath);
    // An empty result is stored too, so a folder without VEIDX is not looked at again in this
    // process. The map goes by the path as spelled, and `numbers` matters only to the call that
    // reads.
    if (folder == folders.end())
        folder = folders.emplace(dataPath, readLayouts(dataPath, numbers)).first;
    const auto found = folder->second.find(trimmed(name));
    if (found == folder->second.end()) return std::nullopt;
    return found->second;
}

// The order of keys and of segments within a key counts; the definition's flag is not compared.
// The size checks come first, so that one index is valid in both lists.
bool sameLayout(const KeyDefinition& stored, const KeyDefinition& expected) {
    if (stored.recordLength != expected.recordLength) return false;
    if (stored.keys.size() != expected.keys.size()) return false;
    for (size_t key = 0; key < stored.keys.size(); ++key) {
        if (stored.keys[key].size() != expected.keys[key].size()) return false;
        for (size_t i = 0; i < stored.keys[key].size(); ++i) {
            if (stored.keys[key][i].start != expected.keys[key][i].start ||
                stored.keys[key][i].length != expected.keys[key][i].length)
                return false;
        }
    }
    return true;
}

std::string layoutMismatch(const std::string& name, const KeyDefinition& stored,
                           const KeyDefinition& expected) {
    return name + ".IDX was built for " + describe(stored) + "; its VEIDX entry gives " +
           describe(expected);
}

}  // namespace velmo
