// A screen definition as text, and the reader that takes its items one after another: texts
// in double quotes and decimal integers, separated by commas or line ends.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

// The errors of a definition that cannot be read; they go to the error trap.
namespace error {
constexpr int DefinitionEndsEarly = 4;   // no item where one is needed
constexpr int DefinitionOutOfRange = 9;  // a number that the field table cannot hold
constexpr int DefinitionMismatch = 13;   // a text where a number is needed, or the reverse
}  // namespace error

struct ScreenDefinition {
    std::string name;  // names the definition in error reports
    std::string_view text;
};

class DefinitionReader {
  public:
    explicit DefinitionReader(const ScreenDefinition& definition) : definition_(definition) {}

    // The next item, which must be a text (or an integer); `what` names it in an error.
    std::string readText(const std::string& what);
    int readInteger(const std::string& what);

    // Raises the error for the last item read.
    [[noreturn]] void fail(int number, const std::string& what, const std::string& problem) const;

    int itemNumber() const { return item_; }

  private:
    enum class Kind { Text, Integer };
    struct Item {
        Kind kind;
        std::string text;
    };
    Item next(const std::string& what);

    const ScreenDefinition& definition_;
    std::size_t at_ = 0;
    int item_ = 0;
};

}  // namespace velmo
