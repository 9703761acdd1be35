// The work file of the employee report.
#include "programs/hxpstaf/workfile.h"

#include <fcntl.h>

#include <cerrno>

#include "frame/numbers.h"
#include "support/files/filesystem.h"
#include "support/services/frameservices.h"

namespace velmo {

namespace {

// One column takes 9 + 13 + 6 = 28 characters, so three columns after the 6 leading spaces end at
// character 90. Writing and reading both rely on these widths.
constexpr int HoursWidth = 9, PayrollWidth = 13, ShareWidth = 6;

// Records count from 1: record 1 starts at offset 0 and record 3 after two record lengths. Record
// 0 means "no record" in the category table and must not come here.
off_t offsetOf(int record) {
    return static_cast<off_t>(record - 1) * WorkRecordLength;
}

}  // namespace

std::string workRecordText(const ColumnSums& sums) {
    std::string text(6, ' ');
    for (int column = 1; column <= 3; ++column) {
        text += numberField(sums.Hours[column], HoursWidth);
        text += numberField(sums.Payroll[column], PayrollWidth);
        text += numberField(sums.Share[column], ShareWidth);
    }
    text.resize(WorkRecordLength, ' ');
    return text;
}

// Takes the fields in the order workRecordText writes them. Where the text ends early, a field
// gets an empty view, because substr would throw for a start beyond the end.
ColumnSums readWorkRecord(const std::string& text) {
    ColumnSums sums;
    size_t at = 6;
    auto next = [&](int width) {
        const double value = readNumber(at < text.size() ? std::string_view(text).substr(at, width)
                                                         : std::string_view());
        at += static_cast<size_t>(width);
        return value;
    };
    for (int column = 1; column <= 3; ++column) {
        sums.Hours[column] = static_cast<float>(next(HoursWidth));
        sums.Payroll[column] = next(PayrollWidth);
        sums.Share[column] = static_cast<float>(next(ShareWidth));
    }
    return sums;
}

void WorkFile::create(const std::string& path, int records) {
    path_ = path;
    records_ = records;
    number_ = layer_.takeFileNumber();
    fd_ = OwnedFd(fileSystem().open(path, O_RDWR | O_CREAT | O_TRUNC, 0666));
    if (!fd_.isOpen()) fail(filestep::Write, "create");
    clear();
}

// Blanks all records in one write from the start of the file. A short write counts as a failure,
// here and in write().
void WorkFile::clear() {
    const std::string blank(static_cast<size_t>(records_) * WorkRecordLength, ' ');
    if (fileSystem().pwrite(fd_.get(), blank.data(), blank.size(), 0) !=
        static_cast<ssize_t>(blank.size())) {
        fail(filestep::Write, "write");
    }
}

ColumnSums WorkFile::read(int record) {
    std::string text(WorkRecordLength, ' ');
    const ssize_t got = fileSystem().pread(fd_.get(), text.data(), text.size(), offsetOf(record));
    if (got < 0) fail(filestep::Read, "read");
    // A record beyond the end of the file is blank.
    text.resize(static_cast<size_t>(got));
    return readWorkRecord(text);
}

void WorkFile::write(int record, const ColumnSums& sums) {
    const std::string text = workRecordText(sums);
    if (fileSystem().pwrite(fd_.get(), text.data(), text.size(), offsetOf(record)) !=
        static_cast<ssize_t>(text.size())) {
        fail(filestep::Write, "write");
    }
}

// Can be called repeatedly, as both the normal end and the error exit do: the number and the path
// are reset, so a second call releases and deletes nothing.
void WorkFile::remove() {
    fd_.close();
    if (number_ > 0) layer_.releaseFileNumber(number_);
    number_ = 0;
    if (!path_.empty()) (void)fileSystem().unlink(path_);
    path_.clear();
}

void WorkFile::fail(int16_t operation, const std::string& step) {
    // errno is read first, before another call can change it. A short write need not set it, so 0
    // is reported as an input/output error.
    const int error = errno == 0 ? EIO : errno;
    program_.nameFileStep(operation, path_.substr(path_.rfind('/') + 1));
    throw ProgramError(dosErrorFromErrno(error), step + " " + path_);
}

}  // namespace velmo
