// Direct record access through the file-system seam, read and written in blocks.
#include "programs/hxucheck/directfile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "support/files/filesystem.h"
#include "support/services/frameservices.h"

namespace velmo {

namespace {

constexpr long BlockRecords = 1024;

}  // namespace

DirectFile::DirectFile(Program& program, RecordFileLayer& layer, std::string name)
    : program_(program), layer_(layer), name_(std::move(name)) {}

// Anything still buffered is dropped here, so a written file needs close() first; after close()
// this finds nothing left to do.
DirectFile::~DirectFile() {
    abandon();
}

void DirectFile::fail(int16_t step) {
    // Saved first, because the calls below may change errno before it is turned into the error
    // code.
    const int failure = errno;
    program_.nameFileStep(step, name_.substr(0, name_.find('.')));
    throw ProgramError(dosErrorFromErrno(failure), "cannot use " + program_.dataFile(name_));
}

long DirectFile::openForReading() {
    number_ = layer_.takeFileNumber();
    writing_ = false;
    records_ = 0;
    block_.clear();
    fd_ = OwnedFd(fileSystem().open(program_.dataFile(name_), O_RDONLY));
    if (!fd_.isOpen()) {
        // The file number stays taken although no file is open; close() or abandon() gives it
        // back.
        if (errno == ENOENT) return 0;
        fail(filestep::Read);
    }
    const off_t length = fileSystem().size(fd_.get());
    if (length < 0) fail(filestep::Read);
    // Whole-number division drops a partial record: 130 bytes give 2 records.
    records_ = static_cast<long>(length / RecordLength);
    return records_;
}

void DirectFile::create() {
    number_ = layer_.takeFileNumber();
    writing_ = true;
    block_.clear();
    fd_ = OwnedFd(fileSystem().open(program_.dataFile(name_), O_RDWR | O_CREAT | O_TRUNC, 0666));
    if (!fd_.isOpen()) fail(filestep::Write);
}

// The reference is to record_, which the next read overwrites. The number must lie between 1 and
// records_, since it is not checked here.
const std::string& DirectFile::read(long number) {
    if (block_.empty() || number < blockFirst_ ||
        number >= blockFirst_ + static_cast<long>(block_.size()) / RecordLength) {
        // The block starts at the record asked for and stops at the last one: with 1500 records,
        // asking for 1025 loads 476.
        const long count = std::min(BlockRecords, records_ - number + 1);
        block_.resize(static_cast<size_t>(count * RecordLength));
        const ssize_t got = fileSystem().pread(fd_.get(), block_.data(), block_.size(),
                                               static_cast<off_t>(number - 1) * RecordLength);
        if (got < 0) fail(filestep::Read);
        // A file that shrank under the scan reads as blank records.
        if (static_cast<size_t>(got) < block_.size())
            block_.replace(static_cast<size_t>(got), std::string::npos,
                           block_.size() - static_cast<size_t>(got), '\0');
        blockFirst_ = number;
    }
    record_.assign(block_, static_cast<size_t>((number - blockFirst_) * RecordLength),
                   RecordLength);
    return record_;
}

void DirectFile::append(const std::string& record) {
    block_ += record;
    // A full block is 1024 records of 64 bytes, 65,536 bytes; a smaller rest waits for close().
    if (block_.size() >= static_cast<size_t>(BlockRecords * RecordLength)) flush();
}

void DirectFile::flush() {
    size_t done = 0;
    while (done < block_.size()) {
        const ssize_t wrote =
            fileSystem().write(fd_.get(), block_.data() + done, block_.size() - done);
        if (wrote <= 0) {
            // A write of zero bytes sets no errno, so a full disk is reported instead of a stale
            // code.
            if (wrote == 0) errno = ENOSPC;
            fail(filestep::Write);
        }
        done += static_cast<size_t>(wrote);
    }
    block_.clear();
}

void DirectFile::close() {
    if (!fd_.isOpen()) {
        release();
        return;
    }
    if (writing_) {
        flush();
        // replaceMaster() closes this file before it deletes the old index and renames, so the
        // records must be on disk by then.
        if (fileSystem().fsync(fd_.get()) < 0) fail(filestep::Write);
    }
    abandon();
}

void DirectFile::abandon() {
    fd_.close();
    block_.clear();
    release();
}

void DirectFile::release() {
    if (number_ > 0) layer_.releaseFileNumber(number_);
    // Zero marks the number as given back, so a repeated close() or the destructor cannot release
    // it twice.
    number_ = 0;
}

}  // namespace velmo
