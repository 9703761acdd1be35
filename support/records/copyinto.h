// Copying bytes into a string that most often has their size already (the images of a walk all
// have the record's length): then in place, without the string's general replace.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace velmo {

inline void copyInto(std::string& to, std::string_view bytes) {
    if (to.size() == bytes.size())
        std::copy_n(bytes.data(), bytes.size(), to.data());
    else
        to.assign(bytes);
}

}  // namespace velmo
