// A file pair for tests: its request block, context and definition, and short calls for the
// operations. Records are 16 bytes: key 0 is positions 1-4 (unique), key 1 positions 5-7.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/records/datafile.h"
#include "support/records/keydefinition.h"
#include "support/records/recordservice.h"
#include "tests/support/stations.h"
#include "tests/testdir.h"

namespace velmo {

inline IndexDefinition testDefinition(int length = 16) {
    KeyDefinition definition;
    definition.recordLength = length;
    definition.keys = {{{1, 4}}, {{5, 3}}};
    return *writeIndexDefinition(definition);
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One table of file numbers for every pair of a test process, as a program has one.
inline FileNumberTable& testFileNumbers() {
    static FileNumberTable numbers(HighestFileNumber + 1, 0);
    return numbers;
}

class TestPair {
  public:
    TestPair(const std::string& folder, const std::string& name,
             const IndexDefinition& definition = testDefinition())
        : definition_(definition) {
        context_.dataPath = folder + "/";
        context_.indexDefinition = &definition_;
        context_.fileNumbers = &testFileNumbers();
        request.FileName = name;
    }
    ~TestPair() { run(op::Close); }

    std::string base() const { return context_.dataPath + request.FileName; }

    // Performs an operation and gives its status; the ErrorNumber stays in `request`.
    int16_t run(int16_t operation, int16_t key = 0) {
        request.Operation = operation;
        request.KeyNumber = key;
        RecordService::get().perform(request, context_);
        return request.Status;
    }
    // Performs an operation that must not fail with an error number.
    int16_t ok(int16_t operation, int16_t key = 0) {
        const int16_t status = run(operation, key);
        EXPECT_EQ(request.ErrorNumber, 0) << RecordService::get().lastErrorText();
        return status;
    }
    void build() { ASSERT_EQ(ok(op::OpenAndBuild), 0); }
    void open() { ASSERT_EQ(ok(op::Open), 0); }

    std::string& buffer() { return RecordService::get().buffer(request.DataFileNumber); }
    // Puts text into the buffer, padded with blanks to the record length.
    void set(const std::string& text) {
        buffer() = text;
        buffer().resize(static_cast<size_t>(request.RecordLength), ' ');
    }
    int16_t add(const std::string& text) {
        set(text);
        return ok(op::Add);
    }
    int16_t find(const std::string& text, int16_t operation = op::Find, int16_t key = 0) {
        set(text);
        return ok(operation, key);
    }
    std::string record() { return buffer(); }

    RecordRequest request;

  private:
    IndexDefinition definition_;
    RecordContext context_{};
};

// The key text of record n of a shared test file: four characters in the order of the numbers,
// "0000" to "9999", then "A000" to "Z999".
inline std::string numberedKey(int n) {
    char text[16];
    if (n < 10000)
        std::snprintf(text, sizeof text, "%04d", n);
    else
        std::snprintf(text, sizeof text, "%c%03d", 'A' + (n / 1000 - 10), n % 1000);
    return text;
}

// A file that several stations share: `count` records "NNNN" followed by blanks, and a station
// that opens it.
class SharedFileTest : public ::testing::Test {
  protected:
    void fill(int count) {
        TestPair file(dir.path(), "SHARED");
        RecordService::get().requestBatchedWrites(dir.path() + "/", "SHARED");
        file.build();
        for (int n = 0; n < count; ++n) ASSERT_EQ(file.add(numberedKey(n)), 0);
    }
    TestPair station() { return TestPair(dir.path(), "SHARED"); }

    // True while another process waits for the lock of the shared file: a process that finds
    // the lock busy holds the turnstile beside it until it has the lock.
    bool aStationWaitsForTheLock() const {
        const int fd = ::open((dir.path() + "/SHARED.DAT").c_str(), O_RDONLY);
        struct flock query {};
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        query.l_start = DataFile::TurnstileOffset;
        query.l_len = 1;
        const bool waits =
            fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
        if (fd >= 0) ::close(fd);
        return waits;
    }

    TestDirectory dir;
};

}  // namespace velmo
