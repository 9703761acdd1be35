// Putting files in place as one step that survives a crash: the steps (a file pair moved over
// another, a pair deleted) are written to a journal in the data folder before any of them is
// made, and whoever finds the journal later (the next open of a file there) finishes them.
// At any instant either the old files or the new ones are whole, never neither.
#pragma once

#include <string>
#include <vector>

namespace velmo {

// The journal's name in the data folder; it exists only while a replacement is under way.
constexpr const char* ReplaceJournalName = "REPLACE.JNL";

struct ReplaceStep {
    enum class Kind { MovePair, DeletePair };
    Kind kind;
    std::string from;  // base name of the pair moved or deleted
    std::string to;    // base name of the pair replaced (moves only)
};

// The journal's text for the steps, and the steps of a journal's text (false when the text is
// not a whole journal of well-formed steps).
std::string journalText(const std::vector<ReplaceStep>& steps);
bool parseJournal(const std::string& text, std::vector<ReplaceStep>& steps);

// The name of a NAME.IDX-journal of the database that holds a transaction beside one of the
// pairs that the steps name, or empty: such a pair may not be moved or deleted until the
// database has rolled it back. An empty journal holds none.
std::string busyJournal(const std::string& dataPath, const std::vector<ReplaceStep>& steps);

// Writes the journal (synced), carries out the steps, syncs the folder and removes the journal.
// 0 when done; the errno of a failure to write the journal (nothing has then been changed).
// A failure after the journal is in place leaves it for the next open to finish.
int replaceFiles(const std::string& dataPath, const std::vector<ReplaceStep>& steps);

// Finishes a replacement that a process left unfinished, if any; a half-written journal (never
// renamed into place) is thrown away, since none of its steps had begun. A replacement under
// way in another process is waited for: the journal's lock is held while its steps are made.
// True when the folder holds no unfinished replacement afterwards.
bool finishReplacement(const std::string& dataPath);

}  // namespace velmo
