// The answers of the look-ups made so far in a run, by code: codes of up to eight printable
// characters in one open-addressed table, so that asking costs a probe or two in one array
// (a master can name tens of thousands of jobs, each asked for by every record of its job).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmo {

class KnownCodes {
  public:
    // The answer kept for the code, if it was asked before.
    std::optional<bool> answerFor(std::string_view code) const {
        const uint64_t key = keyOf(code);
        for (size_t at = first(key);; at = (at + 1) & mask()) {
            if (keys_[at] == key) return answers_[at] != 0;
            if (keys_[at] == Empty) return std::nullopt;
        }
    }

    void keep(std::string_view code, bool answer) {
        if ((count_ + 1) * 2 > keys_.size()) grow();
        place(keyOf(code), answer);
    }

    // Codes longer than eight characters, or with a character outside 32 to 126, cannot be
    // kept: the caller looks those up every time.
    static bool keepable(std::string_view code) {
        if (code.size() > 8) return false;
        for (const char c : code)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                return false;
        return true;
    }

  private:
    static constexpr uint64_t Empty = 0;

    // The characters side by side, and a bit above the last so that no code gives Empty and
    // codes of different lengths differ.
    static uint64_t keyOf(std::string_view code) {
        uint64_t key = 0;
        for (const char c : code) key = key << 7 | static_cast<unsigned char>(c);
        return key | uint64_t{1} << (7 * code.size());
    }

    size_t mask() const { return keys_.size() - 1; }
    // The top bits of the product, which every bit of the key reaches.
    size_t first(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void place(uint64_t key, bool answer) {
        size_t at = first(key);
        while (keys_[at] != Empty && keys_[at] != key) at = (at + 1) & mask();
        if (keys_[at] == Empty) ++count_;
        keys_[at] = key;
        answers_[at] = answer ? 1 : 0;
    }

    void grow() {
        std::vector<uint64_t> keys(keys_.size() * 2, Empty);
        std::vector<uint8_t> answers(keys.size(), 0);
        --shift_;
        keys.swap(keys_);
        answers.swap(answers_);
        count_ = 0;
        for (size_t at = 0; at < keys.size(); ++at)
            if (keys[at] != Empty) place(keys[at], answers[at] != 0);
    }

    // 2^(64 - shift_) places.
    int shift_ = 54;
    std::vector<uint64_t> keys_ = std::vector<uint64_t>(1024, Empty);
    std::vector<uint8_t> answers_ = std::vector<uint8_t>(1024, 0);
    size_t count_ = 0;
};

}  // namespace velmo
