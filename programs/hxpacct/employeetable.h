// The employees of the client report in code order, each with the slot of its sums. The table
// grows with every employee the master names, so that no employee's figures are ever added to
// another's, whatever the size of the master.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class EmployeeTable {
  public:
    // The slot of the employee found by binary search; an employee not in the table yet is
    // inserted at its place in code order and given the next slot.
    int slotOf(std::string_view code);
    int count() const { return static_cast<int>(entries_.size()); }
    const std::string& codeOf(int slot) const { return codes_[static_cast<size_t>(slot)]; }
    // The slots given, in the code order of their employees.
    std::vector<int> inCodeOrder(std::vector<int> slots) const;

  private:
    // A code's first eight characters as one number, in the same order as the codes: the
    // search compares these and looks at the codes themselves only where they are equal.
    static uint64_t leadOf(std::string_view code);
    struct Entry {
        uint64_t lead;
        std::string code;
        int slot;
    };
    std::vector<Entry> entries_;                     // in code order
    std::vector<std::string> codes_{std::string()};  // by slot; slot 0 is the empty code
    std::vector<int> ranks_{-1};                     // by slot: the place in code order
};

}  // namespace velmo
