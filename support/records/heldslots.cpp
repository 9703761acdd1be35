// Blocks of NAME.DAT read and written while the pair's lock is held across operations.
#include "support/records/heldslots.h"

#include <algorithm>
#include <cstdlib>

#include "support/records/copyinto.h"
#include "support/records/recorderror.h"

namespace velmo {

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
            blocks_.erase(at);
            throw;
        }
        bytes_ += at->second.size();
    }
    lastNumber_ = number;
    last_ = &at->second;
    return at->second;
}

void HeldSlots::read(const DataFile& file, long slot, std::string& image) {
    const long perBlock = slotsPerBlock(file);
    const size_t length = static_cast<size_t>(file.recordLength());
    const std::ldiv_t place = std::ldiv(slot - 1, perBlock);
    const std::string& bytes = block(file, place.quot);
    const size_t at = static_cast<size_t>(place.rem) * length;
    if (at + length > bytes.size())
        throwDamaged(file.path() + ": record " + std::to_string(slot) + " is missing");
    copyInto(image, std::string_view(bytes).substr(at, length));
}

void HeldSlots::prefetch(const DataFile& file, long slot) const {
    const long perBlock = slotsPerBlock(file);
    const size_t length = static_cast<size_t>(file.recordLength());
    const std::ldiv_t place = std::ldiv(slot - 1, perBlock);
    const auto held = blocks_.find(place.quot);
    if (held == blocks_.end()) return;
    const size_t at = static_cast<size_t>(place.rem) * length;
    if (at + length > held->second.size()) return;
    __builtin_prefetch(held->second.data() + at);
    __builtin_prefetch(held->second.data() + at + length - 1);
}

void HeldSlots::write(DataFile& file, const SlotImages::InSlotOrder& images) {
    const long perBlock = slotsPerBlock(file);
    const size_t length = static_cast<size_t>(file.recordLength());
    for (auto image = images.begin(); image != images.end();) {
        const long number = (image->first - 1) / perBlock;
        std::string& bytes = block(file, number);
        // The block's images, in slot order; a slot past the block's end adds to it (a new
        // record after the last), so the block stays one run of the file.
        for (; image != images.end() && (image->first - 1) / perBlock == number; ++image) {
            const size_t at = static_cast<size_t>((image->first - 1) % perBlock) * length;
            if (at > bytes.size()) {
                file.writeSlot(image->first, image->second);
                continue;
            }
            if (at == bytes.size()) bytes.resize(at + length);
            bytes.replace(at, length, image->second);
        }
        file.writeSlot(number * perBlock + 1, bytes);
    }
}

}  // namespace velmo
