// The file routine of the record file layer.
#include "frame/recordfile.h"

#include <optional>

#include "frame/expectedlayout.h"
#include "frame/indexdefinition.h"
#include "frame/sharedfiles.h"
#include "support/files/filenumbers.h"
#include "support/records/pairhold.h"
#include "support/records/recorderror.h"
#include "support/records/recordservice.h"

namespace velmo {

// A field's start is 1-based, so {9, 4} reads offsets 8 to 11. The result has exactly the field's
// width, whatever the record's length, so callers may compare it with fixed-width text.
std::string FileSlot::get(Field field) const {
    const std::string& bytes = record();
    const size_t from = static_cast<size_t>(field.start - 1);
    const size_t width = static_cast<size_t>(field.width);
    // Positions past the end of the record read as blanks.
    std::string text = from < bytes.size() ? bytes.substr(from, width) : std::string();
    // Also covers a record that ends inside the field: with 10 bytes, {9, 4} gives two bytes and
    // two blanks.
    text.resize(width, ' ');
    return text;
}

// Walks the segments of the first key and requires each to begin where the one before ended. For
// {1, 15}, segments of 4, 4, 3, 3 and 1 bytes from position 1 move next through 5, 9, 12 and 15 to
// 16, which equals 1 + 15. A gap, another order, or a key shorter or longer than the field gives
// false.
bool FileSlot::keyedBy(Field field) const {
    if (!isOpen()) return false;
    const std::optional<KeyDefinition> keys =
        readIndexDefinition(RecordService::get().definitionOf(DataFileNumber));
    if (!keys || keys->keys.empty()) return false;
    int next = field.start;
    for (const KeySegment& segment : keys->keys.front()) {
        if (segment.start != next) return false;
        next += segment.length;
    }
    return next == field.start + field.width;
}

// Writes straight into the record that record() gives, which for an open file is the record
// service's buffer. A short record is first grown with blanks to the field's end, as the loop
// writes by index.
void FileSlot::set(Field field, std::string_view text) {
    std::string& bytes = record();
    const size_t end = static_cast<size_t>(field.start - 1 + field.width);
    if (bytes.size() < end) bytes.resize(end, ' ');
    for (int i = 0; i < field.width; ++i) {
        bytes[field.start - 1 + i] = static_cast<size_t>(i) < text.size() ? text[i] : ' ';
    }
}

bool RecordFileLayer::skipped(const FileSlot& slot) const {
    const HandOverArea& area = program_.area;
    switch (slot.file.condition) {
        case FileCondition::HistoryInstalled:
            return area.HistoryInstalled == 0;
        case FileCondition::BillingInstalled:
            return area.param(161) != '1' && area.BillingInstalled == 0;
        case FileCondition::Always:
            return false;
    }
    return false;
}

// On false only Operation and Status have been set: name and handles are still those of an earlier
// request, so the caller must return without going to the record service.
bool RecordFileLayer::prepare(FileSlot& slot, int16_t operation) {
    FileRequest& request = program_.request;
    request.Operation = operation;
    if (skipped(slot)) {
        request.Status = 0;
        return false;
    }
    // The name and the data path are most often those of the last request: compared, not copied.
    if (request.FileName != slot.file.name) request.FileName = slot.file.name;
    // One request block serves all slots, so each operation loads the slot's own handles here, and
    // perform stores the answers back.
    request.StateHandle = slot.StateHandle;
    request.OpenHandle = slot.OpenHandle;
    request.NetworkMode = program_.NetworkMode;

    if (context_.dataPath != program_.area.DataPath) context_.dataPath = program_.area.DataPath;
    // Pointers into the area, not copies: a definition that buildIndexDefinition puts there later
    // is seen without further work.
    context_.indexDefinition = &program_.area.IndexDefinitionBlock;
    context_.fileNumbers = &program_.area.FileOpen;
    return true;
}

// Errors are raised before anything is copied back, so the slot keeps its former handles then. A
// nonzero Status is no error but an answer for the caller, such as a failed find.
int16_t RecordFileLayer::perform(FileSlot& slot, int16_t operation) {
    if (!prepare(slot, operation)) return 0;
    FileRequest& request = program_.request;
    if (operation == op::OpenAndBuild)
        performCreating(slot);
    else
        RecordService::get().perform(request, context_);
    if (request.ErrorNumber != 0)
        throw ProgramError(request.ErrorNumber, RecordService::get().lastErrorText());
    if (operation == op::CurrentKey) request.FoundKey = request.RecordKey;

    slot.StateHandle = request.StateHandle;
    slot.OpenHandle = request.OpenHandle;

    if (request.Status == 0 && (operation == op::Open || operation == op::OpenAndBuild)) {
        slot.DataFileNumber = request.DataFileNumber;
        slot.RecordLength = request.RecordLength;
        // The slot must be complete before checkLayout, which reads the definition by
        // DataFileNumber and may close the file through perform again. That inner call is a Close,
        // so it does not come back here.
        slot.layOver(&RecordService::get().buffer(slot.DataFileNumber));
        if (operation == op::Open) checkLayout(slot);
    }
    // After a close or an unsuccessful open the fields fall back on the slot's own string; what
    // the buffer held is not carried over.
    if (!slot.isOpen()) slot.layOver(nullptr);

    if (operation == op::Find && request.Status != 0 && slot.file.failedLookupText) {
        // The description is recognised by its address, so the slot must be made from
        // files::EMPLOYEE itself, not a copy. The code is read from the record as it stands after
        // the failed find.
        const bool notAssigned =
            &slot.file == &files::EMPLOYEE && slot.get(EmployeeRecord::EmployeeCode) == "000";
        slot.set(slot.file.nameField,
                 notAssigned ? files::NotAssignedText : slot.file.failedLookupText);
    }
    if (slot.isOpen()) request.CurrentRecord = &slot.record();
    return request.Status;
}

// Only the slot's own condition is looked at: when it is skipped, the companion is not written
// either.
int16_t RecordFileLayer::performWith(FileSlot& slot, int16_t operation, FileSlot& companion,
                                     const std::vector<std::string>& records) {
    if (!prepare(slot, operation)) return 0;
    FileRequest& request = program_.request;
    RecordRequest along;
    along.FileName = companion.file.name;
    along.StateHandle = companion.StateHandle;
    along.OpenHandle = companion.OpenHandle;
    along.NetworkMode = program_.NetworkMode;
    RecordService::get().performWith(request, along, records);
    companion.StateHandle = along.StateHandle;
    companion.OpenHandle = along.OpenHandle;
    // Looked at before the main file's error, so the companion's is the one raised if both are
    // set.
    if (along.ErrorNumber != 0) {
        request.FileName = companion.file.name;
        request.Operation = op::Add;
        request.DetailCode = along.DetailCode;
        throw ProgramError(along.ErrorNumber, RecordService::get().lastErrorText());
    }
    if (request.ErrorNumber != 0)
        throw ProgramError(request.ErrorNumber, RecordService::get().lastErrorText());
    slot.StateHandle = request.StateHandle;
    slot.OpenHandle = request.OpenHandle;
    request.CurrentRecord = &slot.record();
    return request.Status;
}

// Operation 14: a pair that it creates is made shareable like the other files of the folder.
// Kept apart, so that no other operation pays for the note of what existed before.
void RecordFileLayer::performCreating(const FileSlot& slot) {
    FileRequest& request = program_.request;
    // Must be made before the operation runs, since it notes what exists; afterwards a new pair
    // would look like an old one.
    const NewSharedFiles created(program_, slot.file.name);
    RecordService::get().perform(request, context_);
    if (request.ErrorNumber == 0 && request.Status == 0) created.setUp();
}

// A pair whose index holds other keys or another record length than its VEIDX entry is closed
// again and refused as damaged (230).
void RecordFileLayer::checkLayout(FileSlot& slot) {
    const std::optional<KeyDefinition> expected =
        expectedLayout(program_.area.DataPath, slot.file.name, &program_.area.FileOpen);
    // Without an expected layout there is nothing to compare, and the file stays open unchecked.
    if (!expected) return;
    const std::optional<KeyDefinition> stored =
        readIndexDefinition(RecordService::get().definitionOf(slot.DataFileNumber));
    if (stored && sameLayout(*stored, *expected)) return;
    const std::string words = stored ? layoutMismatch(slot.file.name, *stored, *expected)
                                     : std::string(slot.file.name) + ".IDX has no key definition";
    // Closing goes through prepare, which sets Operation to Close; the next lines put Open back so
    // that the error names the step that failed.
    perform(slot, op::Close);
    program_.request.Operation = op::Open;
    program_.request.FileName = slot.file.name;
    throw ProgramError(DamagedIndexError, words);
}

// Goes by data path and name, not by handle, so the slot need not be open yet.
void RecordFileLayer::requestGroupedWrites(const FileSlot& slot) {
    RecordService::get().requestGroupedWrites(program_.area.DataPath, slot.file.name);
}

void RecordFileLayer::requestReadPasses(const FileSlot& slot) {
    RecordService::get().requestReadPasses(program_.area.DataPath, slot.file.name);
}

void RecordFileLayer::buildIndexDefinition(FileSlot& indexControl, const std::string& fileName) {
    indexControl.set(IndexControlRecord::FileBaseName, fileName);
    const int16_t keyNumber = program_.request.KeyNumber;
    // The lookup uses key 0, and the caller's key number is put back before the result is judged.
    program_.request.KeyNumber = 0;
    const int16_t found = perform(indexControl, op::Find);
    program_.request.KeyNumber = keyNumber;
    // The message takes fileName because a failed find has overwritten the VEIDX name field with
    // "*** Not ", its text cut to eight characters.
    if (found != 0) throw ProgramError(error::IndexDefinition, "no VEIDX entry for " + fileName);
    const auto definition = velmo::buildIndexDefinition(indexControl.record());
    if (!definition) throw ProgramError(error::IndexDefinition, "bad VEIDX entry for " + fileName);
    program_.area.IndexDefinitionBlock = *definition;
}

bool RecordFileLayer::holdPair(const std::string& name, const std::string& note,
                               std::string& heldBy) {
    try {
        // The qualifier is needed: inside the class the plain name would find this method.
        return velmo::holdPair(program_.dataFile(name), program_.area.ProgramName, note, heldBy);
    } catch (const RecordError& failure) {
        program_.nameFileStep(op::Open, name);
        program_.request.DetailCode = static_cast<int16_t>(failure.detail());
        throw ProgramError(failure.errorNumber(), failure.what());
    }
}

// Draws on the same FileOpen table that prepare hands to the record service.
int RecordFileLayer::takeFileNumber() {
    int16_t status = 0;
    const int number = freeFileNumber(program_.area.FileOpen, 1, status);
    if (status != 0) throw ProgramError(error::NoFileNumber);
    return number;
}

void RecordFileLayer::releaseFileNumber(int number) {
    velmo::releaseFileNumber(program_.area.FileOpen, number);
}

}  // namespace velmo
