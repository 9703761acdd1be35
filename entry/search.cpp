// Search and browse: the search values, the search over the maintained file step by step with
// the record test, and the next or previous record from the one shown.
#include "entry/engine.h"
#include "support/records/recordservice.h"
#include "support/services/lockmessage.h"

namespace velmo {

// The same fields serve first for typing the search values and then for the records read. Either
// exit can end the search by returning 1.
void Engine::SearchRecords() {
    EntryMode = entrymode::Records;
    table.setRecordImage("");
    ShowAllFields();
    FieldStatus = fieldstatus::Valid;
    if (exits.BeforeSearchEntry(*this) == 1) return;
    SearchEntryActive = true;
    const int16_t entered = EnterRecord();
    SearchEntryActive = false;
    if (entered != fieldstatus::Valid) return;

    // The values are set aside before the search because testRecord compares them with
    // FieldValues, which by then hold the record read.
    setSearchCriteria(table.FieldCount, table.FieldValues, table.SearchCriteria);
    exits.AccessRecordFile(*this, op::StartSearch);
    FieldStatus = fieldstatus::Valid;
    if (exits.AfterSearchEntry(*this) == 1) return;

    SearchDirection = direction::AtSearchKey;
    BrowseOnly = false;
    search();
    if (SearchState == searchstate::Found) {
        if (table.CurrentPage != 0) {
            table.CurrentPage = 0;
            DrawPage();
        }
        CommandIndex = 0;
        recordLoop();
    } else if (SearchState == searchstate::NotFound) {
        program.clearMessageLines();
        program.showMessage(NotFoundMessage);
        program.waitForKey();
    }
}

void Engine::search() {
    Screen& screen = program.screen();
    program.setColours(program.NormalColours);
    screen.write(24, 1, program.BlankLine);
    screen.locate(24, 2);
    program.setColours(program.PromptColours);
    program.showMessage(SearchingMessage);
    program.setColours(program.NormalColours);
    const RecordTest test(table.FieldCount, table.SearchCriteria, table.each(&FieldSpec::Length));
    SearchState = searchstate::Searching;
    SearchSteps = 0;
    SearchStep();
    while (SearchState == searchstate::Searching) {
        testRecord(test);
        if (MatchFlag) {
            SearchState = searchstate::Found;
        } else {
            SearchStep();
        }
    }
    // Whatever ended it, the fields show the record read last, as after any read.
    laySearchedRecord();
}

void Engine::SearchStep() {
    const int16_t operation = searchStepOperation(SearchDirection, SearchState, SearchSteps);
    if (SearchState == searchstate::Stopped) return;
    if (exits.SearchRecordFile(*this, operation) != 0) {
        SearchState = searchstate::NotFound;
        return;
    }
    // The records of the key prefix are exhausted once a key no longer begins with it. Every
    // key begins with an empty prefix, and a browse has none: its key is not asked for then.
    if (BrowseOnly || program.request.SearchKey.empty()) return;
    exits.SearchRecordFile(*this, op::CurrentKey);
    if (program.request.FoundKey.rfind(program.request.SearchKey, 0) != 0)
        SearchState = searchstate::NotFound;
}

// The record is tested where the step left it; only a candidate is laid over the fields.
void Engine::testRecord(const RecordTest& test) {
    MatchFlag = BrowseOnly || test.matches(searchedRecord());
    if (!MatchFlag) return;
    laySearchedRecord();
    FieldStatus = fieldstatus::Valid;
    if (exits.CandidateFound(*this) == 1) MatchFlag = false;
}

std::string_view Engine::searchedRecord() {
    if (const std::string* record = exits.RecordBuffer(*this)) return *record;
    table.RecordImage(searchedImage_);
    return searchedImage_;
}

void Engine::laySearchedRecord() {
    if (const std::string* record = exits.RecordBuffer(*this)) table.setRecordImage(*record);
}

// The position is taken before the search moves it. When no record follows, the message is shown
// and the old record is read again; only if that fails does the state become Stopped and EntryMode
// 0.
void Engine::browse(int searchDirection, bool browseOnly) {
    BrowseOnly = browseOnly;
    const std::string kept = TakePosition();
    SearchDirection = searchDirection;
    search();
    if (SearchState == searchstate::NotFound) {
        showLockMessage(program.screen(),
                        searchDirection == direction::Forward ? lockmessage::EndOfFile
                                                              : lockmessage::StartOfFile,
                        program.MessageColours.foreground, program.MessageColours.background);
        if (ReadAtPosition(kept) != 0) SearchState = searchstate::Stopped;
    }
    if (SearchState == searchstate::Stopped) EntryMode = 0;
}

}  // namespace velmo
