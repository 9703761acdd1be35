// The images that an open group of writes gives its slots, kept side by side until the group
// ends: the last image of each slot, found by its slot, and all of them in slot order for the
// redo log and NAME.DAT. One array by slot and one run of bytes, kept from group to group, so
// that a group of thousands of writes makes no allocation for each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

class SlotImages {
  public:
    using InSlotOrder = std::vector<std::pair<long, std::string_view>>;

    // Keeps the image as the slot's, in place of one kept for it before. The images of one
    // group are all of one length, the pair's record length.
    void put(long slot, std::string_view image) {
        const auto at = static_cast<size_t>(slot);
        if (positionOf_.size() <= at) positionOf_.resize(at + 1, 0);
        if (slots_.empty()) length_ = image.size();
        uint32_t& position = positionOf_[at];
        if (position == 0) {
            slots_.push_back(slot);
            bytes_.append(image);
            position = static_cast<uint32_t>(slots_.size());
        } else {
            bytes_.replace((position - 1) * length_, length_, image);
        }
    }

    // The image kept for the slot, if any (valid until the next put or clear).
    std::optional<std::string_view> find(long slot) const {
        const auto at = static_cast<size_t>(slot);
        if (at >= positionOf_.size() || positionOf_[at] == 0) return std::nullopt;
        return std::string_view(bytes_).substr((positionOf_[at] - 1) * length_, length_);
    }

    // Every slot with its image, in slot order (valid until the next put or clear).
    InSlotOrder inSlotOrder() const {
        InSlotOrder images;
        images.reserve(slots_.size());
        for (size_t i = 0; i < slots_.size(); ++i)
            images.emplace_back(slots_[i], std::string_view(bytes_).substr(i * length_, length_));
        std::sort(images.begin(), images.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return images;
    }

    bool empty() const { return slots_.empty(); }

    void clear() {
        for (const long slot : slots_) positionOf_[static_cast<size_t>(slot)] = 0;
        slots_.clear();
        bytes_.clear();
        length_ = 0;
    }

  private:
    std::vector<uint32_t> positionOf_;  // by slot: 1 + the place of its image, 0 for none
    std::vector<long> slots_;           // by place
    std::string bytes_;                 // the images by place, length_ bytes each
    size_t length_ = 0;
};

}  // namespace velmo
