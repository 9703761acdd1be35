// Lookups in the index: in the order of a key, by slot, and along a walk that steps its
// statement on; the free slots, the counts and the redo log as they stand.
#include <exception>

#include "support/records/indexstore.h"

namespace velmo {

// Answers lookups from prepared statements, either with a single row or as a walk whose statement
// stays open between calls. find picks the statement by the kind of lookup and by what
// withoutRedo_ and withoutVersions_ allow to be left out, and fetch or stepWalk turns the row into
// a FoundRecord. The walk lives in walk_ and goes on only while the caller asks from the slot it
// gave last; a walk of slots alone is also read ahead in batches.
std::optional<FoundRecord> IndexStore::fetch(Statement& statement) {
    StatementUse use(statement);
    if (!use->step()) return std::nullopt;
    FoundRecord found{static_cast<long>(use->integer(0)), use->integer(1), std::nullopt,
                      std::nullopt};
    if (!use->isNull(2)) found.redoImage = use->bytes(2);
    // bySlot_ selects three columns and the key lookups four, so the count is checked before
    // column 3 is read.
    if (use->columns() > 3 && !use->isNull(3)) found.indexKey = use->bytes(3);
    return found;
}

std::optional<FoundRecord> IndexStore::find(int key, Lookup lookup, const std::string& keyBytes,
                                            long slot, bool walking) {
    KeyStatements& statements = keys_.at(static_cast<size_t>(key));
    if (walking && (lookup == Lookup::Next || lookup == Lookup::Previous)) {
        Statement& walk = walkOf(statements, lookup);
        // The slot alone tells that the walk stands at the right place; keyBytes is not compared,
        // so it must be the key given with that slot.
        if (walksOn(key, lookup, slot)) return stepWalk();
        endWalk();
        walk.bind(1, keyBytes);
        // A unique key's statement has no second parameter, since its key alone fixes the place.
        if (!definition_.unique(key)) walk.bind(2, int64_t{slot});
        walk_.statement = &walk;
        walk_.key = key;
        walk_.slotsOnly = withoutRedo_ && withoutVersions_;
        return stepWalk();
    }
    Statement& statement =
        (!withoutRedo_      ? statements.lookups
         : withoutVersions_ ? statements.lookupsOfSlots
                            : statements.lookupsWithoutRedo)[static_cast<int>(lookup)];
    // The statements of First and Last have no parameters.
    if (lookup != Lookup::First && lookup != Lookup::Last) statement.bind(1, keyBytes);
    if (!definition_.unique(key) && (lookup == Lookup::Next || lookup == Lookup::Previous))
        statement.bind(2, int64_t{slot});
    std::optional<FoundRecord> found = fetch(statement);
    if (found && lookup == Lookup::Exact) found->indexKey = keyBytes;
    return found;
}

Statement& IndexStore::walkOf(KeyStatements& statements, Lookup lookup) {
    const size_t way = lookup == Lookup::Next ? 0 : 1;
    return !withoutRedo_      ? statements.walks[way]
           : withoutVersions_ ? statements.walksOfSlots[way]
                              : statements.walksWithoutRedo[way];
}

// Comparing the statement covers the direction and the columns too: when withoutRedo_ or
// withoutVersions_ changes, walkOf names another statement and the walk is begun anew.
bool IndexStore::walksOn(int key, Lookup lookup, long slot) {
    return walk_.statement && walk_.key == key && walk_.slot == slot &&
           walk_.statement == &walkOf(keys_.at(static_cast<size_t>(key)), lookup);
}

// Looks at the next row without moving the walk. Nothing is returned when the rows read ahead are
// used up, even if the walk has more to give.
std::optional<long> IndexStore::slotWalkedNext() const {
    if (!walk_.statement || walk_.next >= walk_.count) return std::nullopt;
    return walk_.ahead[walk_.next].first;
}

std::optional<FoundRecord> IndexStore::stepWalk() {
    if (walk_.slotsOnly) return stepWalkAhead();
    Statement& walk = *walk_.statement;
    bool row;
    try {
        row = walk.step();
    } catch (...) {
        walk_ = Walk();
        throw;
    }
    if (!row) {
        endWalk();
        return std::nullopt;
    }
    FoundRecord found{static_cast<long>(walk.integer(0)), walk.integer(1), std::nullopt,
                      walk.bytes(3)};
    if (!walk.isNull(2)) found.redoImage = walk.bytes(2);
    walk_.slot = found.slot;
    return found;
}

std::optional<FoundRecord> IndexStore::stepWalkAhead() {
    if (walk_.next == walk_.count) {
        // A failure met while reading ahead is thrown here, after the rows before it were handed
        // out, so the caller sees it at the row where it happened.
        if (walk_.failure) {
            const std::exception_ptr failure = walk_.failure;
            walk_ = Walk();
            std::rethrow_exception(failure);
        }
        readAhead();
        if (walk_.count == 0) {
            endWalk();
            return std::nullopt;
        }
    }
    const auto& [slot, key] = walk_.ahead[walk_.next++];
    walk_.slot = slot;
    // The statement gives NULL for the version and the redo image, so the version is a plain 0.
    return FoundRecord{slot, 0, std::nullopt, key};
}

void IndexStore::readAhead() {
    walk_.ahead.resize(WalkAhead);
    walk_.count = walk_.next = 0;
    Statement& walk = *walk_.statement;
    // done is kept between fills because SQLite runs a finished statement from its start when it
    // is stepped again. With nine rows and a WalkAhead of 4, the fills would hold 4, 4 and 1 rows,
    // and the fourth would hold none, which ends the walk.
    while (!walk_.done && walk_.count < WalkAhead) {
        try {
            walk_.done = !walk.step();
        } catch (...) {
            // A failed step has reset the statement: the walk ends with it, once the rows read
            // before it are given.
            walk_.failure = std::current_exception();
            if (walk_.count == 0) {
                walk_ = Walk();
                throw;
            }
            return;
        }
        if (walk_.done) break;
        auto& [slot, key] = walk_.ahead[walk_.count++];
        slot = static_cast<long>(walk.integer(0));
        walk.bytes(3, key);
    }
}

// The reset matters: a SELECT left in the middle keeps its read of the database open.
void IndexStore::endWalk() {
    if (walk_.statement) walk_.statement->reset();
    walk_ = Walk();
}

std::optional<FoundRecord> IndexStore::bySlot(long slot) {
    bySlot_.bind(1, int64_t{slot});
    return fetch(bySlot_);
}

// Where the first key may be equal in several records, no single holder exists and nothing is
// returned.
std::optional<long> IndexStore::holderOfKey0(const std::string& keyBytes) {
    if (definition_.equalFirstKeys) return std::nullopt;
    StatementUse use(holder_);
    use->bind(1, keyBytes);
    if (!use->step()) return std::nullopt;
    return static_cast<long>(use->integer(0));
}

std::optional<std::pair<long, int64_t>> IndexStore::lowestFree() {
    StatementUse use(lowestFree_);
    if (!use->step()) return std::nullopt;
    return std::make_pair(static_cast<long>(use->integer(0)), use->integer(1));
}

// The highest slot number in records or free, and 0 when both are empty. The query gives one row
// in either case.
long IndexStore::slotCount() {
    StatementUse use(slotCount_);
    use->step();
    return static_cast<long>(use->integer(0));
}

long IndexStore::liveCount() {
    StatementUse use(liveCount_);
    use->step();
    return static_cast<long>(use->integer(0));
}

std::vector<RedoRow> IndexStore::redoRows() {
    std::vector<RedoRow> rows;
    StatementUse use(redoRows_);
    while (use->step())
        rows.push_back({static_cast<long>(use->integer(0)), use->bytes(1), use->integer(2)});
    return rows;
}

bool IndexStore::hasRedoRows() {
    StatementUse use(hasRedoRows_);
    return use->step();
}

bool IndexStore::hasRedoRowsBesides(int64_t token) {
    StatementUse use(otherRedoRows_);
    use->bind(1, token);
    return use->step();
}

// A missing marker row counts as not building.
bool IndexStore::building() {
    StatementUse use(building_);
    return use->step() && use->integer(0) != 0;
}

}  // namespace velmo
