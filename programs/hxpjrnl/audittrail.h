// The audit trail THDAUDT as the list reads it: THDAUDT.DAT taken directly as a file of
// 81-character records, and the purge that empties the trail once its list has printed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frame/program.h"
#include "support/files/ownedfd.h"

namespace velmo::journal {

constexpr int AuditRecordLength = 81;

// The records that the list printed, by record number.
using ListedRecords = std::map<long, std::string>;

class AuditTrail {
  public:
    // The trail in the data path (DataPath as it stands, a prefix of the file names).
    explicit AuditTrail(std::string dataPath);
    ~AuditTrail();
    AuditTrail(const AuditTrail&) = delete;
    AuditTrail& operator=(const AuditTrail&) = delete;

    const std::string& dataName() const { return dataName_; }
    const std::string& indexName() const { return indexName_; }

    // Opens THDAUDT.DAT for reading; 0 or the system's error number. A trail that does not
    // exist opens as an empty one, and nothing is created for it. What a program that died
    // left half done in the trail (a change's records, a purge) is finished first, so that the
    // data file holds every entry made.
    [[nodiscard]] int open(FileNumberTable& numbers);
    // The length of the data file as it was opened, and its number of whole records.
    long length() const { return length_; }
    long recordCount() const { return length_ / AuditRecordLength; }
    // Record n (from 1); 0 or the system's error number. A record that is no longer there
    // reads as an empty slot.
    [[nodiscard]] int read(long number, std::string& record);
    void close();

    // What the purge did.
    struct Purged {
        bool done = false;   // the trail holds no entry that the list printed
        long kept = 0;       // entries that the list did not print, left in the trail
        std::string heldBy;  // not empty: another station's run holds the trail; nothing done
        int failure = 0;     // not 0: the error that kept the trail as it was
    };
    // Empties the trail of the entries the list printed, holding it meanwhile against every
    // other station's write. The entries that the list did not print (written by another
    // station meanwhile) stay, in the order they were written. All or nothing: a new trail with
    // those entries alone is built beside the old one and put in its place in one step, which a
    // crash leaves done or not begun; a program running meanwhile goes on with the new trail.
    // A trail without its index, which no program can write, is deleted. Files made are given
    // to the file set-up service in network mode.
    Purged purge(const ListedRecords& listed, const std::string& note, Program& program);

  private:
    // Opens and closes the pair through the record service, which first completes the write of
    // a station that died between its index and its data file.
    void settle(FileNumberTable& numbers);
    // The new trail with the records kept, put in the old one's place; 0, or the error that
    // kept the old one.
    int replace(const std::vector<std::string>& kept, Program& program);
    void removeNewTrail();

    std::string dataPath_, dataName_, indexName_;
    OwnedFd fd_;
    long length_ = 0;
};

}  // namespace velmo::journal
