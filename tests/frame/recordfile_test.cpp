// The record file layer: run conditions, failed-lookup texts, the current record, the index
// definition from VEIDX with operation 14, and errors raised as program errors.
#include "frame/recordfile.h"

#include <gtest/gtest.h>

#include "tests/kit/scenario.h"

namespace velmo {
namespace {

// A VEIDX record for a file: name, length and the key stream as four-digit numbers.
std::string indexControlLine(const std::string& name, int length, const std::vector<int>& stream) {
    char text[16];
    std::string record = name;
    // Padding the name to eight puts the length at position 9 and the flag at 13, whatever the
    // name's own length.
    record.resize(8, ' ');
    std::snprintf(text, sizeof text, "%04dN", length);
    record += text;
    // The key stream starts at position 40.
    record.resize(39, ' ');
    for (int number : stream) {
        std::snprintf(text, sizeof text, "%04d", number);
        record += text;
    }
    // Positions 40 to 359 hold 80 numbers of four digits. The zeros make unused places read as 0;
    // a stream of 80 numbers leaves none of them.
    record.resize(359, '0');
    return record;
}

// Gives each test its own directory with four loaded files and a hand-over area pointing at it.
// THRUNCTL, PBTRINT and PBCONTRL are not made here, and tests rely on that: one expects the failed
// open, one builds the file itself, and one makes it with its own content.
class RecordFileLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data_ = dir_.path() + "/";
        make("EMPLOYEE", "88", "1:3", "001Abbott, Ruth\n002Brennan, Colm\n");
        make("BILLCAT", "136", "1:3", "001Copywriting\n");
        // Two keys: positions 1 to 15, and a joined one of positions 12 to 14 followed by 1 to 11.
        // For this record the second key reads 001ACME0001001.
        make("THMASTER", "64", "1:15,12:3+1:11", "ACME0001001001B    1.00\n");
        // The stream says one segment, starting at 41 and 6 long, with 0 ending the list.
        std::string veidx = indexControlLine("PBTRINT", 64, {1, 41, 6, 0}) + "\n" +
                            // a key list that runs past position 249 of the block
                            indexControlLine("TOOLONG", 64, std::vector<int>(80, 1)) + "\n";
        make("VEIDX", "379", "1:8", veidx);
        area_.DataPath = data_;
        // Must be on for the test of the missing THRUNCTL: with 0 the layer skips that file and
        // returns 0, so error 53 would not appear.
        area_.HistoryInstalled = 1;
    }

    // The assertions leave only this helper, not SetUp, so after a failure the remaining files are
    // still made and the test counts as failed.
    void make(const std::string& name, const std::string& length, const std::string& key,
              const std::string& records) {
        ASSERT_EQ(velmoData({"create", data_, name, "--length", length, "--key", key}).status, 0);
        writeFile(dir_.path() + "/" + name + ".txt", records);
        const RunResult load = velmoData({"load", data_, name, dir_.path() + "/" + name + ".txt"});
        ASSERT_EQ(load.status, 0) << load.err;
    }

    TestDirectory dir_;
    std::string data_;
    HandOverArea area_;
};

// THMASTER exists in the directory, so its slot staying closed shows that the skip comes from the
// installed flag and not from a missing file.
TEST_F(RecordFileLayerTest, TimeHistoryFilesAreSkippedWhenTheModuleIsNotInstalled) {
    area_.HistoryInstalled = 0;
    Program program(area_, "");
    RecordFileLayer layer(program);
    FileSlot master(files::THMASTER), runControl(files::THRUNCTL), audit(files::THDAUDT);
    for (FileSlot* slot : {&master, &runControl, &audit}) {
        for (int16_t operation : {op::Open, op::First, op::Add, op::Rewrite, op::Close}) {
            // A stale value, so that a skipped operation has to store 0 itself and cannot pass by
            // leaving the status alone.
            program.request.Status = 99;
            EXPECT_EQ(layer.perform(*slot, operation), 0);
            EXPECT_EQ(program.request.Status, 0);
            EXPECT_FALSE(slot->isOpen());
        }
    }
    // Files outside the time history still open with the flag at 0.
    FileSlot employees(files::EMPLOYEE);
    layer.perform(employees, op::Open);
    EXPECT_TRUE(employees.isOpen());
}

TEST_F(RecordFileLayerTest, BillingControlOpensOnlyWhenBillingIsInstalled) {
    // The key is the four leading blanks; 030 stands at positions 8 to 10, where the highest
    // category is read.
    make("PBCONTRL", "496", "1:4", "    001030\n");
    struct Case {
        char position161;
        int16_t billingInstalled;
        bool opens;
    };
    // Either condition alone is enough to open the file: a "1" at position 161 of the parameter
    // block, or the installed flag.
    for (const Case& c : {Case{' ', 0, false}, Case{'1', 0, true}, Case{' ', 1, true}}) {
        HandOverArea area = area_;
        area.ParamBlock[160] = c.position161;
        area.BillingInstalled = c.billingInstalled;
        Program program(area, "");
        RecordFileLayer layer(program);
        FileSlot control(files::PBCONTRL);
        // The status is 0 whether the open was done or skipped, so only isOpen tells the two
        // apart.
        EXPECT_EQ(layer.perform(control, op::Open), 0);
        EXPECT_EQ(control.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(layer.perform(control, op::First), 0);
            EXPECT_EQ(control.get(BillingControlRecord::HighestCategory), "030");
        }
    }
}

TEST_F(RecordFileLayerTest, FailedLookupsLeaveTheirTextInTheNameField) {
    Program program(area_, "");
    RecordFileLayer layer(program);
    FileSlot employees(files::EMPLOYEE), indexControl(files::VEIDX);
    layer.perform(employees, op::Open);
    layer.perform(indexControl, op::Open);

    employees.set(EmployeeRecord::EmployeeCode, "002");
    EXPECT_EQ(layer.perform(employees, op::Find), 0);
    EXPECT_EQ(employees.get(EmployeeRecord::EmployeeName), "Brennan, Colm            ");
    // The name field still holds Brennan from the lookup before, so the failure has to overwrite
    // it. Code 000 gets a text of its own, for a place left unassigned.
    employees.set(EmployeeRecord::EmployeeCode, "999");
    EXPECT_NE(layer.perform(employees, op::Find), 0);
    EXPECT_EQ(employees.get(EmployeeRecord::EmployeeName), "* Not in Employee file * ");
    employees.set(EmployeeRecord::EmployeeCode, "000");
    EXPECT_NE(layer.perform(employees, op::Find), 0);
    EXPECT_EQ(employees.get(EmployeeRecord::EmployeeName), "* Not Assigned  *        ");

    // The base name is both the search key and the field that receives the text, cut to its eight
    // positions. After a failed lookup the key is gone and must be set again before another try.
    indexControl.set(IndexControlRecord::FileBaseName, "NOSUCH");
    EXPECT_NE(layer.perform(indexControl, op::Find), 0);
    EXPECT_EQ(indexControl.get(IndexControlRecord::FileBaseName), "*** Not ");
}

// The request's current record moves to the file used last, while each slot keeps its own record.
// The last check reads the employee's name after the category lookup has moved the current record
// away.
TEST_F(RecordFileLayerTest, CurrentRecordFollowsTheLastFileWhileNamedFieldsStayOnTheirOwn) {
    Program program(area_, "");
    RecordFileLayer layer(program);
    FileSlot employees(files::EMPLOYEE), categories(files::BILLCAT);
    layer.perform(employees, op::Open);
    layer.perform(categories, op::Open);
    employees.set(EmployeeRecord::EmployeeCode, "001");
    layer.perform(employees, op::Find);
    EXPECT_EQ(program.request.CurrentRecord->substr(0, 15), "001Abbott, Ruth");
    categories.set(BillingCategoryRecord::CategoryNumber, "001");
    layer.perform(categories, op::Find);
    EXPECT_EQ(program.request.CurrentRecord->substr(0, 14), "001Copywriting");
    EXPECT_EQ(employees.get(EmployeeRecord::EmployeeName).substr(0, 12), "Abbott, Ruth");
}

TEST_F(RecordFileLayerTest, IndexDefinitionFromVeidxBuildsAMissingFileOrKeepsThePreviousOne) {
    Program program(area_, "");
    RecordFileLayer layer(program);
    FileSlot indexControl(files::VEIDX), transactions(files::PBTRINT);
    layer.perform(indexControl, op::Open);
    layer.buildIndexDefinition(indexControl, "PBTRINT");
    const IndexDefinition built = program.area.IndexDefinitionBlock;
    EXPECT_EQ(built[51], 64);  // the record length, low byte first

    // TOOLONG has a record but its key list does not fit the block; NOSUCH has no record. Both
    // give 244, and the block from PBTRINT must remain unchanged, since the open below builds the
    // file from it.
    for (const char* name : {"TOOLONG", "NOSUCH"}) {
        try {
            layer.buildIndexDefinition(indexControl, name);
            ADD_FAILURE() << name;
        } catch (const ProgramError& failure) {
            EXPECT_EQ(failure.number(), 244) << name;
        }
        EXPECT_EQ(program.area.IndexDefinitionBlock, built) << name;
    }

    // Operation 14 makes the missing file from the definition.
    EXPECT_EQ(layer.perform(transactions, op::OpenAndBuild), 0);
    // After an open this is the number of records, 0 for a file just built.
    EXPECT_EQ(program.request.RecordNumber, 0);
    EXPECT_EQ(transactions.RecordLength, 64);
    // Closed first, so that the check tool works on a file this program no longer holds open.
    layer.perform(transactions, op::Close);
    EXPECT_EQ(velmoData({"check", data_, "PBTRINT"}).status, 0);
}

// The request must still name the file and the operation when the error is caught, because the
// exception is checked here only for its number.
TEST_F(RecordFileLayerTest, FailuresOfTheRecordServiceBecomeProgramErrors) {
    Program program(area_, "");
    RecordFileLayer layer(program);
    FileSlot runControl(files::THRUNCTL);
    try {
        layer.perform(runControl, op::Open);
        ADD_FAILURE() << "a missing file opened";
    } catch (const ProgramError& failure) {
        EXPECT_EQ(failure.number(), 53);
        EXPECT_EQ(program.request.FileName, "THRUNCTL");
        EXPECT_EQ(program.request.Operation, op::Open);
    }
}

TEST_F(RecordFileLayerTest, OpenGivesTheRecordCountAndTheFileNumber) {
    Program program(area_, "");
    RecordFileLayer layer(program);
    FileSlot employees(files::EMPLOYEE);
    EXPECT_EQ(layer.perform(employees, op::Open), 0);
    EXPECT_EQ(program.request.RecordNumber, 2);
    EXPECT_EQ(employees.RecordLength, 88);
    // The table is indexed by the slot's data file number, which the slot keeps after the close;
    // the check for 0 below depends on that.
    EXPECT_NE(program.area.FileOpen[employees.DataFileNumber], 0);
    layer.perform(employees, op::Close);
    EXPECT_FALSE(employees.isOpen());
    EXPECT_EQ(program.area.FileOpen[employees.DataFileNumber], 0);
    EXPECT_EQ(layer.perform(employees, op::Close), 0);  // closing a closed file does nothing
}

}  // namespace
}  // namespace velmo
