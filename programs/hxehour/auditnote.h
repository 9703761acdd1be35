// The note of a change to the master whose trail records are not written yet. It is made
// durable before the master is changed and emptied once the trail records are written, so
// that a program killed between the two leaves the note behind, and the next start of the
// program on the station finishes the trail: it writes the records if the master shows the
// change, and drops them if it does not. One note per station, locked while it is in use, so
// that a second program of the station waits for the first instead of taking its note.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What one change leaves to do: the trail records, and the master record by which the change
// is known to have been made (the record under `key` equal to `image`, or no record under
// `key` after a delete).
struct PendingTrail {
    std::string key;
    bool present = true;
    std::string image;
    std::vector<std::string> records;
};

// The note's text, and the pending trail of a text (nullopt when it is not a whole note: a
// note cut short was never complete, and so its change never began).
std::string noteText(const PendingTrail& pending);
std::optional<PendingTrail> parseNote(const std::string& text);

// The name of the note of a station in the data folder.
std::string auditNoteName(const std::string& station);

class AuditNote {
  public:
    explicit AuditNote(std::string path) : path_(std::move(path)) {}
    ~AuditNote();
    AuditNote(const AuditNote&) = delete;
    AuditNote& operator=(const AuditNote&) = delete;

    // Takes the note for this program, waiting while another program holds it, and gives what
    // a program that died in a change left in it.
    std::optional<PendingTrail> hold();
    // Puts the pending trail into the held note, durably; a failure raises its error number.
    void write(const PendingTrail& pending);
    // Empties the held note, durably, and lets it go.
    void finish();
    // At the end of the run: removes the note if it holds nothing.
    void remove();

  private:
    void sync();
    std::string path_;
    int fd_ = -1;
};

}  // namespace velmo
