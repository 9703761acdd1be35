// The failure of a record operation that a program cannot handle: the error number it reports
// in ErrorNumber and the module's own detail code beside it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmo {

class RecordError : public std::runtime_error {
  public:
    RecordError(int errorNumber, int detail, const std::string& what)
        : std::runtime_error(what), errorNumber_(errorNumber), detail_(detail) {}

    int errorNumber() const { return errorNumber_; }
    int detail() const { return detail_; }

  private:
    int errorNumber_;
    int detail_;
};

// A failure of the companion's part of a write with a companion's records
// (RecordService::performWith): reported under the companion's name.
class CompanionError : public RecordError {
  public:
    explicit CompanionError(const RecordError& error) : RecordError(error) {}
};

// Throws the error for the operating-system failure in errno.
[[noreturn]] void throwSystemError(const std::string& what);
// Throws error 230: the index file is damaged or does not belong to its data file.
[[noreturn]] void throwDamaged(const std::string& what);

}  // namespace velmo
