// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmo {

// A name pattern for mkdtemp or mkstemp in the temporary folder (TMPDIR, else /tmp).
inline std::string temporaryPattern(const std::string& name) {
    return std::filesystem::temp_directory_path().string() + "/" + name + "-XXXXXX";
}

class TestDirectory {
  public:
    TestDirectory() {
        std::string pattern = temporaryPattern("velmo-test");
        path_ = mkdtemp(pattern.data());
    }
    ~TestDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace velmo
