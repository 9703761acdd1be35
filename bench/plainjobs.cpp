// bench_plain: the plain SQLite counterparts of the benchmarked jobs, each a whole process on a
// file loaded beforehand (rollback journal, synchronous FULL), and the posting done in memory
// without any database (its floor).
//   bench_plain load DB TEXT LENGTH         the text's records into a new table, one transaction
//   bench_plain load-figures DB TEXT        master records as columns, for the summing queries
//   bench_plain load-codes DB MASTER        the client, job and category codes of a master data
//                                           file (64-byte records) into three tables
//   bench_plain posting DB INTERFACE        the month reset and each transaction posted
//   bench_plain posting-in-memory MASTER INTERFACE OUT
//   bench_plain zeroing DB                  one UPDATE: the month figures become the year's
//   bench_plain report DB                   one summing query by employee and category
//   bench_plain client-report DB GROUPS     one summing query by client, job, category and
//                                           employee, which must give GROUPS groups
//   bench_plain search DB                   one query testing every record's group (of 40-byte
//                                           records), which no record may hold
//   bench_plain employee DB COUNT           one query for employee ZZZ's records in key order,
//                                           which must find COUNT
//   bench_plain step DB next|previous COUNT COUNT times the query for employee ZZZ's next
//                                           record after the first key (or the previous one
//                                           before the last), which must be the other end's
//   bench_plain verification DB MASTER      the master data file read whole, each record's three
//                                           codes looked up; every one must be found
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_plain: %s\n", what.c_str());
    std::exit(1);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

class Database {
  public:
    explicit Database(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("cannot open " + path);
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    }
    ~Database() {
        for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    void exec(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            fail(sqlite3_errmsg(db_));
        statements_.push_back(statement);
        return statement;
    }
    sqlite3* handle() const { return db_; }
    // Steps a statement that returns no rows and resets it.
    void run(sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) fail(sqlite3_errmsg(db_));
        sqlite3_reset(statement);
    }

  private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

void bindBytes(sqlite3_stmt* statement, int index, const std::string& bytes, size_t from,
               size_t length) {
    sqlite3_bind_blob(statement, index, bytes.data() + from, static_cast<int>(length),
                      SQLITE_TRANSIENT);
}

// The master's key 1: positions 12-14, 1-11 and 15.
std::string key1Of(const std::string& record) {
    return record.substr(11, 3) + record.substr(0, 11) + record[14];
}

void insertRecord(Database& db, sqlite3_stmt* insert, const std::string& record) {
    bindBytes(insert, 1, record, 0, 15);
    const std::string key1 = key1Of(record);
    bindBytes(insert, 2, key1, 0, key1.size());
    bindBytes(insert, 3, record, 0, record.size());
    db.run(insert);
}

constexpr const char* InsertRecord = "INSERT INTO master VALUES(?1, ?2, ?3)";

// The records of the master under its two keys: key 0 (positions 1-15) unique, key 1 in an
// index beside it.
void load(const std::string& path, const std::string& text, size_t length) {
    Database db(path);
    db.exec(
        "CREATE TABLE master(key BLOB PRIMARY KEY, key1 BLOB NOT NULL, record BLOB NOT NULL)"
        " WITHOUT ROWID;"
        "CREATE INDEX by_key1 ON master(key1);"
        "BEGIN");
    sqlite3_stmt* insert = db.prepare(InsertRecord);
    for (std::string record : lines(text)) {
        record.resize(length, ' ');
        insertRecord(db, insert, record);
    }
    db.exec("COMMIT");
}

void loadFigures(const std::string& path, const std::string& text) {
    Database db(path);
    db.exec(
        "CREATE TABLE master(client, job, category, employee, status, month_hours, "
        "month_payroll, year_hours, year_payroll, PRIMARY KEY(client, job, category, "
        "employee, status)) WITHOUT ROWID;"
        "CREATE INDEX by_employee ON master(employee, category);"
        "BEGIN");
    sqlite3_stmt* insert = db.prepare("INSERT INTO master VALUES(?,?,?,?,?,?,?,?,?)");
    const int widths[] = {4, 4, 3, 3, 1, 8, 12, 9, 13};
    for (const std::string& record : lines(text)) {
        size_t at = 0;
        for (int column = 0; column < 9; ++column) {
            const std::string field = record.substr(at, static_cast<size_t>(widths[column]));
            at += static_cast<size_t>(widths[column]);
            if (column == 4)
                sqlite3_bind_text(insert, 5, field.c_str(), 1, SQLITE_TRANSIENT);
            else if (column < 4)
                sqlite3_bind_int(insert, column + 1, std::atoi(field.c_str()));
            else
                sqlite3_bind_double(insert, column + 1, std::atof(field.c_str()));
        }
        db.run(insert);
    }
    db.exec("COMMIT");
}

// A transaction's hours put into the master record: the same amount of text work per record
// as the posting's.
void post(std::string& record, const std::string& transaction) {
    record.replace(16, 8, transaction.substr(14, 6) + "  ");
}

// The month reset of every record, then each transaction looked up by its key and its record
// rewritten or added, in one transaction.
void posting(const std::string& path, const std::string& interface) {
    Database db(path);
    sqlite3_stmt* find = db.prepare("SELECT record FROM master WHERE key = ?1");
    sqlite3_stmt* update = db.prepare("UPDATE master SET record = ?2 WHERE key = ?1");
    sqlite3_stmt* insert = db.prepare(InsertRecord);
    const std::vector<std::string> transactions = lines(interface);
    db.exec("BEGIN");
    db.exec(
        "UPDATE master SET record = substr(record, 1, 15) || '    0.00        0.00' || "
        "substr(record, 36)");
    for (const std::string& transaction : transactions) {
        const std::string key = transaction.substr(0, 14) + transaction[20];
        bindBytes(find, 1, key, 0, 15);
        std::string record;
        const bool found = sqlite3_step(find) == SQLITE_ROW;
        if (found)
            record.assign(static_cast<const char*>(sqlite3_column_blob(find, 0)), 64);
        else
            record = key + std::string(49, ' ');
        sqlite3_reset(find);
        post(record, transaction);
        if (found) {
            bindBytes(update, 1, key, 0, 15);
            bindBytes(update, 2, record, 0, 64);
            db.run(update);
        } else {
            insertRecord(db, insert, record);
        }
    }
    db.exec("COMMIT");
}

// The same posting without a database: the master read into memory, the month reset, each
// transaction looked up and posted, the new master written in key order and synced.
void postingInMemory(const std::string& masterText, const std::string& interface,
                     const std::string& out) {
    std::map<std::string, std::string> master;
    for (std::string record : lines(masterText)) {
        record.resize(64, ' ');
        record.replace(15, 20, "    0.00        0.00");
        master.emplace(record.substr(0, 15), record);
    }
    for (const std::string& transaction : lines(interface)) {
        const std::string key = transaction.substr(0, 14) + transaction[20];
        auto [at, added] = master.try_emplace(key, key + std::string(49, ' '));
        post(at->second, transaction);
    }
    std::string all;
    for (const auto& entry : master) all += entry.second;
    FILE* file = std::fopen(out.c_str(), "wb");
    if (!file || std::fwrite(all.data(), 1, all.size(), file) != all.size() ||
        std::fflush(file) != 0 || fsync(fileno(file)) != 0 || std::fclose(file) != 0)
        fail("cannot write " + out);
}

// Every record's month figures become its year's, in one statement.
void zeroing(const std::string& path) {
    Database db(path);
    db.exec(
        "BEGIN;"
        "UPDATE master SET record = substr(record, 1, 35) || substr(record, 16, 8) || ' ' ||"
        " substr(record, 24, 12) || ' ' || substr(record, 58);"
        "COMMIT");
}

// Steps through the groups of a summing query, one line per group: its key columns, then its
// four sums. Returns the number of groups.
long printSums(Database& db, const std::string& sql, int keys) {
    sqlite3_stmt* query = db.prepare(sql);
    long groups = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query)) == SQLITE_ROW) {
        for (int column = 0; column < keys; ++column)
            std::printf("%s ", reinterpret_cast<const char*>(sqlite3_column_text(query, column)));
        std::printf("%10.2f %12.2f %10.2f %12.2f\n", sqlite3_column_double(query, keys),
                    sqlite3_column_double(query, keys + 1), sqlite3_column_double(query, keys + 2),
                    sqlite3_column_double(query, keys + 3));
        ++groups;
    }
    if (step != SQLITE_DONE) fail(sqlite3_errmsg(db.handle()));
    return groups;
}

// The figures summed by employee, category and billing type.
void report(const std::string& path) {
    Database db(path);
    printSums(db,
              "SELECT employee, category, status, sum(month_hours), sum(month_payroll), "
              "sum(year_hours), sum(year_payroll) FROM master "
              "GROUP BY employee, category, status ORDER BY employee, category",
              3);
}

// The figures summed by client, job, billing category and employee, in that order.
void clientReport(const std::string& path, long expected) {
    Database db(path);
    const long groups =
        printSums(db,
                  "SELECT client, job, category, employee, sum(month_hours), sum(month_payroll), "
                  "sum(year_hours), sum(year_payroll) FROM master "
                  "GROUP BY client, job, category, employee ORDER BY client, job, category, "
                  "employee",
                  4);
    if (groups != expected)
        fail(std::to_string(groups) + " groups, not " + std::to_string(expected));
}

// The first record, in key order, whose group (positions 28-31) in capitals holds NONE: there
// is none.
void search(const std::string& path) {
    Database db(path);
    sqlite3_stmt* query = db.prepare(
        "SELECT key FROM master WHERE instr(upper(substr(CAST(record AS TEXT), 28, 4)), 'NONE') "
        "> 0 ORDER BY key LIMIT 1");
    const int step = sqlite3_step(query);
    if (step == SQLITE_ROW)
        fail("found the record " +
             std::string(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(query, 0))));
    if (step != SQLITE_DONE) fail(sqlite3_errmsg(db.handle()));
    std::printf("Record not found.\n");
}

// The records of employee ZZZ (positions 12-14) in key order, their keys printed.
void employee(const std::string& path, long expected) {
    Database db(path);
    sqlite3_stmt* query = db.prepare(
        "SELECT key FROM master WHERE substr(CAST(record AS TEXT), 12, 3) = 'ZZZ' ORDER BY key");
    long found = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query)) == SQLITE_ROW) {
        std::printf("%.*s\n", sqlite3_column_bytes(query, 0),
                    static_cast<const char*>(sqlite3_column_blob(query, 0)));
        ++found;
    }
    if (step != SQLITE_DONE) fail(sqlite3_errmsg(db.handle()));
    if (found != expected)
        fail(std::to_string(found) + " records found, not " + std::to_string(expected));
}

// One step of a search by employee, COUNT times: the next record of employee ZZZ after the first
// key in key order (or the previous one before the last), which must be the record at the other
// end of the file.
void step(const std::string& path, const std::string& direction, long count) {
    Database db(path);
    const bool next = direction == "next";
    if (!next && direction != "previous") fail("no direction " + direction);
    const auto end = [&](const char* order) {
        sqlite3_stmt* first =
            db.prepare(std::string("SELECT key FROM master ORDER BY key ") + order + " LIMIT 1");
        if (sqlite3_step(first) != SQLITE_ROW) fail(sqlite3_errmsg(db.handle()));
        return std::string(static_cast<const char*>(sqlite3_column_blob(first, 0)),
                           static_cast<size_t>(sqlite3_column_bytes(first, 0)));
    };
    const std::string from = end(next ? "ASC" : "DESC"), to = end(next ? "DESC" : "ASC");
    sqlite3_stmt* query = db.prepare(
        next ? "SELECT key FROM master WHERE key > ?1 AND substr(CAST(record AS TEXT), 12, 3) = "
               "'ZZZ' ORDER BY key LIMIT 1"
             : "SELECT key FROM master WHERE key < ?1 AND substr(CAST(record AS TEXT), 12, 3) = "
               "'ZZZ' ORDER BY key DESC LIMIT 1");
    for (long n = 0; n < count; ++n) {
        bindBytes(query, 1, from, 0, from.size());
        if (sqlite3_step(query) != SQLITE_ROW) fail("no record found");
        const std::string found(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(query, 0)));
        if (found != to) fail("found " + found + ", not " + to);
        sqlite3_reset(query);
    }
    std::printf("%ld steps\n", count);
}

// The codes a master record names, each a table of its own: the client, the job (client and
// job) and the billing category.
struct Code {
    const char* table;
    size_t from, length;
};
constexpr Code Codes[] = {{"client", 0, 4}, {"job", 0, 8}, {"category", 8, 3}};
constexpr size_t MasterLength = 64;

void loadCodes(const std::string& path, const std::string& master) {
    Database db(path);
    const std::string data = contents(master);
    for (const Code& code : Codes)
        db.exec(std::string("CREATE TABLE ") + code.table + "(key BLOB PRIMARY KEY) WITHOUT ROWID");
    db.exec("BEGIN");
    for (const Code& code : Codes) {
        sqlite3_stmt* insert =
            db.prepare(std::string("INSERT OR IGNORE INTO ") + code.table + " VALUES(?1)");
        for (size_t at = 0; at + MasterLength <= data.size(); at += MasterLength) {
            bindBytes(insert, 1, data, at + code.from, code.length);
            db.run(insert);
        }
    }
    db.exec("COMMIT");
}

// The master data file read whole, then each record's three codes looked up by key, in one read
// transaction.
void verification(const std::string& path, const std::string& master) {
    Database db(path);
    std::vector<sqlite3_stmt*> lookups;
    for (const Code& code : Codes)
        lookups.push_back(
            db.prepare(std::string("SELECT 1 FROM ") + code.table + " WHERE key = ?1"));
    const std::string data = contents(master);
    long records = 0, found = 0;
    db.exec("BEGIN");
    for (size_t at = 0; at + MasterLength <= data.size(); at += MasterLength) {
        ++records;
        for (size_t c = 0; c < lookups.size(); ++c) {
            bindBytes(lookups[c], 1, data, at + Codes[c].from, Codes[c].length);
            if (sqlite3_step(lookups[c]) == SQLITE_ROW) ++found;
            sqlite3_reset(lookups[c]);
        }
    }
    db.exec("COMMIT");
    std::printf("%ld records, %ld codes found\n", records, found);
    if (found != 3 * records)
        fail(std::to_string(found) + " codes found, not " + std::to_string(3 * records));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string job = words.empty() ? "" : words[0];
    if (job == "load" && words.size() == 4)
        load(words[1], words[2], static_cast<size_t>(std::atoi(words[3].c_str())));
    else if (job == "load-figures" && words.size() == 3)
        loadFigures(words[1], words[2]);
    else if (job == "posting" && words.size() == 3)
        posting(words[1], words[2]);
    else if (job == "posting-in-memory" && words.size() == 4)
        postingInMemory(words[1], words[2], words[3]);
    else if (job == "zeroing" && words.size() == 2)
        zeroing(words[1]);
    else if (job == "load-codes" && words.size() == 3)
        loadCodes(words[1], words[2]);
    else if (job == "report" && words.size() == 2)
        report(words[1]);
    else if (job == "client-report" && words.size() == 3)
        clientReport(words[1], std::atol(words[2].c_str()));
    else if (job == "search" && words.size() == 2)
        search(words[1]);
    else if (job == "employee" && words.size() == 3)
        employee(words[1], std::atol(words[2].c_str()));
    else if (job == "step" && words.size() == 4)
        step(words[1], words[2], std::atol(words[3].c_str()));
    else if (job == "verification" && words.size() == 3)
        verification(words[1], words[2]);
    else
        fail("usage: see the top of bench/plainjobs.cpp");
    return 0;
}
