// The operations of one file pair: its reads, the one routine through which every write goes
// and a single durable write, the ends of groups and passes, and the pair's state and its check.
#include "support/records/filepair.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "support/records/copyinto.h"
#include "support/records/pairguard.h"
#include "support/records/pairhold.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"

namespace velmo {

namespace {

// Whether the entry found (its key's bytes and its slot) lies beyond the one it was looked up
// from, in the order of a Next or a Previous: by the bytes (as the index orders them), and in
// a key that allows duplicates by the slot.
bool movesOn(Lookup lookup, bool unique, std::string_view from, long fromSlot,
             std::string_view found, long foundSlot) {
    int order = found.compare(from);
    if (order == 0 && !unique) order = foundSlot < fromSlot ? -1 : foundSlot > fromSlot ? 1 : 0;
    return lookup == Lookup::Next ? order > 0 : order < 0;
}

}  // namespace

void FilePair::enter(State next) {
    state_ = next;
    checkState();
}

// The checks run in the builds with the sanitizers (their suite, the fuzz targets) and in
// builds for debugging; the others leave them out.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
#define VELMO_CHECK_PAIR_STATES
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_CHECK_PAIR_STATES
#endif
#endif

#ifdef VELMO_CHECK_PAIR_STATES
void FilePair::checkState() const {
    const auto require = [this](bool holds, const char* what) {
        if (holds) return;
        std::fprintf(stderr, "%s: %s\n", base_.c_str(), what);
        std::abort();
    };
    const bool open = data_.isOpen() && index_.isOpen();
    switch (state_) {
        case State::Closed:
            require(!data_.isOpen() && !index_.isOpen() && !holdKept_,
                    "a closed pair holds nothing");
            break;
        case State::Idle:
            require(open && !index_.inTransaction(), "(6) an idle pair holds no transaction");
            require(!holdKept_ || asked_.groupedWrites,
                    "(6) an idle pair keeps the hold only before a group");
            break;
        case State::Pass:
            require(open && asked_.readPasses && index_.inTransaction(),
                    "a read pass holds one read transaction");
            break;
        case State::Group:
            require(open && asked_.groupedWrites && index_.inTransaction() && group_.token != 0,
                    "a group of writes holds one transaction under its token");
            break;
        case State::Batch:
            require(open && !asked_.groupedWrites && !asked_.readPasses && index_.inTransaction() &&
                        batch_.token != 0,
                    "a batch holds one transaction under its token");
            break;
    }
    if (state_ != State::Group)
        require(group_.images.empty() && group_.token == 0, "(2) only an open group keeps images");
    if (state_ != State::Group && state_ != State::Batch)
        require(deferred_.empty(), "(3) only a group or a batch defers versions");
}
#else
void FilePair::checkState() const {}
#endif

long FilePair::liveCount() {
    PairLock lock(data_, false, !holdsLock());
    return index_.liveCount();
}

void FilePair::take(const FoundRecord& found) {
    // The image is read into a string kept for it, so that a failed read leaves the current
    // record as it was and a walk reuses the strings' room instead of allocating for each record.
    std::string& image = takenImage_;
    if (found.redoImage)
        image = *found.redoImage;
    else if (knowsImageOf(found))
        image = current_->image;
    else
        readImage(found.slot, image);
    if (!current_) current_ = Current();
    current_->image.swap(image);
    current_->slot = found.slot;
    current_->version = found.version;
    current_->live = true;
    current_->group = groupToken();
    copyInto(buffer_, current_->image);
}

// True when the record found is the current one, read or written under the exclusive lock this
// process still holds (a batch, a group of writes): nobody else can have written its slot since
// (3), so its image is known without reading the slot again.
bool FilePair::knowsImageOf(const FoundRecord& found) const {
    return current_ && current_->live && current_->slot == found.slot &&
           current_->version == found.version && current_->group != 0 &&
           current_->group == groupToken();
}

int16_t FilePair::read(int key, Lookup lookup) {
    holdBeforeGroup();
    fitBuffer();
    if (!validKey(key)) return status::NotFound;
    std::string keyBytes;
    long slot = 0;
    bool fromCurrent = false;  // a step from the current record's key and slot
    if (lookup == Lookup::Exact || lookup == Lookup::From) {
        keyBytes = keyOf(definition(), key, buffer_);
    } else if (lookup == Lookup::Next || lookup == Lookup::Previous) {
        if (!current_) return status::NotFound;
        slot = current_->slot;
        fromCurrent = !holdsLock() || !index_.walksOn(key, lookup, slot);
        if (fromCurrent) keyBytes = keyOf(definition(), key, current_->image);
    }
    if (state_ == State::Batch && findsCurrentInBatch(key, lookup)) {
        buffer_ = current_->image;
        return 0;
    }
    beginReadIfPassing();
    bool any = false;
    {
        PairLock lock(data_, false, !holdsLock());
        std::optional<FoundRecord> found =
            state_ == State::Batch && batchKeysFor(key, lookup)
                ? batch_.keys.find(keyBytes)
                : index_.find(key, lookup, keyBytes, slot, holdsLock());
        any = found.has_value();
        if (found) {
            deferred_.apply(*found);
            take(*found);
            // A walk under the pair's lock reads the held blocks.
            if (state_ == State::Pass || state_ == State::Group) {
                if (const std::optional<long> next = index_.slotWalkedNext())
                    heldSlots_.prefetch(data_, *next);
            }
            // Walks go from the key of the record read: a slot whose bytes do not carry the
            // key the index holds would send them round in circles or past records.
            if (found->indexKey && !holdsKey(definition(), key, buffer_, *found->indexKey))
                throwDamaged(indexPath() + " does not match " + data_.path() + ": record " +
                             std::to_string(found->slot) +
                             " does not hold the key that the index gives it");
            // A step must move on in the key's order; in an index whose entries are out of
            // order it could come back to a record, and a walk would go round for ever.
            if (fromCurrent && found->indexKey &&
                !movesOn(lookup, definition().unique(key), keyBytes, slot, *found->indexKey,
                         found->slot))
                throwDamaged(indexPath() + " does not hold its keys in order: record " +
                             std::to_string(found->slot) + " comes " +
                             (lookup == Lookup::Next ? "after" : "before") + " record " +
                             std::to_string(slot));
        }
    }
    countPassRead();
    return any ? 0 : status::NotFound;
}

int16_t FilePair::position(int key, long& slot, std::string& keyBytes) const {
    if (!current_ || !validKey(key)) return status::NotFound;
    slot = current_->slot;
    keyBytes = keyOf(definition(), key, current_->image);
    return 0;
}

int16_t FilePair::returnTo(int key, long slot, const std::string& keyBytes) {
    holdBeforeGroup();
    fitBuffer();
    if (!validKey(key) || slot < 1) return status::NotFound;
    beginReadIfPassing();
    int16_t result = status::NotFound;
    {
        PairLock lock(data_, false, !holdsLock());
        std::optional<FoundRecord> found = index_.bySlot(slot);
        if (found) {
            deferred_.apply(*found);
            // The slot is read once; take() makes the image current as it would a redo row's.
            if (!found->redoImage) {
                found->redoImage.emplace();
                readImage(slot, *found->redoImage);
            }
            if (keyBytes.empty() || keyOf(definition(), key, *found->redoImage) == keyBytes) {
                take(*found);
                result = 0;
            }
        }
    }
    countPassRead();
    return result;
}

void FilePair::readImage(long slot, std::string& image) {
    switch (state_) {
        case State::Group:
            if (const std::optional<std::string_view> written = group_.images.find(slot))
                image.assign(*written);
            else
                heldSlots_.read(data_, slot, image);
            return;
        case State::Pass:
            heldSlots_.read(data_, slot, image);
            return;
        case State::Batch:
            if (batch_.read(data_, slot, image)) return;
            break;
        default:
            break;
    }
    data_.readSlot(slot, image);
}

// The version of the current record, when a lookup of the pass or group left it out: looked up
// while the lock is still held, so that it is the one the record has for this program.
void FilePair::versionOfCurrent() {
    if (!current_ || !current_->live || current_->version != 0) return;
    const std::optional<FoundRecord> found = index_.bySlot(current_->slot);
    if (found) current_->version = found->version;
}

int16_t FilePair::add(const Companion* companion) {
    return write(Change::Add, companion);
}

int16_t FilePair::rewrite(const Companion* companion) {
    if (!current_ || !current_->live) return status::NotFound;
    return write(Change::Rewrite, companion);
}

int16_t FilePair::remove(const Companion* companion) {
    if (!current_ || !current_->live) return status::NotFound;
    return write(Change::Remove, companion);
}

// Every write: the change it makes is the same in every state; the state decides how it is
// made whole (see the top of filepair.h).
int16_t FilePair::write(Change change, const Companion* companion) {
    fitBuffer();
    if (!data_.writable()) {
        errno = EACCES;
        throwSystemError("cannot write " + data_.path());
    }
    if (companion &&
        (!writesPlainly() || &companion->pair == this || !companion->pair.writesPlainly()))
        throwDamaged(indexPath() + ": records of a companion go only with plain writes");
    // A write takes the exclusive lock: the shared one of a read pass goes first (5), and the
    // blocks it read are of no use after the write (an open group's blocks are its own).
    endReadPass();
    if (state_ != State::Group) heldSlots_.clear();
    int16_t result;
    if (state_ == State::Batch)
        result = writeInBatch(change);
    else if (asked_.groupedWrites)
        result = writeInGroup(change);
    else if (companion)
        result = writeWith(change, *companion);
    else
        result = writeDurably(change);
    if (result != 0) return result;
    current_ = Current{pending_.slot, pending_.version,
                       pending_.kept.empty() ? pending_.image : pending_.kept, pending_.live,
                       groupToken()};
    // A full group ends once the record written is the current one, whose version it then
    // looks up.
    if (state_ == State::Group && group_.writes >= MaxGroupWrites) endGroup();
    return 0;
}

int16_t FilePair::writeDurably(Change change) {
    PairGuard guard(data_);
    guard.hold(holdForWrite(true));
    guard.lock(true);
    const int64_t token = static_cast<int64_t>(++nextToken_);
    IndexTransaction transaction(index_);
    replayRedo(false);
    if (const int16_t result = applyChange(change)) return result;
    index_.putRedo(pending_.slot, pending_.image, token);
    transaction.commit();
    // The slot once its redo row is committed (2).
    completedToken_ = 0;
    data_.writeSlot(pending_.slot, pending_.image);
    data_.sync();
    completedToken_ = token;
    return 0;
}

void FilePair::endGroups() {
    endReadPass();
    endGroup();
}

void FilePair::endGroupsIfDue(bool changesCurrent) {
    if (state_ != State::Group && state_ != State::Pass) return;
    const auto now = LimitClock::now();
    if (state_ == State::Pass && now - pass_.started >= MaxPassTime) endReadPass();
    // The rewrite or delete of the record read in the group goes in with it: between the two,
    // no other station changes the record and no run replaces the pair.
    const bool ofItsRecord =
        changesCurrent && current_ && current_->group != 0 && current_->group == groupToken();
    if (state_ == State::Group && !ofItsRecord && now - group_.started >= MaxGroupTime) endGroup();
}

bool FilePair::holdForWrite(bool follow) {
    if (holdsPairOf(data_.descriptor())) return false;
    HoldWait wait(base_);
    for (;;) {
        if (data_.tryHold(false)) {
            if (!follow || (data_.stillNamed() && index_.stillNamed())) return true;
            data_.releaseHold();
            reopen();
            continue;
        }
        wait.pause();
    }
}

// The pair under the name, in place of the one that was replaced or deleted: the record buffer
// stays as the program filled it and what it read stays current, so that a rewrite of a record that
// the replacement changed answers 80.
void FilePair::reopen() {
    const std::optional<Current> kept = current_;
    const std::string record = buffer_;
    const Asked asked = asked_;
    close();
    open(base_, false);
    current_ = kept;
    buffer_ = record;
    if (current_) current_->group = 0;
    asked_ = asked;
}

}  // namespace velmo
