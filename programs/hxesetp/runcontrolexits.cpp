// HXESETP's files and the run control record under the screen's fields.
#include "programs/hxesetp/runcontrolexits.h"

namespace velmo {

namespace {

// The four fields cover positions 1-12; the rest of the record is kept as read.
constexpr std::size_t FieldsLength = 12;

}  // namespace

RunControlExits::RunControlExits(Program& program)
    : program_(program), layer_(program), runControl_(files::THRUNCTL), client_(files::CLIENT) {}

int16_t RunControlExits::AppStart(Engine& engine) {
    program_.area.ProgramName = "HXESETP";
    program_.area.NextProgram = "VELMENU";
    engine.SingleRecordMode = true;
    engine.FieldStatus = fieldstatus::Valid;
    return 0;
}

int16_t RunControlExits::OpenFiles(Engine& engine) {
    AccessRecordFile(engine, op::Open);
    program_.request.KeyNumber = 0;
    layer_.perform(client_, op::Open);
    return 0;
}

void RunControlExits::CloseFiles(Engine&) {
    closeFiles();
}

void RunControlExits::closeFiles() {
    for (FileSlot* slot : {&runControl_, &client_}) {
        program_.request.KeyNumber = 0;
        if (slot->isOpen()) layer_.perform(*slot, op::Close);
    }
}

// A company client code that is not on file is refused; the first month is described.
int16_t RunControlExits::AfterFieldAdd(Engine& engine, int field, const std::string&) {
    return checked(engine, field);
}

int16_t RunControlExits::AfterFieldChange(Engine& engine, int field, const std::string&) {
    return checked(engine, field);
}

int16_t RunControlExits::checked(Engine& engine, int field) {
    engine.FieldStatus = fieldstatus::Valid;
    if (field == 1 || field == 2) DescribeField(engine, field);
    return engine.FieldStatus;
}

// The record buffer takes the fields before the operation and gives them back after it. A
// rewrite that another station's write has overtaken reads the record again, so that the
// fields show it as now stored and the next rewrite is made over it.
int16_t RunControlExits::AccessRecordFile(Engine& engine, int operation) {
    const auto code = static_cast<int16_t>(operation);
    program_.request.KeyNumber = 0;
    if (runControl_.isOpen() && code != op::Open && code != op::Close)
        runControl_.record() = recordImage(engine, code == op::Add);
    const int16_t status = layer_.perform(runControl_, code);
    if (status == status::Changed && code == op::Rewrite) {
        program_.request.KeyNumber = 0;
        layer_.perform(runControl_, op::First);
    }
    if (runControl_.isOpen()) engine.table.setRecordImage(runControl_.record());
    return status;
}

std::string RunControlExits::recordImage(const Engine& engine, bool newRecord) const {
    std::string record = engine.table.RecordImage().substr(0, FieldsLength);
    record.resize(FieldsLength, ' ');
    if (!newRecord && runControl_.record().size() > FieldsLength)
        record += runControl_.record().substr(FieldsLength);
    record.resize(RunControlRecord::Length, ' ');
    return record;
}

}  // namespace velmo
