// The audit trail THDAUDT as the list reads it: THDAUDT.DAT taken directly as a file of
// 81-character records, and the purge that deletes the trail once its list has printed.
#pragma once

#include <map>
#include <string>

#include "support/files/filenumbers.h"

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
    // exist opens as an empty one, and nothing is created for it.
    [[nodiscard]] int open();
    // The length of the data file as it was opened, and its number of whole records.
    long length() const { return length_; }
    long recordCount() const { return length_ / AuditRecordLength; }
    // Record n (from 1); 0 or the system's error number. A record that is no longer there
    // reads as an empty slot.
    [[nodiscard]] int read(long number, std::string& record);
    void close();

    // What the purge did.
    struct Purged {
        bool deleted = false;  // the pair is gone
        long kept = 0;         // records that the list did not print, left in the trail
        std::string heldBy;    // not empty: another station's run holds the trail; nothing done
    };
    // Deletes the trail (THDAUDT.DAT, then THDAUDT.IDX; a failure of either is passed over),
    // holding it meanwhile against every other station's write. Records that the list did not
    // print (written by another station meanwhile) stay: the listed ones are then deleted one
    // by one through the record service and the rest of the pair is kept.
    Purged purge(const ListedRecords& listed, const std::string& note, FileNumberTable& numbers);

  private:
    // Opens and closes the pair through the record service, which first completes the write of
    // a station that died between its index and its data file.
    void settle(FileNumberTable& numbers);
    // Deletes the records of the list from the pair through the record service.
    void deleteListed(const ListedRecords& listed, FileNumberTable& numbers);

    std::string dataPath_, dataName_, indexName_;
    int fd_ = -1;
    long length_ = 0;
};

}  // namespace velmo::journal
