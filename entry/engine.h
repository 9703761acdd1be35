// The data-entry screen engine: one screen definition, its field table, the field entry over
// it, and the program's exits. It knows no program; a program is its definition and its exits.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "entry/assistance.h"
#include "entry/definition.h"
#include "entry/exits.h"
#include "entry/fieldtable.h"
#include "frame/program.h"
#include "support/fields/lineeditor.h"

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
    // Set by the program: its file holds one record, edited directly without command bars.
    bool SingleRecordMode = false;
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

    // The look-up list of the field, set by the program's PrepareLookUp exit: the two handles
    // of the listed file (both 0: no list), the key prefix, and the lowest and highest key part
    // after the prefix.
    std::array<int16_t, 2> LookUpHandles{};
    std::string LookUpPrefix, LookUpLow, LookUpHigh;

    // The help, look-up and pop-up services of the special keys; without them a special key
    // leaves the field's edit going on.
    FieldAssistance* assistance = nullptr;

    // Where the line editor reads keys; the console unless a test gives another.
    void setKeyboard(EditorKeyboard& keyboard) { keyboard_ = &keyboard; }
    // The same keyboard, for a program's own questions.
    EditorKeyboard& keyboard() { return *keyboard_; }

  private:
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
