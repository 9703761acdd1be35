// In network mode every data file in the data folder belongs to the stations' group: a file pair
// that a program creates, or an index that it rebuilds, is handed to the file set-up service
// as soon as it exists, as the files the administrator put there are.
#pragma once

#include <string>

#include "frame/program.h"

namespace velmo {

// Taken before a file pair may be created: afterwards, setUp gives each file of NAME.DAT and
// NAME.IDX that did not exist before to the file set-up service, in network mode only.
class NewSharedFiles {
  public:
    NewSharedFiles(const Program& program, const std::string& name);
    // A failed set-up leaves the file as it was made; the stations then meet the file's own
    // error when they use it.
    void setUp() const;

  private:
    const Program& program_;
    std::string data_, index_;
    bool dataExisted_ = true, indexExisted_ = true;
};

// Gives a file the program just created or put in place to the file set-up service, in network
// mode only.
void setUpInNetworkMode(const Program& program, const std::string& path);

}  // namespace velmo
