// Fuzz target: screen definitions. Any text loads a field table that fits the screen, whose
// pages are drawn with their fields, or is a program error naming the item; in both date
// orders.
#include <cstdlib>

#include "entry/engine.h"
#include "frame/startup.h"
#include "tests/fuzz/fuzztarget.h"

using namespace velmo;

namespace {

// Exits that go on everywhere; the definition's screen maintains no file.
class NoFileExits : public EntryExits {
  public:
    int16_t AccessRecordFile(Engine&, int) override { return 1; }
};

Program startedProgram(unsigned char dateOrder) {
    HandOverArea area;
    area.StartCode = "MENU";
    area.ParamBlock.replace(1, 3, "001");
    area.ParamBlock[105] = static_cast<char>(dateOrder);
    Program program(area, "");
    runStartUp(program);
    return program;
}

void loadAndDraw(std::string_view text, unsigned char dateOrder) {
    Program program = startedProgram(dateOrder);
    NoFileExits exits;
    Engine engine(program, exits, ScreenDefinition{"FUZZ", text});
    try {
        engine.LoadScreen();
    } catch (const ProgramError&) {
        return;
    }
    const FieldTable& table = engine.table;
    fuzz::require(table.FieldCount >= 0 && table.FieldCount <= MaxFields, "at most 9 fields");
    for (int i = 1; i <= table.FieldCount; ++i) {
        const FieldSpec& field = table.Fields[i];
        fuzz::require(
            field.Row == 0 || (field.Row >= 1 && field.Row <= ScreenRows && field.Column >= 1 &&
                               field.Column + field.Length - 1 <= ScreenColumns),
            "a field shown lies on the screen");
    }
    for (int page = 0; page <= table.LastPage; ++page) {
        engine.table.CurrentPage = page;
        engine.DrawPage();
        engine.ShowAllFields();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("VELMO_TERMINAL", "headless", 1);
    setenv("VELMO_CLOCK", "2024-02-29T10:30:00", 1);
    unsetenv("VELMO_KEYS");
    unsetenv("VELMO_SNAPSHOTS");
    unsetenv("VELMO_HANDOVER");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (unsigned char dateOrder : {0, 1}) loadAndDraw(fuzz::textOf(data, size), dateOrder);
    return 0;
}
