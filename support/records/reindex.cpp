// The rebuild of an index from its data file, under the pair's lock, into a new index file
// that replaces the old one only when complete.
#include "support/records/reindex.h"

#include <algorithm>
#include <cerrno>

#include "support/escape.h"
#include "support/files/filesystem.h"
#include "support/records/datafile.h"
#include "support/records/filepair.h"
#include "support/records/indexstore.h"
#include "support/records/pairhold.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

void removeIfPresent(const std::string& path) {
    if (fileSystem().unlink(path) < 0 && errno != ENOENT) throwSystemError("cannot remove " + path);
}

long fillIndex(IndexStore& index, DataFile& data) {
    const KeyDefinition& definition = index.definition();
    const long slots = data.slotCount();
    long live = 0;
    std::string image;
    index.begin();
    for (long slot = 1; slot <= slots; ++slot) {
        data.readSlot(slot, image);
        if (std::all_of(image.begin(), image.end(), [](char c) { return c == '\0'; })) {
            index.addFree(slot, 0);
            continue;
        }
        const std::string key0 = keyOf(definition, 0, image);
        if (const auto holder = index.holderOfKey0(key0))
            throwDamaged(data.path() + ": records " + std::to_string(*holder) + " and " +
                         std::to_string(slot) + " have the same key \"" + escapeText(key0) + "\"");
        for (int key = 0; key < index.keyCount(); ++key)
            index.insertKey(key, keyOf(definition, key, image), slot);
        index.setVersion(slot, 1);
        ++live;
    }
    index.commit();
    return live;
}

// The open's recovery: the redo rows of the old index written into the data file. An index that
// does not open is rebuilt from the data file as it lies.
void settle(const std::string& base) {
    try {
        FilePair pair;
        pair.open(base);
        pair.close();
    } catch (const RecordError&) {
    }
}

}  // namespace

KeyDefinition storedDefinition(const std::string& base, IndexDefinition& block) {
    FilePair pair;
    pair.open(base);
    block = pair.block();
    return pair.definition();
}

long rebuildIndex(const std::string& base, const IndexDefinition& block) {
    const std::optional<KeyDefinition> definition = readIndexDefinition(block);
    if (!definition) throwDamaged(base + ": the index definition is not valid");
    // Writers on other stations wait for the new index and then follow it.
    const ScopedPairHold hold(base, "a rebuild of its index");
    settle(base);
    DataFile data;
    data.open(base + ".DAT");
    PairLock lock(data, true);
    data.setRecordLength(definition->recordLength);
    data.slotCount();  // a length that does not fit the record length fails here

    const std::string target = base + ".IDX", fresh = target + "-new";
    removeIfPresent(fresh);
    removeIfPresent(fresh + "-journal");
    IndexStore::create(fresh, block, false);
    long live = 0;
    try {
        IndexStore index;
        index.open(fresh, true);
        live = fillIndex(index, data);
    } catch (...) {
        removeIfPresent(fresh);
        removeIfPresent(fresh + "-journal");
        throw;
    }
    IndexStore::replace(fresh, target);
    return live;
}

}  // namespace velmo
