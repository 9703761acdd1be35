// The changes of the index that the writes make: key entries, versions, records, free slots,
// redo rows and the marker of a build. Each ends any walk first and opens the savepoint asked
// for (beforeChange).
#include "support/records/indexstore.h"

namespace velmo {

// Binds the caller's values to a prepared statement and runs it, once beforeChange has ended the
// walk and opened a savepoint if one is wanted, so that rollbackToSavepoint can take the change
// back. Most methods run one statement for one call, while raiseVersionsOf and putRedoRows cut a
// list into full batches of RowsAStatement rows and run the remainder row by row. No transaction
// is begun or committed here; that is left to the caller.
void IndexStore::insertKey(int key, const std::string& keyBytes, long slot) {
    beforeChange();
    keys_.at(static_cast<size_t>(key)).insert.bind(1, keyBytes).bind(2, int64_t{slot}).run();
}

bool IndexStore::removeKey(int key, const std::string& keyBytes, long slot) {
    beforeChange();
    keys_.at(static_cast<size_t>(key)).remove.bind(1, keyBytes).bind(2, int64_t{slot}).run();
    // The table's primary key lets a pair of key and slot stand there once at most, so 0 means
    // that this slot did not hold the key.
    return sqlite3_changes(db_) == 1;
}

// A slot without a row in records gets one, so this also makes a slot live.
void IndexStore::setVersion(long slot, int64_t version) {
    beforeChange();
    setVersion_.bind(1, int64_t{slot}).bind(2, version).run();
}

void IndexStore::raiseVersions(long first, long last) {
    beforeChange();
    raiseVersions_.bind(1, int64_t{first}).bind(2, int64_t{last}).run();
}

void IndexStore::raiseVersionsOf(const std::vector<long>& slots) {
    beforeChange();
    size_t at = 0;
    // With batches of 4, ten slots would take two full batches and then two single updates.
    for (; slots.size() - at >= RowsAStatement; at += RowsAStatement) {
        for (int row = 0; row < RowsAStatement; ++row)
            raiseManyVersions_.bind(row + 1, int64_t{slots[at + static_cast<size_t>(row)]});
        raiseManyVersions_.run();
    }
    for (; at < slots.size(); ++at)
        raiseVersions_.bind(1, int64_t{slots[at]}).bind(2, int64_t{slots[at]}).run();
}

void IndexStore::removeRecord(long slot) {
    beforeChange();
    removeRecord_.bind(1, int64_t{slot}).run();
}

void IndexStore::removeFree(long slot) {
    beforeChange();
    removeFree_.bind(1, int64_t{slot}).run();
}

// A slot that is free already takes the new version in place of its old one.
void IndexStore::addFree(long slot, int64_t version) {
    beforeChange();
    addFree_.bind(1, int64_t{slot}).bind(2, version).run();
}

void IndexStore::clearRedo() {
    beforeChange();
    clearRedo_.run();
}

void IndexStore::putRedo(long slot, const std::string& image, int64_t token) {
    beforeChange();
    putRedo_.bind(1, int64_t{slot}).bind(2, image).bind(3, token).run();
}

void IndexStore::putRedoRows(const std::vector<std::pair<long, std::string_view>>& images,
                             int64_t token) {
    beforeChange();
    auto image = images.begin();
    for (size_t left = images.size(); left >= RowsAStatement; left -= RowsAStatement) {
        for (int row = 0; row < RowsAStatement; ++row, ++image) {
            // Parameters count from 1, three to a row: row 0 takes 1 to 3, row 1 takes 4 to 6.
            putManyRedo_.bind(3 * row + 1, int64_t{image->first})
                .bind(3 * row + 2, image->second)
                .bind(3 * row + 3, token);
        }
        putManyRedo_.run();
    }
    for (; image != images.end(); ++image)
        putRedo_.bind(1, int64_t{image->first}).bind(2, image->second).bind(3, token).run();
}

void IndexStore::setBuilding(bool on) {
    beforeChange();
    setBuilding_.bind(1, int64_t{on ? 1 : 0}).run();
}

}  // namespace velmo
