// The application exits of a data-entry program: the routines that each program supplies and
// that the engine calls at fixed points. Every exit runs at its step; an answer of 0 goes on,
// 1 refuses or cancels. Every default goes on, so a program overrides only what it needs;
// AccessRecordFile, the program's own file, has no default.
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

class Engine;

// The events raised through EventHook; the hook is idle (EventCode -99) between them.
namespace event {
constexpr int Idle = -99;  // also: a new record is started in Add (1 cancels it)
constexpr int NoKeyWaiting = -60;
constexpr int BeforePage = -59;
constexpr int AfterPage = -34;
constexpr int BeforeField = -98;
constexpr int EscInField = -97;
constexpr int PageKey = -96;  // MoveCode 4 or 5; the hook answers in PageKeyHandled
constexpr int AfterMove = -61;
constexpr int NoEntryField = -55;  // the hook sets EditResult, MoveCode and EditBuffer
constexpr int ApplicationKey = -54;
constexpr int RecordWritten = -94;
}  // namespace event

class EntryExits {
  public:
    virtual ~EntryExits() = default;

    virtual int16_t AppStart(Engine&) { return 0; }
    virtual int16_t OpenFiles(Engine&) { return 0; }
    virtual void CloseFiles(Engine&) {}
    virtual void AtEnd(Engine&) {}

    // Called with the engine's EventCode set to the event. For a field without entry (-55)
    // the default passes the field as it stands.
    virtual int16_t EventHook(Engine& engine);

    virtual int16_t AfterFieldAdd(Engine&, int /*field*/, const std::string& /*oldValue*/) {
        return 0;
    }
    virtual int16_t AfterFieldChange(Engine&, int /*field*/, const std::string& /*oldValue*/) {
        return 0;
    }
    virtual int16_t BeforeAdd(Engine&) { return 0; }
    virtual int16_t BeforeSearchEntry(Engine&) { return 0; }
    virtual int16_t AfterSearchEntry(Engine&) { return 0; }
    virtual int16_t CandidateFound(Engine&) { return 0; }
    virtual int16_t BeforeChange(Engine&) { return 0; }
    virtual int16_t BeforeSaveChange(Engine&) { return 0; }
    virtual int16_t BeforeDelete(Engine&) { return 0; }

    // Every operation on the maintained file (operation codes of the record file layer);
    // answers the layer's status.
    virtual int16_t AccessRecordFile(Engine&, int operation) = 0;

    // The maintained file's record buffer, for a program whose AccessRecordFile lays it over
    // the fields: the fields' bytes back to back from its first byte. nullptr (the default)
    // when the fields are the record themselves.
    virtual const std::string* RecordBuffer(const Engine&) const { return nullptr; }
    // A step of a search (a read in key order, or operation 27 after it) for a program that
    // gives its RecordBuffer: as AccessRecordFile, except that a record read stays in the
    // buffer alone and the fields stand as they are. The search tests each record there and
    // lays the one it stops at over the fields. The default is AccessRecordFile.
    virtual int16_t SearchRecordFile(Engine& engine, int operation) {
        return AccessRecordFile(engine, operation);
    }

    // Before help or a look-up on a field: sets the engine's look-up list.
    virtual void PrepareLookUp(Engine&, int /*field*/) {}
    // Writes the description of field i beside it; 1 when the code is not in its file.
    virtual int16_t DescribeField(Engine&, int /*field*/) { return 0; }
};

}  // namespace velmo
