// Shared pieces of the fuzz targets: the input as text, a scratch folder for the readers that
// take a path, and the check that stops a run when a reader's result breaks its own rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/testdir.h"

namespace velmo::fuzz {

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The folder of this process's files, made at the first call and removed when it ends.
inline const std::string& scratchFolder() {
    static const TestDirectory folder;
    return folder.path();
}

// Writes the bytes as the file of that name in the scratch folder; gives its path.
inline std::string writeScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return path;
}

// The bytes of a file; empty when it is missing.
inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A finding: the reader gave a result that it must never give.
inline void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "fuzz target: %s\n", rule);
    std::abort();
}

}  // namespace velmo::fuzz
