// Help in the engine: the help file of the program, the field hint, the help window and the
// look-up from a field or a command bar, and the pop-up calculator, each with the screen
// underneath saved and put back exactly.
#include <algorithm>

#include "entry/engine.h"
#include "frame/run.h"
#include "support/help/calculator.h"
#include "support/services/screensave.h"
#include "support/terminal/console.h"

namespace velmo {

namespace {

// Where the work array keeps the screen under a help window, and under the pop-up tool.
constexpr std::size_t HelpSaveArea = 4001;
constexpr std::size_t PopUpSaveArea = 10001;
constexpr int MostHelpNumber = 200;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The help file lies beside the program's executable, where the build puts the help files.
void Engine::OpenHelpFile() {
    HelpTried = true;
    HelpAvailable = false;
    helpText_.reset();
    helpNotice_.clear();
    const std::string name = trimmed(program.area.ProgramName);
    if (name.empty()) return;
    HelpFile file = readHelpFile(programPath(name + ".HLP"));
    helpText_ = std::move(file.text);
    helpNotice_ = std::move(file.notice);
    HelpAvailable = helpText_.has_value();
}

// The help file is opened once in a run, and the help services are told what it holds and
// which keys the installation gives: the key at ParamBlock 174 shows a field's help, the one at
// 177 its list (when it is another key), the one at 175 the calculator.
void Engine::startHelp() {
    if (HelpTried) return;
    OpenHelpFile();
    const HandOverArea& area = program.area;
    HelpKeys keys;
    keys.help = area.param(174);
    keys.list = area.param(177) != area.param(174) ? area.param(177) : 0;
    keys.calculator = area.param(175);
    helpServices.start(helpText_, keys, helpNotice_);
}

void Engine::closeHelpFile() {
    helpText_.reset();
    HelpAvailable = false;
    helpServices.start(std::nullopt);
}

void Engine::FieldHint(int field) {
    if (!HelpAvailable) return;
    program.setColours(program.MessageColours);
    helpServices.fieldHint(program.screen(), program.area.param(180) == 'X', field);
    program.setColours(program.NormalColours);
}

FieldRules Engine::rulesOf(int i) const {
    const FieldSpec& field = table.Fields[i];
    FieldRules rules;
    rules.number = std::min(HelpNumber, MostHelpNumber);
    rules.required = field.Required != 0;
    rules.type = field.Type;
    rules.length = field.Length;
    rules.decimals = field.Decimals;
    rules.defaultValue = field.DefaultValue == NoEntryMarker ? "" : field.DefaultValue;
    rules.minimum = field.MinValue;
    rules.maximum = field.MaxValue;
    rules.allowed = field.AllowedValues;
    return rules;
}

LookUpRange Engine::lookUpRange() const {
    const LookUpFile file{LookUpHandles[0], LookUpHandles[1], LookUpDataFile, LookUpName.start,
                          LookUpName.width};
    return LookUpRange{file, LookUpPrefix, LookUpLow, LookUpHigh};
}

void Engine::raiseHelpError(int16_t error) {
    if (error >= 1 && error <= 255) throw ProgramError(error);
}

bool Engine::HelpWindow() {
    startHelp();
    if (FieldNo < 0 || FieldNo > table.FieldCount) FieldNo = 1;
    // The window names the field of HelpNumber, so it shows that field's rules.
    const bool known = HelpNumber >= 1 && HelpNumber <= table.FieldCount;
    const int field = known ? HelpNumber : FieldNo;
    const std::string before = EditBuffer;
    const int row = table.FieldCount > 0 ? table.Fields[field].Row : 12;
    const int16_t error = helpServices.helpWindow(
        program.screen(), *keyboard_, program.area.ProgramTitle, program.HelpPrompt,
        known ? rulesOf(field) : FieldRules{}, CommandLevelHelp, lookUpRange(), row, EditBuffer);
    raiseHelpError(error);
    return EditBuffer != before;
}

// The look-up key that comes with its key text (the one at ParamBlock 174) shows the field's
// help, from which its list is a key away; the other opens the list. Without a list of values
// both show the field's help.
bool Engine::LookUp(const std::string& keyText) {
    if (!keyText.empty() || !lookUpRange().file.listed()) {
        const bool commandLevel = CommandLevelHelp;
        CommandLevelHelp = false;
        const bool changed = HelpWindow();
        CommandLevelHelp = commandLevel;
        return changed;
    }
    const std::string before = EditBuffer;
    const int16_t error = helpServices.lookUp(program.screen(), *keyboard_, lookUpRange(),
                                              table.Fields[FieldNo].Row, EditBuffer);
    raiseHelpError(error);
    return EditBuffer != before;
}

bool Engine::helpFromField(int field, int key) {
    Screen& screen = program.screen();
    int16_t* area = &program.WorkArray[HelpSaveArea];
    const Screen::Saved rest = screen.save();
    saveScreen(screen, area);

    LookUpHandles = {0, 0};
    LookUpDataFile = 0;
    LookUpName = {0, 0};
    HelpNumber = field;
    exits.PrepareLookUp(*this, field);
    startHelp();
    const std::string before = EditBuffer;
    const bool lookUpKey = key == program.area.param(174) || key == program.area.param(177);
    if (lookUpKey) {
        LookUp(key == program.area.param(174) ? extendedKey(key) : "");
    } else {
        HelpWindow();
    }

    restoreScreen(screen, area, rest);
    area[0] = 0;
    table.FieldValues[field] = EditBuffer;
    table.FieldValues[field].resize(static_cast<std::size_t>(table.Fields[field].Length), ' ');
    ShowField(field);
    program.setColours(program.FieldColours);
    return EditBuffer != before;
}

bool Engine::popUpInField(int field, int) {
    return popUpCalculator(program.screen(), *keyboard_, EditBuffer, true, table.Fields[field].Row,
                           &program.WorkArray[PopUpSaveArea]) == -1;
}

void Engine::popUpFromBar(int) {
    std::string text;
    popUpCalculator(program.screen(), *keyboard_, text, false, 12,
                    &program.WorkArray[PopUpSaveArea]);
}

bool EngineHelp::popUp(Engine& engine, int field, int key) {
    return engine.popUpInField(field, key);
}

bool EngineHelp::help(Engine& engine, int field, int key) {
    return engine.helpFromField(field, key);
}

}  // namespace velmo
