// The copy instruction file "KVXCOPY." + station: what the posting asks the product's copy
// program to copy, one source, destination and length a line, texts in double quotes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct CopyInstruction {
    std::string source;       // file name in the data folder, no drive or folder
    std::string destination;  // likewise
    int length = 0;           // record length of a data file, 256 for an index
};

// The file's name (without DataPath) for a station identifier with its trailing blanks dropped.
std::string copyInstructionFileName(const std::string& station);

// The two lines that ask for a copy of the master as the new master.
std::vector<CopyInstruction> masterCopyInstructions();

// The file's text: "SOURCE","DESTINATION",LENGTH and CR LF for each line.
std::string copyInstructionText(const std::vector<CopyInstruction>& instructions);

// The instructions of a file's text; nothing when a line is not three fields, a name is not a
// plain file name of the data folder (letters and digits, a dot, an extension), a source equals
// its destination, or the length is not a number.
std::optional<std::vector<CopyInstruction>> readCopyInstructions(std::string_view text);

// A plain file name: one to eight letters or digits, optionally a dot and up to three more.
bool isPlainFileName(const std::string& name);

}  // namespace velmo
