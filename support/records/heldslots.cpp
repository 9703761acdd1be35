// Blocks of NAME.DAT read and written while the pair's lock is held across operations.
#include "support/records/heldslots.h"

#include <algorithm>

#include "support/records/copyinto.h"
#include "support/records/recorderror.h"

namespace velmo {

// Serves single slots of the data file from blocks held in memory and puts changed slots back a
// block at a time. A slot number becomes a block number and an offset; the block then comes from
// the map or, the first time, from the file. Writing goes through the same blocks, which are
// changed in memory before the file. The blocks hold good only while nobody else writes the file,
// so the owner must clear them when that ends.
long HeldSlots::slotsPerBlock(const DataFile& file) const {
    return std::max<long>(1, static_cast<long>(BlockBytes) / file.recordLength());
}

std::string& HeldSlots::block(const DataFile& file, long number) {
    if (last_ && lastNumber_ == number) return *last_;
    auto [at, added] = blocks_.try_emplace(number);
    if (added) {
        at->second.resize(static_cast<size_t>(slotsPerBlock(file) * file.recordLength()));
        try {
            file.readAvailableSlots(number * slotsPerBlock(file) + 1, at->second);
        } catch (...) {
            // Without this the empty entry made above would pass for a block already read.
            blocks_.erase(at);
            throw;
        }
        bytes_ += at->second.size();
    }
    lastNumber_ = number;
    // Elements of an unordered_map keep their address when it grows, so the pointer holds until
    // clear().
    last_ = &at->second;
    return at->second;
}

HeldSlots::Place HeldSlots::placeOf(const DataFile& file, long slot) const {
    const off_t at = file.offsetOf(slot);
    const off_t blockBytes = static_cast<off_t>(slotsPerBlock(file)) * file.recordLength();
    return {static_cast<long>(at / blockBytes), static_cast<size_t>(at % blockBytes)};
}

void HeldSlots::read(const DataFile& file, long slot, std::string& image) {
    const size_t length = static_cast<size_t>(file.recordLength());
    const Place place = placeOf(file, slot);
    const std::string& bytes = block(file, place.block);
    if (place.at + length > bytes.size())
        throwDamaged(file.path() + ": record " + std::to_string(slot) + " is missing");
    copyInto(image, std::string_view(bytes).substr(place.at, length));
}

void HeldSlots::prefetch(const DataFile& file, long slot) const {
    // A slot number that no file holds is left to the read that asks for it.
    if (!file.holdsSlotNumber(slot)) return;
    const size_t length = static_cast<size_t>(file.recordLength());
    const Place place = placeOf(file, slot);
    const auto held = blocks_.find(place.block);
    if (held == blocks_.end() || place.at + length > held->second.size()) return;
    __builtin_prefetch(held->second.data() + place.at);
    __builtin_prefetch(held->second.data() + place.at + length - 1);
}

void HeldSlots::write(DataFile& file, const SlotImages::InSlotOrder& images) {
    const size_t length = static_cast<size_t>(file.recordLength());
    for (auto image = images.begin(); image != images.end();) {
        const long number = placeOf(file, image->first).block;
        std::string& bytes = block(file, number);
        // The block's images, in slot order; a slot past the block's end adds to it (a new
        // record after the last), so the block stays one run of the file.
        for (; image != images.end(); ++image) {
            const Place place = placeOf(file, image->first);
            if (place.block != number) break;
            // Slots before this one are absent from the block, so adding it there would leave a
            // gap; it is written on its own.
            if (place.at > bytes.size()) {
                file.writeSlot(image->first, image->second);
                continue;
            }
            if (place.at == bytes.size()) bytes.resize(place.at + length);
            bytes.replace(place.at, length, image->second);
        }
        file.writeSlot(number * slotsPerBlock(file) + 1, bytes);
    }
}

}  // namespace velmo
