// The posting's benchmark data, shared by the whole-run and the real-terminal benchmarks: a
// master of 26,000 records and 30,000 transactions, every eleventh year-to-date only.
#pragma once

#include <cstdio>
#include <string>

namespace velmo::bench {

constexpr int MasterRecords = 26000;
constexpr int Transactions = 30000;

inline std::string masterKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "%04d%04d%03d%03d%c", 1 + n % 900, 1 + n / 900 % 50, 1 + n % 7,
                  n % 97, n % 2 ? 'B' : 'N');
    return key;
}

inline std::string masterRecord(int n) {
    char record[65];
    std::snprintf(record, sizeof record, "%s%8s%12s%9s%13s%7s", masterKey(n).c_str(), "1.50",
                  "37.50", "12.00", "300.00", "");
    return record;
}

// Four fifths of the transactions go to existing records, the rest make 6,000 new ones (the
// master so ends with 32,000 records, below the 32,767 a file can hold).
inline std::string transaction(int n) {
    const int target = n % 5 ? (n * 7919) % MasterRecords : MasterRecords + n;
    const std::string key = masterKey(target).substr(0, 14);
    char record[49];
    std::snprintf(record, sizeof record, "%s%6s%c%9s%9s%c%06d  ", key.c_str(), "2.25",
                  masterKey(target)[14] == 'N' ? 'N' : 'B', "56.25", "", n % 11 ? ' ' : 'Y', n);
    return record;
}

}  // namespace velmo::bench
