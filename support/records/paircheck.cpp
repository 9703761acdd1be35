// Checking a file pair: after the recovery every open does, the index must know exactly the
// data file's slots, live ones under every key with their own key bytes, free ones zero-filled.
#include "support/records/paircheck.h"

#include <algorithm>
#include <set>

#include "support/escape.h"
#include "support/records/datafile.h"
#include "support/records/filepair.h"
#include "support/records/indexstore.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

// Compares the two halves of a file pair and collects each disagreement as a line of text.
// checkFilePair reads every slot of the data file, sets it against the index's live and free
// lists, and builds from the non-empty slots the key entries the index ought to have. compareKeys
// then sets those against the entries it does have, one key at a time. An all-zero image stands
// for an empty slot and yields no keys.
bool allZero(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// Both lists must ascend by bytes and then slot, or set_difference gives wrong results;
// checkFilePair sorts want. A key pointing to the wrong record shows up twice: wanting ("B", 2)
// and having ("B", 3) reports record 2 as missing and the entry for record 3 as extra.
void compareKeys(IndexStore& index, int key, const std::vector<std::pair<std::string, long>>& want,
                 std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, long>> have = index.keyEntries(key);
    std::vector<std::pair<std::string, long>> missing, extra;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(),
                        std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(),
                        std::back_inserter(extra));
    const std::string name = "key " + std::to_string(key);
    for (const auto& [bytes, slot] : missing)
        problems.push_back("record " + std::to_string(slot) + ": " + name + " \"" +
                           escapeText(bytes) + "\" is not in the index");
    for (const auto& [bytes, slot] : extra)
        problems.push_back(name + " \"" + escapeText(bytes) + "\" of the index points to record " +
                           std::to_string(slot) + ", which does not hold it");
}

}  // namespace

std::vector<std::string> checkFilePair(const std::string& base) {
    std::vector<std::string> problems;
    try {
        {
            FilePair pair;  // the recovery that every open does comes first
            pair.open(base);
            pair.close();
        }
        DataFile data;
        data.open(base + ".DAT");
        PairLock lock(data, false);
        // Declared after the lock, so it is destroyed before the lock is, and the lock before the
        // data file.
        IndexStore index;
        index.open(base + ".IDX", false);
        const KeyDefinition& definition = index.definition();
        // The record length comes from the index definition, so the index is opened before the
        // slots are counted or read.
        data.setRecordLength(definition.recordLength);
        const long slots = data.slotCount();

        const std::vector<long> live = index.liveSlots();
        const std::vector<long> freeList = index.freeSlots();
        const std::set<long> liveSet(live.begin(), live.end());
        const std::set<long> freeSet(freeList.begin(), freeList.end());
        std::vector<std::vector<std::pair<std::string, long>>> want(definition.keys.size());
        std::string image;
        for (long slot = 1; slot <= slots; ++slot) {
            data.readSlot(slot, image);
            const std::string where = "record " + std::to_string(slot) + ": ";
            const bool isLive = liveSet.count(slot) > 0, isFree = freeSet.count(slot) > 0;
            if (isLive && isFree) problems.push_back(where + "both live and free in the index");
            if (!isLive && !isFree) problems.push_back(where + "not known to the index");
            // A free slot passes here in silence. Since no keys are added for an empty slot, index
            // entries that still point to it come out later as extra.
            if (allZero(image)) {
                if (isLive) problems.push_back(where + "the index holds it, the slot is empty");
                continue;
            }
            // The slot's keys are still collected below, so a filled slot that the index doesn't
            // know at all gives one line here above and one more for each key it lacks.
            if (isFree) problems.push_back(where + "a free slot that is not zero-filled");
            for (size_t key = 0; key < definition.keys.size(); ++key)
                want[key].emplace_back(keyOf(definition, static_cast<int>(key), image), slot);
        }
        // The loop over the slots stops at the end of the data file, so live numbers past it need
        // their own pass.
        for (long slot : liveSet)
            if (slot > slots)
                problems.push_back("record " + std::to_string(slot) +
                                   ": beyond the end of the data file");
        for (size_t key = 0; key < want.size(); ++key) {
            std::sort(want[key].begin(), want[key].end());
            compareKeys(index, static_cast<int>(key), want[key], problems);
        }
    } catch (const RecordError& error) {
        // Lines found before the error are kept, and this one is added last. Exceptions of other
        // types go on to the caller.
        problems.push_back("error " + std::to_string(error.errorNumber()) + ": " + error.what());
    }
    return problems;
}

}  // namespace velmo
