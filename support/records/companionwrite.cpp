// A write with the records of a companion pair (a change of the master and the records of the
// audit trail that tell of it), from Idle to Idle for both pairs. Its rules:
//
//   - Both pairs are plain: neither is a batch or groups its writes, and any read pass of
//     either ends first.
//   - Both are held, then both locked, this one first each time: the holds before the locks,
//     which a holder's own run may need.
//   - The companion's index joins this one's connection, so that one transaction over both
//     (SQLite's commit of several files) holds the change, the companion's records and a redo
//     row of every image; the slots of both are written and synced only after its commit (2).
//     A crash at any moment leaves both written or neither, and a reader of either, under its
//     lock, sees both or neither.
//   - A status of either part leaves both as they were; a failure of the companion's part is
//     thrown as a CompanionError.
#include <string>
#include <vector>

#include "support/records/filepair.h"
#include "support/records/pairguard.h"
#include "support/records/recorderror.h"

namespace velmo {

namespace {

// Runs a step of the companion's part of a write: its failure is the companion's.
template <typename Step>
decltype(auto) asCompanion(Step step) {
    try {
        return step();
    } catch (const CompanionError&) {
        throw;
    } catch (const RecordError& error) {
        throw CompanionError(error);
    }
}

// The companion's index joined to the writer's connection for the length of a scope.
class JoinedIndex {
  public:
    JoinedIndex(IndexStore& index, IndexStore& host) : index_(index) {
        asCompanion([&] { index.joinHost(host); });
    }
    ~JoinedIndex() {
        try {
            leave();
        } catch (const RecordError&) {
            // The failure that unwinds is the one reported.
        }
    }
    JoinedIndex(const JoinedIndex&) = delete;
    JoinedIndex& operator=(const JoinedIndex&) = delete;
    void leave() {
        if (index_.joined()) index_.leaveHost();
    }

  private:
    IndexStore& index_;
};

}  // namespace

int16_t FilePair::writeWith(Change change, const Companion& companion) {
    FilePair& other = companion.pair;
    other.endReadPass();
    other.heldSlots_.clear();
    PairGuard guard(data_), otherGuard(other.data_);
    guard.hold(holdForWrite(true));
    asCompanion([&] { otherGuard.hold(other.holdForWrite(true)); });
    guard.lock(true);
    asCompanion([&] { otherGuard.lock(true); });
    JoinedIndex joined(other.index_, index_);
    const int64_t token = static_cast<int64_t>(++nextToken_);
    const int64_t otherToken = static_cast<int64_t>(++other.nextToken_);
    std::vector<Pending> added;
    IndexTransaction transaction(index_);
    replayRedo(false);
    asCompanion([&] { other.replayRedo(false); });
    if (const int16_t result = applyChange(change)) return result;
    for (const std::string& record : companion.records) {
        other.buffer_ = record;
        other.fitBuffer();
        if (const int16_t refused = asCompanion([&] { return other.placeNewRecord(); }))
            return refused;
        added.push_back(other.pending_);
    }
    index_.putRedo(pending_.slot, pending_.image, token);
    asCompanion([&] {
        for (const Pending& record : added)
            other.index_.putRedo(record.slot, record.image, otherToken);
    });
    transaction.commit();
    asCompanion([&] { joined.leave(); });
    completedToken_ = other.completedToken_ = 0;
    data_.writeSlot(pending_.slot, pending_.image);
    asCompanion([&] {
        for (const Pending& record : added) other.data_.writeSlot(record.slot, record.image);
    });
    data_.sync();
    asCompanion([&] { other.data_.sync(); });
    completedToken_ = token;
    other.completedToken_ = otherToken;
    if (!added.empty())
        other.current_ =
            Current{added.back().slot, added.back().version, added.back().image, true, 0};
    return 0;
}

}  // namespace velmo
