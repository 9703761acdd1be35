// The data folder of a verification scenario: the look-up files and VEIDX loaded with
// velmo-data, the master written as a bare data file (the verification reads it directly, and a
// bad record may be one that no index would take), and the hand-over of a verification start.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/kit/scenario.h"

namespace velmo {

// A fixture or golden file of the verification scenarios.
std::string verificationFile(const std::string& name);

class VerificationScenario : public Scenario {
  public:
    // The look-up files and VEIDX; a master of the given records (each escaped as velmo-data
    // writes them, padded with blanks to 64 bytes), or none.
    explicit VerificationScenario(const std::vector<std::string>& master = {},
                                  bool withMaster = true);

    // THMASTER.DAT as it stands, and as bytes made of the records.
    std::string masterBytes() const;
    static std::string recordBytes(const std::vector<std::string>& records);
    void writeMasterBytes(const std::string& bytes) const;
    // THMASTER as a file pair with an index, as the other programs keep it.
    void loadMaster(const std::vector<std::string>& records) const;

    // The hand-over of a start with the given StartCode, the printer texts as markers.
    void writeStart(const std::string& startCode) const;
    std::string printerFolder() const { return folder() + "/printer"; }
    bool exists(const std::string& name) const;
};

// The keys of a verification with the two answers, confirmed, up to the reindex.
std::string verificationKeys(const std::string& first, const std::string& second);

}  // namespace velmo
