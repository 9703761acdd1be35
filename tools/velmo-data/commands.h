// The commands of velmo-data. Each returns the exit status: 0 done, 1 the data is at fault
// (with a message on standard error), and throws ToolError for failures of the files.
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "support/records/recordservice.h"

namespace velmo {

class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The definition of NAME from DIR's VEIDX file.
IndexDefinition definitionFromIndexControl(const std::string& folder, const std::string& name);

int createFile(const std::string& folder, const std::string& name,
               const IndexDefinition& definition, bool replace);
int loadFile(const std::string& folder, const std::string& name, const std::string& source);
int dumpFile(const std::string& folder, const std::string& name, int key, std::ostream& out);
int checkFile(const std::string& folder, const std::string& name, std::ostream& out);
int reindexFile(const std::string& folder, const std::string& name,
                const IndexDefinition& definition, std::ostream& out);

}  // namespace velmo
