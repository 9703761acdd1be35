// The demo data set of velmo-demo.
#include "tools/velmo-demo/demodata.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "frame/records.h"
#include "support/files/wholefile.h"
#include "support/records/keydefinition.h"
#include "support/records/recordservice.h"

namespace velmo {

namespace {

// Builds the indexed files of a demo installation and fills them with invented figures. One table
// of layouts drives both sides of the work: a DemoFile creates its file from a layout, and VEIDX
// receives one record describing each layout. Records are fixed-length strings that start as
// blanks and have their fields laid over them by put, then go through DemoFile::add to
// RecordService. writeDemoData opens, fills and closes one file after another, gathers any failure
// in one flag and lastly writes the plain text file PBTRCTL.DAT. The master and the transactions
// draw on one shared Dice, so the order of its rolls decides the figures.
struct FileLayout {
    const char* name;
    // The full record length: the file is built with it, VEIDX states it and DemoFile::add pads or
    // cuts its records to it.
    int length;
    // One inner list for each key, the first key first. A key may join several segments, each a
    // start position counted from 1 and a length.
    std::vector<std::vector<KeySegment>> keys;
    const char* description;
    bool equalFirstKeys = false;  // VEIDX's flag "Y": records may share the first key
};

// The 15 characters are client (4), job (4), category (3), employee (3) and billing status (1), in
// the order in which writeDemoData joins them.
const std::vector<KeySegment> MasterKey{{1, 15}};
// The same 15 characters with the employee moved to the front: C0010002007012B is ordered here as
// 012C0010002007B. Both keys rest on the same positions, so a change to the master key's parts
// must be made in both.
const std::vector<KeySegment> MasterByEmployee{{12, 3}, {1, 11}, {15, 1}};

// The indexed files of the installation, as VEIDX describes them.
const FileLayout layouts[] = {
    {"VEIDX", IndexControlRecord::Length, {{{1, 8}}}, "Index and control file"},
    {"THMASTER", TimeHistoryRecord::Length, {MasterKey, MasterByEmployee}, "Time history master"},
    {"THMSTNEW",
     TimeHistoryRecord::Length,
     {MasterKey, MasterByEmployee},
     "New time history master"},
    {"THRUNCTL", RunControlRecord::Length, {{{13, 1}}}, "Time history run control"},
    // The trail's entries in the order of their moments; entries of one minute, alike or not,
    // in the order they were written.
    {"THDAUDT", 81, {{{65, 10}}}, "Time history audit trail", true},
    {"PBCONTRL", BillingControlRecord::Length, {{{1, 4}}}, "Production billing control"},
    {"PBTRINT", 64, {{{41, 6}}}, "Production billing interface"},
    {"EMPLOYEE", EmployeeRecord::Length, {{{1, 3}}}, "Employees"},
    {"BILLCAT", BillingCategoryRecord::Length, {{{1, 3}}}, "Billing categories"},
    {"CLIENT", ClientRecord::Length, {{{1, 4}}}, "Clients"},
    {"VEJOB", JobRecord::Length, {{{1, 8}}}, "Jobs"},
};

// Holds ClientCount - 1 names, since client 0 is the company itself and has its name in
// writeDemoData. Client n takes entry n - 1, so a larger ClientCount needs more names here.
const char* const clientNames[] = {
    "Northwind Bakeries",      "Harrow & Finch Solicitors", "Bluewater Marinas",
    "Caldera Coffee Roasters", "Pemberton Motors",          "Lindqvist Furniture",
    "Oakridge Dental Group",   "Silverline Rail Tours",     "Marigold Garden Centres",
    "Kestrel Outdoor Wear",    "Ashby Building Society",    "Tamarind Restaurants",
    "Corvid Software",         "Greystone Estates",         "Juniper Cosmetics",
    "Valley Fresh Dairies",    "Orchard Lane Cider",        "Beacon Insurance",
    "Quayside Breweries",
};
// One name for each of the EmployeeCount employees; employee n takes entry n - 1, as code 000
// stands for no employee.
const char* const employeeNames[] = {
    "Abbott, Ruth",    "Brennan, Colm",   "Castellano, Ines", "Dawson, Pete",   "Ekwueme, Ada",
    "Fairweather, Jo", "Gallagher, Sean", "Holm, Kirsten",    "Iqbal, Samir",   "Jansen, Mieke",
    "Kowalski, Piotr", "Lambert, Claire", "Moreau, Luc",      "Nakamura, Emi",  "O'Neill, Brid",
    "Patel, Ravi",     "Quinn, Maeve",    "Rossi, Marco",     "Svensson, Lars", "Thorne, Alice",
    "Umar, Bilal",     "Varga, Zsofia",   "Whitlock, Tom",    "Yilmaz, Deniz",  "Zimmer, Hanna",
};
const char* const categoryNames[] = {
    "Account management", "Strategy",         "Creative direction",
    "Copywriting",        "Art direction",    "Graphic design",
    "Illustration",       "Photography",      "Video production",
    "Sound and music",    "Web design",       "Web development",
    "Social media",       "Media planning",   "Media buying",
    "Market research",    "Public relations", "Events",
    "Print production",   "Proofreading",     "Traffic",
    "Studio artwork",     "Retouching",       "Animation",
    "Packaging design",   "Brand identity",   "Exhibition design",
    "Direct mail",        "Training",         "Internal meetings",
};
const char* const jobNames[] = {"Spring campaign", "Brochure reprint", "Website refresh"};

// Four characters, like the codes clientCode makes for the others, so that the job number after it
// starts at the same position in every key.
constexpr const char* CompanyClient = "HARB";
// These counts bound both the loops and the rolls, so they must not exceed the name tables above.
constexpr int ClientCount = 20, JobsPerClient = 3, EmployeeCount = 25, CategoryCount = 30;

// A small fixed generator, so that every demo installation holds the same figures.
struct Dice {
    // Each roll changes this, so a roll added, dropped or moved alters the figures that come after
    // it.
    unsigned long state = 20261222;
    // Gives 0 to sides - 1; callers add 1 where they need a number from 1. sides must be above
    // zero, as it is the divisor.
    int roll(int sides) {
        // Unsigned arithmetic wraps on overflow by definition, which the generator relies on.
        state = state * 1103515245UL + 12345UL;
        // The lowest 16 bits are dropped because the low bits of such a generator repeat in short
        // cycles.
        return static_cast<int>((state >> 16) % static_cast<unsigned long>(sides));
    }
};

// Fills with zeros on the left, so 7 in width 3 gives 007 and text order agrees with number order.
// The value must not be negative or need more than width characters, since the count of zeros is
// an unsigned difference.
std::string digits(int value, int width) {
    std::string text = std::to_string(value);
    return std::string(width - text.size(), '0') + text;
}

// Gives exactly width characters: longer text loses its end, shorter text gains blanks on the
// right.
std::string padded(const std::string& text, int width) {
    std::string result = text.substr(0, width);
    result.resize(width, ' ');
    return result;
}

// Sets the number to the right with two decimals: 12.5 in width 8 gives three blanks and 12.50.
// The width is a minimum, so a larger number makes a longer text.
std::string amount(double value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*.2f", width, value);
    return text;
}

// Client 0 is the company, HARB; 5 gives C005. Both forms have four characters as long as n stays
// below 1000.
std::string clientCode(int n) {
    return n == 0 ? CompanyClient : "C" + digits(n, 3);
}
std::string employeeCode(int n) {
    return digits(n, 3);
}  // 0 is "000", not assigned

// Lays a text over one field. Field positions count from 1, hence the - 1, and padding to the
// field's width keeps the record's length and the later fields in place. The record must already
// reach to the end of the field.
void put(std::string& record, Field field, const std::string& text) {
    record.replace(field.start - 1, field.width, padded(text, field.width));
}

// One file being written: created empty from its layout, then filled with adds.
class DemoFile {
  public:
    DemoFile(const std::string& dataPath, const FileLayout& layout) : dataPath_(dataPath) {
        // The second value is 0 for a layout whose records may share the first key and 1 for the
        // others.
        KeyDefinition definition{layout.length, layout.equalFirstKeys ? 0 : 1, layout.keys};
        const auto block = writeIndexDefinition(definition);
        request_.FileName = layout.name;
        RecordService::get().requestBatchedWrites(dataPath, layout.name);
        // The context only points to the definition, so block must live until the call below has
        // returned.
        const RecordContext context{dataPath_, &*block, nullptr};
        perform(op::OpenAndBuild, context);
        length_ = layout.length;
    }
    // Closes only what was opened. The object stands for one open handle, so it is kept as a local
    // and handed on by reference.
    ~DemoFile() {
        if (request_.OpenHandle > 0) perform(op::Close, {dataPath_, nullptr, nullptr});
    }

    // False when the key is held already (the master's random lines may meet).
    bool add(const std::string& record) {
        // Opening the file must come first: the request's DataFileNumber selects the buffer from
        // which the add takes its record.
        RecordService::get().buffer(request_.DataFileNumber) = padded(record, length_);
        perform(op::Add, {dataPath_, nullptr, nullptr});
        // A Status other than 0 with ErrorNumber 0 makes this false without setting failed_, so a
        // refused key does not count as a failed file.
        return request_.ErrorNumber == 0 && request_.Status == 0;
    }
    bool failed() const { return failed_; }

  private:
    // The one way to the service for open, add and close. An error sets failed_ for good, so a
    // later success cannot hide it and callers may ask once, after the last add.
    void perform(int16_t operation, const RecordContext& context) {
        request_.Operation = operation;
        RecordService::get().perform(request_, context);
        if (request_.ErrorNumber != 0) failed_ = true;
    }

    std::string dataPath_;
    RecordRequest request_;
    int length_ = 0;
    bool failed_ = false;
};

// The VEIDX record of a file: its name, length and key list as four-digit numbers.
std::string indexControlRecord(const FileLayout& layout) {
    std::string record(IndexControlRecord::Length, ' ');
    put(record, IndexControlRecord::FileBaseName, layout.name);
    put(record, IndexControlRecord::RecordLength, digits(layout.length, 4));
    put(record, IndexControlRecord::Flag, layout.equalFirstKeys ? "Y" : "N");
    put(record, IndexControlRecord::Description, layout.description);
    // Each key gives its number of segments, then the start and length of each. THMASTER's first
    // key gives 0001 0001 0015, its second 0003 0012 0003 0001 0011 0015 0001, written without the
    // blanks.
    std::string stream;
    for (const auto& key : layout.keys) {
        stream += digits(static_cast<int>(key.size()), 4);
        for (const KeySegment& segment : key) {
            stream += digits(segment.start, 4) + digits(segment.length, 4);
        }
    }
    // Zeros fill the rest so that the field holds digits to its end; put alone would fill it with
    // blanks.
    stream.resize(IndexControlRecord::KeyDefinition.width, '0');
    put(record, IndexControlRecord::KeyDefinition, stream);
    return record;
}

struct MasterFigures {
    double monthHours = 0, monthPayroll = 0, yearHours = 0, yearPayroll = 0;
};

// put sets text to the left of its field, so the widths given to amount are what moves the figures
// to the right.
std::string masterRecord(const std::string& key, const MasterFigures& f) {
    std::string record(TimeHistoryRecord::Length, ' ');
    put(record, TimeHistoryRecord::Key, key);
    put(record, TimeHistoryRecord::MonthHours, amount(f.monthHours, 8));
    put(record, TimeHistoryRecord::MonthPayroll, amount(f.monthPayroll, 12));
    put(record, TimeHistoryRecord::YearHours, amount(f.yearHours, 9));
    put(record, TimeHistoryRecord::YearPayroll, amount(f.yearPayroll, 13));
    return record;
}

// The hourly payroll cost of an employee.
double rateOf(int employee) {
    return 18.0 + (employee * 7) % 23;
}

}  // namespace

// Each block below holds one file, and its closing brace closes that file before the next is
// opened. A failure does not stop the run: the remaining files are still tried and the result is
// reported at the end.
bool writeDemoData(const std::string& dataPath) {
    bool failed = false;
    // Must be called while the file still exists, thus as the last step of its block.
    auto finish = [&failed](DemoFile& file) { failed = failed || file.failed(); };

    {
        DemoFile file(dataPath, layouts[0]);
        // Runs over the whole table, VEIDX itself included, so THMSTNEW and THDAUDT are described
        // here although no block below builds them.
        for (const FileLayout& layout : layouts) file.add(indexControlRecord(layout));
        finish(file);
    }
    {
        // The layouts are picked by their position in the table, so a row inserted or moved there
        // means changing these numbers.
        DemoFile file(dataPath, layouts[9]);  // CLIENT
        for (int n = 0; n < ClientCount; ++n) {
            std::string record(ClientRecord::Length, ' ');
            put(record, ClientRecord::ClientCode, clientCode(n));
            put(record, ClientRecord::ClientName,
                n == 0 ? "Harbour Lane Advertising Ltd." : clientNames[n - 1]);
            file.add(record);
        }
        finish(file);
    }
    {
        DemoFile file(dataPath, layouts[10]);  // VEJOB
        for (int n = 0; n < ClientCount; ++n) {
            for (int job = 1; job <= JobsPerClient; ++job) {
                std::string record(JobRecord::Length, ' ');
                put(record, JobRecord::ClientCode, clientCode(n));
                put(record, JobRecord::JobNumber, digits(job, 4));
                // The company's own three jobs share one description; each other client gets the
                // three names in turn.
                put(record, JobRecord::JobDescription,
                    n == 0 ? "Agency administration" : jobNames[job - 1]);
                file.add(record);
            }
        }
        finish(file);
    }
    {
        DemoFile file(dataPath, layouts[7]);  // EMPLOYEE
        for (int n = 1; n <= EmployeeCount; ++n) {
            std::string record(EmployeeRecord::Length, ' ');
            put(record, EmployeeRecord::EmployeeCode, employeeCode(n));
            put(record, EmployeeRecord::EmployeeName, employeeNames[n - 1]);
            file.add(record);
        }
        finish(file);
    }
    {
        DemoFile file(dataPath, layouts[8]);  // BILLCAT
        for (int n = 1; n <= CategoryCount; ++n) {
            std::string record(BillingCategoryRecord::Length, ' ');
            put(record, BillingCategoryRecord::CategoryNumber, digits(n, 3));
            put(record, BillingCategoryRecord::CategoryName, categoryNames[n - 1]);
            file.add(record);
        }
        finish(file);
    }
    {
        DemoFile file(dataPath, layouts[5]);  // PBCONTRL
        std::string record(BillingControlRecord::Length, ' ');
        put(record, BillingControlRecord::LowestCategory, "001");
        // Follows CategoryCount, so the range 001 to 030 agrees with the records just written to
        // BILLCAT.
        put(record, BillingControlRecord::HighestCategory, digits(CategoryCount, 3));
        file.add(record);
        finish(file);
    }
    {
        DemoFile file(dataPath, layouts[3]);  // THRUNCTL: the year began in January
        std::string record(RunControlRecord::Length, ' ');
        put(record, RunControlRecord::CompanyClient, CompanyClient);
        put(record, RunControlRecord::FirstMonth, "01");
        // Month and year must agree with the master's figures below, which run to November, and
        // with the December written to PBTRCTL.DAT.
        put(record, RunControlRecord::ReportMonth, "11");
        put(record, RunControlRecord::ReportYear, "2026");
        file.add(record);
        finish(file);
    }

    // Each employee works for a few clients on a few categories; the master holds November as
    // the current month and January to November as the year to date.
    Dice dice;
    {
        DemoFile master(dataPath, layouts[1]);
        for (int client = 0; client < ClientCount; ++client) {
            for (int job = 1; job <= JobsPerClient; ++job) {
                for (int line = 0; line < 3 + dice.roll(4); ++line) {
                    // One line in eight or so has no employee; the others draw 1 to 25.
                    const int employee = dice.roll(8) == 0 ? 0 : 1 + dice.roll(EmployeeCount);
                    const int category = 1 + dice.roll(CategoryCount);
                    // The company's own work is never billable. For client 0 the roll is skipped
                    // altogether, which also shifts the rolls that follow.
                    const bool billable = client != 0 && dice.roll(5) != 0;
                    const std::string key = clientCode(client) + digits(job, 4) +
                                            digits(category, 3) + employeeCode(employee) +
                                            (billable ? "B" : "N");
                    MasterFigures f;
                    // Quarter hours from 0.25 to 20.00. A roll of 9 gives 2.50 hours, which for
                    // employee 4 at 23.00 cost 57.50.
                    f.monthHours = (1 + dice.roll(80)) * 0.25;
                    f.monthPayroll = f.monthHours * rateOf(employee);
                    // The factor is 3 to 10, so the year never falls below the month. With a roll
                    // of 2, 2.50 hours become 12.50 and the year's cost 287.50.
                    f.yearHours = f.monthHours * (3 + dice.roll(8));
                    f.yearPayroll = f.yearHours * rateOf(employee);
                    master.add(masterRecord(key, f));
                }
            }
        }
        // A few damaged records for the master file verification (menu item 7) to remove: a
        // client that is not in CLIENT, a lower-case billing status, a letter in a billing
        // category and a letter in an amount.
        const MasterFigures planted{1.0, 20.0, 1.0, 20.0};
        const std::string client = clientCode(1);
        // No random line can hold one of these keys: client codes end at C019, status is a capital
        // B or N, and categories are digits. They are therefore not refused as duplicates.
        for (const std::string& key :
             {std::string("Z9990001001001B"), client + "0001001001b", client + "00010A1001B"})
            master.add(masterRecord(key, planted));
        // Employee 999 lies beyond the 25 that are rolled, so this key is free as well.
        std::string badAmount = masterRecord(client + "0001001999N", planted);
        // start counts from 1, so start + 6 is the field's eighth character. 20.00 in width 12 has
        // seven blanks before it, so the letter O replaces the 2 and leaves O0.00.
        badAmount[TimeHistoryRecord::MonthPayroll.start + 6] = 'O';
        master.add(badAmount);
        finish(master);
    }
    {
        // December's transactions from production billing, closed and waiting to be posted.
        DemoFile transactions(dataPath, layouts[6]);
        for (int n = 1; n <= 150; ++n) {
            std::string record(64, ' ');
            const int client = dice.roll(ClientCount);
            const int employee = dice.roll(10) == 0 ? 0 : 1 + dice.roll(EmployeeCount);
            // A quarter of an hour up to 8.00 hours, a working day at most.
            const double hours = (1 + dice.roll(32)) * 0.25;
            put(record, InterfaceTransaction::ClientCode, clientCode(client));
            put(record, InterfaceTransaction::JobNumber, digits(1 + dice.roll(JobsPerClient), 4));
            put(record, InterfaceTransaction::BillingCategory,
                digits(1 + dice.roll(CategoryCount), 3));
            put(record, InterfaceTransaction::EmployeeCode, employeeCode(employee));
            put(record, InterfaceTransaction::TransactionHours, amount(hours, 6));
            put(record, InterfaceTransaction::BillingCode, dice.roll(6) == 0 ? "N" : "B");
            put(record, InterfaceTransaction::PayrollCost, amount(hours * rateOf(employee), 9));
            // A flat 95.00 an hour whoever did the work, so 0.25 hours give 23.75.
            put(record, InterfaceTransaction::SecondAmount, amount(hours * 95.0, 9));
            put(record, InterfaceTransaction::YearToDateOnly, dice.roll(20) == 0 ? "Y" : " ");
            // These six digits are the file's key. Counting n from 1 to 150 makes each key
            // different and keeps the transactions in the order they were made.
            put(record, Field{41, 6}, digits(n, 6));
            transactions.add(record);
        }
        finish(transactions);
    }

    // The write stands before || failed so that it is carried out even when an earlier file has
    // failed. It gives 0 on success.
    failed = writeWholeFile(dataPath + "PBTRCTL.DAT", "12,\"2026\"\r\n", false) != 0 || failed;
    if (failed) std::cerr << "velmo-demo: the demo data files could not all be written\n";
    return !failed;
}

}  // namespace velmo
