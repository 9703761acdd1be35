// HXESETP's question before the control record is written: " Are you done with this record? ",
// answered with Y or N in one key.
#include <algorithm>

#include "programs/hxesetp/runcontrolexits.h"

namespace velmo {

namespace {

const std::string Question = " Are you done with this record? ";

bool isAnswer(const std::string& answer) {
    return answer == "Y" || answer == "N";
}

}  // namespace

// "Y" answers 0 (write); "N" answers FieldStatus 1 (back to the entry with the values as they
// stand). Any other key sounds the bell and the answer is edited again; Esc asks again.
int16_t RunControlExits::BeforeSaveChange(Engine& engine) {
    program_.setColours(program_.NormalColours);
    program_.screen().write(24, 1, program_.BlankLine);
    program_.clearMessageLines();
    program_.setColours(program_.NormalColours);
    program_.showMessage(Question);

    const int length = static_cast<int>(Question.size());
    LineEditRequest request;
    request.specialKeys = std::string_view("\0", 1);
    request.type = Text;
    request.length = 1;
    request.row = 25;
    request.column = std::min((80 - length) / 2 + length + 1, 80);
    request.upperCase = true;
    request.cursorLines = {program_.area.SecondCursorLines[0], program_.area.SecondCursorLines[1],
                           program_.area.CursorStartLine, program_.area.CursorStopLine};
    request.answerMode = true;

    std::string answer = "Y";
    LineEditResult result;
    do {
        program_.flushKeys();
        program_.setColours(program_.FieldColours);
        result = editLine(program_.screen(), engine.keyboard(), request, answer);
        while (!isAnswer(answer)) {
            engine.keyboard().bell();
            result = editLine(program_.screen(), engine.keyboard(), request, answer);
        }
    } while (result.result != edit::Done);
    program_.clearMessageLines();
    program_.setColours(program_.NormalColours);

    engine.FieldStatus = answer == "N" ? fieldstatus::NotValid : fieldstatus::Valid;
    return engine.FieldStatus;
}

}  // namespace velmo
