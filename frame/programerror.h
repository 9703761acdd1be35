// A failure that a program does not handle where it arises: it carries the error number and
// unwinds to the program's one error trap.
#pragma once

#include <stdexcept>
#include <string>

namespace velmo {

// The program's own error numbers.
namespace error {
constexpr int IndexDefinition = 244;  // the index definition of a file cannot be built
constexpr int NoStartCode = 245;      // started without a caller
constexpr int NoFileNumber = 246;     // no free file number
constexpr int FileSetUp = 248;        // the file set-up service failed for a replaced file
}  // namespace error

class ProgramError : public std::runtime_error {
  public:
    explicit ProgramError(int number, const std::string& what = {})
        : std::runtime_error(what.empty() ? "error " + std::to_string(number) : what),
          number_(number) {}
    // An error of a file that the program reaches without the request block: the trap's report
    // names that file.
    ProgramError(int number, const std::string& what, std::string file)
        : ProgramError(number, what) {
        file_ = std::move(file);
    }
    int number() const { return number_; }
    const std::string& file() const { return file_; }

  private:
    int number_;
    std::string file_;
};

// A failure that the operator was shown and answered where it arose (a printer failure given
// up with Esc): the trap runs its first step and goes on at the exit step without reporting it
// again.
class AnsweredError : public ProgramError {
  public:
    using ProgramError::ProgramError;
};

}  // namespace velmo
