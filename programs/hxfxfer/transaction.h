// The rules of one interface transaction: the billing status it is posted under, the key of
// the master record it goes to, and how its hours and payroll cost are added to that record.
#pragma once

#include <optional>
#include <string>

#include "frame/recordfile.h"

namespace velmo {

// "N" when the client is the company's own or the billing code is "C" or "N", else "B".
char derivedStatus(const FileSlot& transaction, const std::string& companyClient);

// The first 14 characters of the transaction followed by the derived status.
std::string postingKey(const FileSlot& transaction, char status);

// Whether the transaction is posted at all: its client code is greater than four blanks.
bool hasClient(const FileSlot& transaction);

// A new master record for the key: the four amounts "0.00", everything else blank.
std::string newMasterRecord(const std::string& key);

// Adds the transaction to the master record in the slot (year-to-date only when its flag is
// "Y"). When a sum does not fit its field, nothing is changed and the field's name is given.
std::optional<std::string> addTransaction(FileSlot& master, const FileSlot& transaction);

}  // namespace velmo
