// What a batch of writes keeps beside the index. A batch (a file that this process alone builds
// or fills: the posting's new master, a load) holds the pair from its open to its close, so
// nobody else reads or writes it meanwhile and the batch's own copies are the truth: a file of
// at most MaxBatchBytes is read into memory once, reads and writes work on that copy, and the
// written part goes back to NAME.DAT in one run at close; key 0 and the versions are read once,
// at the first exact lookup of key 0, and kept up with the batch's writes; so are the slots the
// index knows and whether it has a free one. The batch's rules are in batchwrites.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "support/records/batchkeys.h"
#include "support/records/datafile.h"
#include "support/records/indexstore.h"
#include "support/records/keydefinition.h"

namespace velmo {

class BatchWrites {
  public:
    static constexpr size_t MaxBatchBytes = size_t{32} << 20;

    // The token of the batch's writes, which hold the exclusive lock from open to close: a
    // record read under it cannot have been changed by others.
    int64_t token = 0;
    // Key 0 and the versions, once an exact lookup asked for them (see batchkeys.h).
    BatchKeys keys;

    // Forgets every copy, at the batch's end.
    void clear();

    // The slot's image from the copy of the file, read now when not yet; false when the copy
    // does not hold the slot or the file is too large to be copied.
    bool read(const DataFile& file, long slot, std::string& image);
    // Before a write: the copy is there (or given up, its written part put in the file first,
    // when the write would take it past MaxBatchBytes), so that the write itself does no input
    // or output once it has changed the index.
    void prepareWrite(DataFile& file);
    // The image of a write, in the copy, or in the file when there is no copy.
    void keep(DataFile& file, long slot, const std::string& image);
    // Puts the written part of the copy in the file, in one run.
    void writeSlots(DataFile& file);

    // The lowest free slot and its last record's version: none, without asking the index, once
    // it had none and the batch has deleted no record since.
    std::optional<std::pair<long, int64_t>> lowestFree(IndexStore& index);
    // The slots the index knows, asked once and kept up with the adds.
    long slotCount(IndexStore& index);

    // What a write changed, for the copies: a record added, a record rewritten (its image
    // before and after), a record deleted.
    void added(const KeyDefinition& definition, const std::string& image, long slot,
               int64_t version);
    void rewritten(const KeyDefinition& definition, const std::string& before,
                   const std::string& after, long slot);
    void removed(const KeyDefinition& definition, const std::string& image);

  private:
    // The copy of the file, read now when not yet; false when it is too large to be copied.
    bool copied(const DataFile& file);

    struct Copy {
        bool loaded = false;      // `records` holds the file
        bool tooLarge = false;    // the file is read and written slot by slot
        std::string records;      // slot n at (n - 1) x record length
        long firstUnwritten = 0;  // the slots that differ from the file (0: none)
        long lastUnwritten = 0;
    };
    Copy copy_;
    std::optional<long> slots_;  // the slots the index knows, once an add asked
    bool freeEmpty_ = false;     // no free slot was found and no record deleted since
};

}  // namespace velmo
