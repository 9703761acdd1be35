// Steps 2 to 8 of the start-up sequence: the working values every program needs.
#pragma once

#include <stdexcept>

#include "frame/program.h"

namespace velmo {

// A start that cannot go on (a station identifier unfit for file names): told in plain words.
class StartUpRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void runStartUp(Program& program);

}  // namespace velmo
