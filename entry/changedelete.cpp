// Change and delete of the shown record. Both first make sure that the record on disk is still
// the one the operator sees, try again while another station's write only moved its version,
// and after a change of key or a delete go on to the neighbouring record of the same search.
#include <chrono>
#include <thread>

#include "entry/engine.h"
#include "support/records/recordservice.h"
#include "support/services/lockmessage.h"

namespace velmo {

namespace {

// A conflict whose stored record still equals what the operator saw is tried again after a
// pause; no real station writes a record this often, so the bound only keeps the program from
// spinning on a file that something keeps touching.
constexpr int ConflictTries = 50;
constexpr auto ConflictPause = std::chrono::milliseconds(20);

}  // namespace

std::string Engine::TakePosition() {
    if (exits.AccessRecordFile(*this, op::GetPosition) != 0) return {};
    const auto number = static_cast<uint16_t>(program.request.RecordNumber);
    std::string position;
    position += static_cast<char>(number & 0xFF);
    position += static_cast<char>(number >> 8);
    return position + program.request.RecordKey;
}

int16_t Engine::ReadAtPosition(const std::string& position) {
    if (position.size() < 2) return status::NotFound;
    const auto low = static_cast<unsigned char>(position[0]);
    const auto high = static_cast<unsigned char>(position[1]);
    program.request.RecordNumber = static_cast<int16_t>(low | (high << 8));
    program.request.RecordKey = position.substr(2);
    return exits.AccessRecordFile(*this, op::ReturnToPosition);
}

// The key of the record in the buffer, as the layer derives it from the key fields: the key
// prefix of a start of search, the search's own prefix kept. (The current key, operation 27,
// is the key of the record as it was read, not as it is edited.)
int16_t Engine::bufferKey() {
    const std::string searchKey = program.request.SearchKey;
    const int16_t status = exits.AccessRecordFile(*this, op::StartSearch);
    program.request.FoundKey = program.request.SearchKey;
    program.request.SearchKey = searchKey;
    return status;
}

void Engine::ChangeRecord() {
    HeldPosition = TakePosition();
    bufferKey();
    HeldKey = program.request.FoundKey;
    HeldImage = table.RecordImage();
    FieldStatus = fieldstatus::Valid;
    if (exits.BeforeChange(*this) != 1) {
        EntryMode = entrymode::Change;
        while (EntryMode == entrymode::Change) {
            if (EnterRecord() != fieldstatus::Valid) {
                EntryMode = 0;
            } else if (SingleRecordMode) {
                saveSingleRecord();
            } else {
                saveChange();
            }
        }
    }
    HeldImage.clear();
    HeldKey.clear();
}

void Engine::saveChange() {
    FieldStatus = fieldstatus::Valid;
    if (exits.BeforeSaveChange(*this) == 1) return;
    bufferKey();
    const bool keyChanged = program.request.FoundKey != HeldKey;
    if (keyChanged && findNeighbourAndCheck() != 0) {
        showLockMessage(program.screen(), lockmessage::GoneElsewhere,
                        program.MessageColours.foreground, program.MessageColours.background);
        FieldStatus = fieldstatus::NotValid;
        EntryMode = 0;
        return;
    }
    const int16_t status = conflictRetry(op::Rewrite);
    if (status == retry::Refused) {
        // The operator now sees the record as stored; a later save is checked against that.
        ShowAllFields();
        HeldImage = table.RecordImage();
        FieldStatus = fieldstatus::NotValid;
    } else if (status == status::KeyHeld) {
        showDuplicateMessage();
        FieldStatus = fieldstatus::NotValid;
    } else if (status != 0) {
        EntryMode = 0;
        FieldStatus = fieldstatus::NotValid;
    } else {
        EntryMode = entrymode::Records;
        if (!keyChanged) {
            if (ReadAtPosition(HeldPosition) != 0) EntryMode = 0;
        } else {
            continueFromNeighbour();
        }
        if (EntryMode == entrymode::Records && hookIdle()) raiseEvent(event::RecordWritten);
    }
}

// The single record of a file that holds one: its key is fixed. A record that another station
// changed is read again, so that the fields show it as stored and the next save can succeed.
void Engine::saveSingleRecord() {
    FieldStatus = fieldstatus::Valid;
    if (exits.BeforeSaveChange(*this) == 1) return;
    const int16_t status = exits.AccessRecordFile(*this, op::Rewrite);
    if (status == status::Changed) {
        showLockMessage(program.screen(), lockmessage::ChangedElsewhere,
                        program.MessageColours.foreground, program.MessageColours.background);
        if (exits.AccessRecordFile(*this, op::First) != 0) {
            EntryMode = 0;
            return;
        }
        ShowAllFields();
        FieldStatus = fieldstatus::NotValid;
    } else if (status != 0) {
        EntryMode = 0;
        FieldStatus = fieldstatus::NotValid;
    } else {
        EntryMode = 0;
    }
}

bool Engine::deleteConfirmed() {
    program.clearMessageLines();
    program.setColours(program.PromptColours);
    program.showMessage(DeleteQuestion);
    const int length = static_cast<int>(DeleteQuestion.size());
    LineEditRequest request;
    request.specialKeys = std::string_view("\0", 1);
    request.type = Text;
    request.length = 1;
    request.row = 25;
    request.column = (ScreenColumns - length) / 2 + length + 2;
    request.upperCase = true;
    request.answerMode = true;
    const HandOverArea& area = program.area;
    request.cursorLines = {area.SecondCursorLines[0], area.SecondCursorLines[1],
                           area.CursorStartLine, area.CursorStopLine};
    std::string answer;
    bool answered = true;
    do {
        answer = " ";
        program.setColours(program.FieldColours);
        if (editLine(program.screen(), *keyboard_, request, answer).result != edit::Done)
            answered = false;
    } while (answered && answer != "Y" && answer != "N");
    program.clearMessageLines();
    program.setColours(program.NormalColours);
    return answered && answer == "Y";
}

void Engine::DeleteRecord() {
    if (!deleteConfirmed()) return;
    FieldStatus = fieldstatus::Valid;
    if (exits.BeforeDelete(*this) == 1) return;
    HeldPosition = TakePosition();
    HeldImage = table.RecordImage();
    if (findNeighbourAndCheck() != 0) {
        showLockMessage(program.screen(), lockmessage::GoneElsewhere,
                        program.MessageColours.foreground, program.MessageColours.background);
        FieldStatus = fieldstatus::NotValid;
        EntryMode = 0;
        return;
    }
    const int16_t status = conflictRetry(op::Delete);
    if (status == 0) {
        continueFromNeighbour();
        if (EntryMode == entrymode::Records) {
            table.CurrentPage = 0;
            DrawPage();
        }
    } else if (status == retry::Refused) {
        FieldStatus = fieldstatus::NotValid;
        if (ReadAtPosition(HeldPosition) == 0) {
            ShowAllFields();
        } else {
            EntryMode = 0;
        }
    } else {
        FieldStatus = fieldstatus::NotValid;
        EntryMode = 0;
    }
    HeldImage.clear();
}

// Notes the record next to the held one in the last search direction, and reads the held
// record again: 1 when it is no longer as the operator saw it, the read's status when it is
// gone. The edited values stay in the fields.
int16_t Engine::findNeighbourAndCheck() {
    const std::string edited = table.RecordImage();
    const int operation = SearchDirection == direction::Forward ? op::Next : op::Previous;
    NeighbourPosition = exits.AccessRecordFile(*this, operation) == 0 ? TakePosition() : "";
    int16_t status = ReadAtPosition(HeldPosition);
    if (status == 0 && table.RecordImage() != HeldImage) status = 1;
    table.setRecordImage(edited);
    return status;
}

int16_t Engine::conflictRetry(int operation) {
    for (int tries = 1;; ++tries) {
        const int16_t status = exits.AccessRecordFile(*this, operation);
        if (status != status::Changed) return status;
        const std::string edited = table.RecordImage();
        const int16_t read = ReadAtPosition(HeldPosition);
        const auto refuse = [&](int message) {
            showLockMessage(program.screen(), message, program.MessageColours.foreground,
                            program.MessageColours.background);
        };
        if (read != 0) {
            refuse(lockmessage::GoneElsewhere);
            return read;
        }
        if (table.RecordImage() != HeldImage) {
            refuse(lockmessage::ChangedElsewhere);
            return retry::Refused;
        }
        // Only the version moved: the record is current again and the operation is repeated.
        table.setRecordImage(edited);
        if (tries == ConflictTries) {
            refuse(lockmessage::ChangedElsewhere);
            return retry::Refused;
        }
        // No read pass keeps the file from the other station during the pause.
        if (const int16_t failure = RecordService::get().endGroups()) throw ProgramError(failure);
        std::this_thread::sleep_for(ConflictPause);
    }
}

void Engine::continueFromNeighbour() {
    int16_t status = 0;
    const bool forward = SearchDirection == direction::Forward;
    if (NeighbourPosition.empty()) {
        SearchDirection = forward ? direction::FromLast : direction::FromFirst;
        search();
    } else if ((status = ReadAtPosition(NeighbourPosition)) == 0) {
        // One record back (or forward), so that the search's first step reaches the neighbour.
        if (exits.AccessRecordFile(*this, forward ? op::Previous : op::Next) != 0)
            SearchDirection = forward ? direction::FromFirst : direction::FromLast;
        search();
    }
    if (SearchState != searchstate::Found || status != 0) EntryMode = 0;
}

}  // namespace velmo
