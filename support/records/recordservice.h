// The record service of the support module: indexed files of fixed-length records.
// NAME.DAT holds the records exactly as other programs read them; NAME.IDX (SQLite) holds the
// keys, record versions, free slots and a redo log, so that a crash never parts the two.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/files/filenumbers.h"

namespace velmo {

// Operation codes of the record service.
namespace op {
constexpr int16_t Reset = -1, Open = 0, Close = 1, Add = 2, Rewrite = 3, Delete = 4, Find = 5,
                  Next = 6, Previous = 7, FindFrom = 9, First = 12, Last = 13, OpenAndBuild = 14,
                  GetPosition = 22, ReturnToPosition = 23, StartSearch = 26, CurrentKey = 27;
}

// Statuses other than 0 (done) that callers test by value.
namespace status {
constexpr int16_t NotFound = 4;    // lookup failed, no further record, or file empty
constexpr int16_t Duplicate = 22;  // add: key 0 is held already
constexpr int16_t KeyHeld = 5;     // rewrite: the new key 0 is held by another record
constexpr int16_t Changed = 80;    // rewrite/delete: another station changed the record
}  // namespace status

// The system's own error number for an index file that is damaged or does not match its data
// file (beside the operating system's 53, 61, 67, 70, 72).
constexpr int16_t DamagedIndexError = 230;

// The program's own error number for an add to a file that holds the most records that 16-bit
// record numbers reach.
constexpr int16_t FileFullError = 247;
constexpr long MaxRecords = 32767;

// The request block, member for member as programs pass it.
struct RecordRequest {
    std::string FileName;
    int16_t Operation = 0;
    int16_t StateHandle = 0;
    int16_t OpenHandle = 0;
    int16_t KeyNumber = 0;
    int16_t Status = 0;
    int16_t DetailCode = 0;
    int16_t ErrorNumber = 0;
    int16_t NetworkMode = 0;
    int16_t LockToken = 0;
    int16_t DataFileNumber = 0;
    int16_t RecordNumber = 0;
    int16_t RecordLength = 0;
    std::string SearchKey;
    std::string RecordKey;
    int16_t ModuleWord = 0;
};

// The 256-byte index definition that operation 14 builds a new file from.
using IndexDefinition = std::array<unsigned char, 256>;

struct RecordContext {
    std::string dataPath;                    // prefix of every file name
    const IndexDefinition* indexDefinition;  // for operation 14
    FileNumberTable* fileNumbers;            // numbers in use
};

class RecordService {
  public:
    static RecordService& get();

    // Performs one operation of the request on NAME.DAT/NAME.IDX in the context's data path.
    void perform(RecordRequest& request, const RecordContext& context);

    // Performs the add (2), rewrite (3) or delete (4) of the request's file and adds `records`
    // to the open file of `companion` as one step (a change and the records that tell of it):
    // a crash at any moment leaves both written or neither, and a reader of either file sees
    // both or neither. With a status other than 0 (the request's Status: the operation's own,
    // or Duplicate when the companion's first key refused a record) neither file is changed.
    // A failure of the companion's part sets the companion's ErrorNumber and DetailCode as well
    // as the request's. Both files are plain (not batched, not grouping their writes).
    void performWith(RecordRequest& request, RecordRequest& companion,
                     const std::vector<std::string>& records);

    // The record buffer of an open file: reads fill it, adds and rewrites take it. Its length
    // is the file's record length.
    std::string& buffer(int dataFileNumber);
    // The index definition that an open file's index was built with.
    const IndexDefinition& definitionOf(int dataFileNumber);

    // Asks that the next open of this file (in this data path) writes in one long transaction
    // with one sync at close. Only for a file that this program alone builds: it takes effect
    // when that open is operation 14, and the file stays locked against others until closed.
    void requestBatchedWrites(const std::string& dataPath, const std::string& fileName);

    // Asks that the next open of this file (in this data path, operation 0 or 14) groups its
    // writes: a program that rewrites a whole shared file in one pass (the year-end zeroing)
    // and can run again over a partly written file with the same result. Up to 1024 writes, or
    // those within 50 ms, go in one transaction under the file's exclusive lock; their records
    // are written and synced when the group ends: when it is full, at the first operation after
    // its time is up, at close, at endGroups and after any failure. Durability differs
    // from ordinary writes: a write that returned is durable at the end of its group, not at
    // return (a crash before that leaves the group's records as they were; the pair stays
    // sound either way). Other stations wait for the lock at most about one group, as long as
    // the program keeps working: every wait for the operator calls endGroups first, and the
    // program uses the file through no second open meanwhile. Status 80 works as ever. A read
    // waits, as a write does, while a run on another station holds the file, and takes the
    // file's hold for the group that follows it; a group whose time is up still takes the
    // rewrite or delete of the record read in it. So no run replaces the file between a read and
    // the write of what was read: a file replaced before the read is read in its new form.
    // Ignored for a file opened with batched writes.
    void requestGroupedWrites(const std::string& dataPath, const std::string& fileName);

    // Asks that the next open of this file (in this data path, operation 0 or 14) reads in
    // passes: for a program that reads much of a file in a row (a report's scan). Up to 1024
    // reads, or those within 50 ms, share one shared lock and one read transaction, so that a
    // read costs a step in the index and the read of its slot. A pass ends when it is full, at
    // the first operation after its time is up, before a write of the file, at close, at
    // endGroups and after any failure; the next read begins a new pass only after any station
    // waiting to write has had the lock, and sees what it wrote. Other stations' writes wait
    // at most about one pass, as with grouped writes, and the same two conditions hold: no wait
    // for the operator with a pass open (endGroups first) and no second open of the file.
    // Ignored for a file opened with batched writes.
    void requestReadPasses(const std::string& dataPath, const std::string& fileName);

    // Ends every open group of writes and read pass now (writes to disk, locks released); gives
    // the error number of the first that failed (its words in lastErrorText), or 0. Called
    // before every wait for the operator.
    int16_t endGroups();

    // Closes a file opened with batched writes and keeps none of them: the pair is as it was
    // before the open (for adds; a file built by that open is empty). For a load that must be
    // all or nothing. Any other file is simply closed.
    void discardBatch(RecordRequest& request);

    // Closes every file still open (at the end of a program).
    void closeAll();

    // The words of the last failure that set ErrorNumber (for tools and the error report).
    const std::string& lastErrorText() const;
};

}  // namespace velmo
