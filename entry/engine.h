// The data-entry screen engine: one screen definition, its field table, the field entry over
// it, the command loop, change and delete, help, and the program's exits. It knows no program;
// a program is its definition and its exits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry/assistance.h"
#include "entry/commands.h"
#include "entry/definition.h"
#include "entry/exits.h"
#include "entry/fieldtable.h"
#include "entry/help.h"
#include "frame/program.h"
#include "frame/records.h"
#include "support/fields/commandbar.h"
#include "support/fields/lineeditor.h"
#include "support/fields/search.h"
#include "support/help/helpservices.h"

namespace velmo {

// What the entry is for.
namespace entrymode {
constexpr int16_t Add = 1;
constexpr int16_t Change = 2;
constexpr int16_t Records = 4;  // record commands and Search
}  // namespace entrymode

// Field statuses.
namespace fieldstatus {
constexpr int16_t Valid = 0;
constexpr int16_t NotValid = 1;  // the bell sounds
constexpr int16_t Told = 2;      // not valid; the operator has been told already
}  // namespace fieldstatus

// EditResult values besides the line editor's own (edit::Done, Escape, Duplicate, SpecialKey).
namespace edit {
constexpr int Again = 99;
}

// The prompt of row 24 while search values are entered (Add and Change show the program's
// EntryPrompt).
inline const std::string SearchPrompt = "Enter search info & press <F9>.";

// The status of a change or delete refused with a message shown.
namespace retry {
constexpr int16_t Refused = -1;
}  // namespace retry

class Engine {
  public:
    Engine(Program& program, EntryExits& exits, ScreenDefinition definition);

    Program& program;
    EntryExits& exits;
    const ScreenDefinition definition;
    FieldTable table;

    // Working state of field entry.
    int16_t EntryMode = entrymode::Add;
    bool SearchEntryActive = false;
    int FieldNo = 1;
    std::string EditBuffer;
    int EnteredLength = 0;
    int EditResult = edit::Done;
    int MoveCode = 0;
    bool CompleteRequested = false;
    bool PageDownRequested = false;
    int RowSkip = 0;
    int16_t FieldStatus = fieldstatus::Valid;
    bool RequiredFailed = false;
    bool PageKeyHandled = false;
    bool AnswerMode = false;
    // The program's own special keys (scan codes); none in this system.
    std::string ApplicationKeys;
    int EventCode = event::Idle;

    // The screen (screen.cpp).
    void LoadScreen();
    void DrawPage();
    void ShowField(int field);
    void ShowAllFields();

    // Field entry (fieldentry.cpp): 0 when the entry was completed, 1 when left with Esc.
    int16_t EnterRecord();
    void EditField(int field);
    int16_t ValidateField(int field);

    // The event hook: an event is raised only while the hook is idle, so an event raised from
    // within the hook is dropped (answer 0). Gives the hook's answer.
    bool hookIdle() const { return EventCode == event::Idle; }
    int16_t raiseEvent(int code);

    // The command loop (commandloop.cpp, search.cpp).
    bool LoopActive = false;
    bool SingleRecordMode = false;  // set by AppStart
    int CommandIndex = 1;
    int BarNumber = bar::Empty;
    PreparedBar Bar;
    bool HintEnabled = true;
    bool HintShown = false;
    int SearchDirection = direction::AtSearchKey;
    bool BrowseOnly = false;
    int SearchState = searchstate::Searching;
    int SearchSteps = 0;  // steps of the search under way
    bool MatchFlag = false;

    // Change and delete (changedelete.cpp).
    std::string HeldPosition, HeldKey, HeldImage, NeighbourPosition;

    // Help (help.cpp). The look-up list of a field is set by PrepareLookUp.
    bool HelpTried = false;
    bool HelpAvailable = false;
    int HelpNumber = 0;
    bool CommandLevelHelp = false;
    // The look-up list of the field, set by the program's PrepareLookUp exit: the two handles
    // of the listed file (both 0: no list), the key prefix, and the lowest and highest key part
    // after the prefix.
    std::array<int16_t, 2> LookUpHandles{};
    std::string LookUpPrefix, LookUpLow, LookUpHigh;
    // The number of the listed file's record buffer and the place of the name in its records,
    // when the program gives them: the list then shows each value's name beside it (number 0 or
    // width 0: the values only).
    int16_t LookUpDataFile = 0;
    Field LookUpName{0, 0};
    HelpServices helpServices;

    void OpenHelpFile();
    void FieldHint(int field);
    // Each true when the operator picked a value into EditBuffer.
    bool HelpWindow();
    bool LookUp(const std::string& keyText);

    // The whole program: start, files, screen, the command bars or the single-record edit, end.
    void RunDataEntryProgram();
    // Draws bar 1 or 0 and reads one command key (translated to the key of its command).
    std::string CommandBar(int barNumber);
    void AddRecords();
    void SearchRecords();
    void SearchStep();
    void ChangeRecord();
    void DeleteRecord();
    // RecordPosition of the record in the buffer: record number (two bytes, low first) and key.
    std::string TakePosition();
    int16_t ReadAtPosition(const std::string& position);

    // The help, look-up and pop-up services of the special keys; without them a special key
    // leaves the field's edit going on.
    FieldAssistance* assistance = nullptr;

    // Where the line editor reads keys; the console unless a test gives another.
    void setKeyboard(EditorKeyboard& keyboard) { keyboard_ = &keyboard; }
    // The same keyboard, for a program's own questions.
    EditorKeyboard& keyboard() { return *keyboard_; }

  private:
    // help.cpp
    friend class EngineHelp;
    void startHelp();
    void closeHelpFile();
    bool helpFromField(int field, int key);
    bool popUpInField(int field, int key);
    void popUpFromBar(int key);
    FieldRules rulesOf(int field) const;
    LookUpRange lookUpRange() const;
    void raiseHelpError(int16_t error);
    EngineHelp engineHelp_;
    std::optional<HelpText> helpText_;
    std::string helpNotice_;  // why a help file that is there was not read

    // commandloop.cpp
    void emptyScreenLoop();
    void recordLoop();
    void singleRecordEdit();
    void endRun();  // the end of the program: files closed, the next program started
    std::string readCommandKey();
    void showCommandPrompt();
    void blinkHint();
    void refuseKey();
    void turnPage(int step);
    void recordPageKey(int moveCode);
    void showDuplicateMessage();
    BarColours barColours() const;
    // search.cpp
    void search();
    void testRecord(const RecordTest& test);
    // The record a search step read: in the program's record buffer, else the fields'.
    std::string_view searchedRecord();
    // Lays the record a search step read over the fields (a program without a record buffer
    // has them filled already).
    void laySearchedRecord();
    std::string searchedImage_;  // the fields back to back, for a program without a buffer
    void browse(int searchDirection, bool browseOnly);
    // changedelete.cpp
    void saveChange();
    void saveSingleRecord();
    int16_t bufferKey();
    int16_t findNeighbourAndCheck();
    int16_t conflictRetry(int operation);
    void continueFromNeighbour();
    bool deleteConfirmed();

    struct Working;
    Working working(int field) const;
    void showPrompt();
    void lineEdit(int field);
    void specialKey(int field);
    void move();
    void soundRefusal(int field);

    ConsoleKeyboard consoleKeyboard_;
    EditorKeyboard* keyboard_ = &consoleKeyboard_;
};

}  // namespace velmo
