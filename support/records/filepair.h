// One open file pair, NAME.DAT and NAME.IDX, with the record buffer and current position of
// the program that opened it. Every read holds the pair's shared lock while it works; every
// write holds the exclusive lock and follows the same steps: replay what a dead writer left,
// one transaction over the index with a redo row of the new image, the slot written and synced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/records/datafile.h"
#include "support/records/indexstore.h"
#include "support/records/keydefinition.h"

namespace velmo {

class FilePair {
  public:
    FilePair() = default;
    ~FilePair();
    FilePair(const FilePair&) = delete;
    FilePair& operator=(const FilePair&) = delete;

    // Opens an existing pair; `base` is the path without extension. A batched pair is written
    // in one transaction that ends, with one sync, at close.
    void open(const std::string& base, bool batched = false);
    // Creates the pair empty from the definition, replacing any old one. A batched pair is
    // written in one transaction that ends, with one sync, at close.
    void build(const std::string& base, const IndexDefinition& block, bool batched);
    void close();

    int recordLength() const { return data_.recordLength(); }
    long liveCount();
    std::string& buffer() { return buffer_; }
    const KeyDefinition& definition() const { return index_.definition(); }
    bool validKey(int key) const { return key >= 0 && key < index_.keyCount(); }

    // Lookups fill the buffer and make the record current; status 0 or NotFound.
    int16_t read(int key, Lookup lookup);
    int16_t add();
    int16_t rewrite();
    int16_t remove();

    // The current record's slot and key; NotFound when there is none.
    int16_t position(int key, long& slot, std::string& keyBytes) const;
    int16_t returnTo(int key, long slot, const std::string& keyBytes);

  private:
    // What the program last read or wrote: the base of next/previous and of the change test.
    struct Current {
        long slot;
        int64_t version;
        std::string image;
        bool live;
    };
    // The slot image a write puts in place once its transaction is committed.
    struct Pending {
        long slot = 0;
        int64_t version = 0;
        std::string image;
        bool live = true;
        std::string kept;  // what stays current when it is not the image (a deleted record)
    };

    template <typename Change>
    int16_t write(Change change);
    int16_t changedByOthers(std::string& onDisk);
    void replayRedo(bool force);
    void take(const FoundRecord& found);
    void fitBuffer();
    void recover();
    std::string indexPath() const { return base_ + ".IDX"; }

    std::string base_;
    DataFile data_;
    IndexStore index_;
    std::string buffer_;
    std::optional<Current> current_;
    Pending pending_;
    bool batched_ = false;
    bool batchLocked_ = false;
    uint64_t nextToken_ = 0;
    int64_t completedToken_ = 0;  // the redo row of this process's last finished write
};

}  // namespace velmo
