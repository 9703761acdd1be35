// The slots of NAME.DAT that a program reads while it holds the pair's lock across operations
// (a group of writes, a read pass): nobody else writes the file before the lock is released,
// so the file is read a block of slots at a time and the blocks kept until then. A group's
// images go back in one write per block. Blocks read in one read pass may serve the next when
// the pair has not changed in between (see FilePair::beginReadIfPassing).
#pragma once

#include <string>
#include <unordered_map>

#include "support/records/datafile.h"
#include "support/records/slotimages.h"

namespace velmo {

class HeldSlots {
  public:
    // Forgets every block.
    void clear() {
        blocks_.clear();
        bytes_ = 0;
        last_ = nullptr;
    }
    bool empty() const { return blocks_.empty(); }
    // The bytes of the blocks kept.
    size_t size() const { return bytes_; }

    // The slot's bytes, read with its block from the file when not known yet; throws 230 for
    // a slot beyond the end or one that no file holds.
    void read(const DataFile& file, long slot, std::string& image);
    // Starts bringing the slot's bytes into the processor's cache when its block is held, so
    // that a walk finds the record it reads next there: the slots of a walk along a key lie
    // anywhere in the file.
    void prefetch(const DataFile& file, long slot) const;

    // Puts the images in the file, slot by slot order, one write for each block they touch
    // (the block's other slots written again as they stand), and keeps the blocks current.
    void write(DataFile& file, const SlotImages::InSlotOrder& images);

  private:
    static constexpr size_t BlockBytes = 16384;
    long slotsPerBlock(const DataFile& file) const;
    // Where a slot's bytes lie: the number of its block, and its offset in the block; 230 for
    // a slot that no file holds.
    struct Place {
        long block;
        size_t at;
    };
    Place placeOf(const DataFile& file, long slot) const;
    // The block holding the slot, read from the file when not known yet (shorter at the end).
    std::string& block(const DataFile& file, long number);

    std::unordered_map<long, std::string> blocks_;
    size_t bytes_ = 0;
    // The block found last, which a walk in slot order asks for again and again.
    long lastNumber_ = 0;
    std::string* last_ = nullptr;
};

}  // namespace velmo
