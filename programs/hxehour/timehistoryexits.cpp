// HXEHOUR's files and the master record under the screen's fields.
#include "programs/hxehour/timehistoryexits.h"

#include "frame/fileroom.h"

namespace velmo {

namespace {

// The open files the program allows itself while it runs.
constexpr int FilesNeeded = 40;

// The fields before the master record's tail (positions 58-64, which no field covers).
constexpr std::size_t FieldsLength = 57;

// The master's key is one segment over its first five fields.
constexpr int KeyFields = 5;

// The record from which a search takes its key prefix: the key fields typed from the client
// code on, up to the first left blank; the key fields after it are blanked (their values still
// have to occur in the records found), as the prefix would otherwise begin with blanks or
// hold a gap.
std::string searchKeyImage(const FieldTable& table, std::string record) {
    std::size_t at = 0;
    bool gap = false;
    for (int field = 1; field <= KeyFields; ++field) {
        const auto length = static_cast<std::size_t>(table.Fields[field].Length);
        gap = gap || table.FieldValues[field].find_first_not_of(' ') == std::string::npos;
        if (gap) record.replace(at, length, length, ' ');
        at += length;
    }
    return record;
}

// The operations that give a record of the master.
bool readsRecord(int16_t operation) {
    switch (operation) {
        case op::Find:
        case op::Next:
        case op::Previous:
        case op::FindFrom:
        case op::First:
        case op::Last:
        case op::ReturnToPosition:
            return true;
        default:
            return false;
    }
}

}  // namespace

TimeHistoryExits::TimeHistoryExits(Program& program)
    : program_(program),
      layer_(program),
      master_(files::THMASTER),
      employee_(files::EMPLOYEE),
      client_(files::CLIENT),
      billingCategory_(files::BILLCAT),
      job_(files::VEJOB),
      billingControl_(files::PBCONTRL),
      indexControl_(files::VEIDX),
      trail_(program, layer_, master_, indexControl_) {}

int16_t TimeHistoryExits::AppStart(Engine& engine) {
    program_.area.ProgramName = "HXEHOUR";
    program_.area.NextProgram = "VELMENU";
    engine.SingleRecordMode = false;
    engine.FieldStatus = fieldstatus::Valid;
    return 0;
}

int16_t TimeHistoryExits::OpenFiles(Engine& engine) {
    (void)requestFileRoom(FilesNeeded);
    program_.request.KeyNumber = 0;
    // A search may read the whole master in a row.
    layer_.requestReadPasses(master_);
    AccessRecordFile(engine, op::Open);
    for (FileSlot* slot :
         {&employee_, &client_, &billingCategory_, &job_, &billingControl_, &indexControl_})
        layer_.perform(*slot, op::Open);
    trail_.open();
    program_.request.KeyNumber = 0;
    layer_.perform(billingControl_, op::First);
    lowestCategory_ = billingControl_.get(BillingControlRecord::LowestCategory);
    highestCategory_ = billingControl_.get(BillingControlRecord::HighestCategory);
    return 0;
}

void TimeHistoryExits::CloseFiles(Engine&) {
    program_.request.KeyNumber = 0;
    layer_.perform(master_, op::Close);
    trail_.close();
    for (FileSlot* slot :
         {&employee_, &client_, &billingCategory_, &job_, &billingControl_, &indexControl_})
        layer_.perform(*slot, op::Close);
    (void)requestFileRoom(0);
}

// Leaving a field in Add or Change: its description, and the answer to its value.
int16_t TimeHistoryExits::AfterFieldAdd(Engine& engine, int field, const std::string&) {
    return afterField(engine, field);
}

int16_t TimeHistoryExits::AfterFieldChange(Engine& engine, int field, const std::string&) {
    return afterField(engine, field);
}

// The master's record buffer takes the fields before the operation and gives them back after
// it, so that the fields stand over the record as the screen's record buffer. Every record the
// master gives is kept as the "before" of the trail: a change or delete is written only over
// the record this program read last (another station's change since is refused), and so that
// record, found, browsed to, or read again after another station's change, is what the change
// replaces.
int16_t TimeHistoryExits::AccessRecordFile(Engine& engine, int operation) {
    const auto code = static_cast<int16_t>(operation);
    program_.request.KeyNumber = 0;
    if (master_.isOpen() && code == op::StartSearch)
        master_.record() = searchKeyImage(engine.table, recordImage(engine, false));
    else if (master_.isOpen() && code != op::Open && code != op::Close)
        layFieldsOverMaster(engine, code == op::Add);
    const bool written = code == op::Add || code == op::Rewrite || code == op::Delete;
    const int16_t status = written ? trail_.recorded(code) : layer_.perform(master_, code);
    if (status == 0 && readsRecord(code)) trail_.keep(master_.record());
    if (master_.isOpen()) engine.table.setRecordImage(master_.record());
    return status;
}

const std::string* TimeHistoryExits::RecordBuffer(const Engine&) const {
    return master_.isOpen() ? &master_.record() : nullptr;
}

// A search's reads leave the fields as they stand: the engine tests each record in the master's
// buffer. Its first step alone takes the key it starts from from the fields.
int16_t TimeHistoryExits::SearchRecordFile(Engine& engine, int operation) {
    const auto code = static_cast<int16_t>(operation);
    if (code == op::FindFrom) return AccessRecordFile(engine, operation);
    program_.request.KeyNumber = 0;
    const int16_t status = layer_.perform(master_, code);
    if (status == 0 && readsRecord(code)) trail_.keep(master_.record());
    return status;
}

void TimeHistoryExits::layFieldsOverMaster(const Engine& engine, bool newRecord) {
    engine.table.RecordImage(fieldsImage_);
    fieldsImage_.resize(FieldsLength, ' ');
    std::string& record = master_.record();
    if (newRecord || record.size() <= FieldsLength)
        record.assign(fieldsImage_);
    else
        record.replace(0, FieldsLength, fieldsImage_);
    record.resize(TimeHistoryRecord::Length, ' ');
}

std::string TimeHistoryExits::recordImage(const Engine& engine, bool newRecord) const {
    std::string record = engine.table.RecordImage().substr(0, FieldsLength);
    record.resize(FieldsLength, ' ');
    if (!newRecord && master_.record().size() > FieldsLength)
        record += master_.record().substr(FieldsLength);
    record.resize(TimeHistoryRecord::Length, ' ');
    return record;
}

}  // namespace velmo
