// The note of a change to the master whose trail records are not written yet. It is made
// durable before the master is changed and emptied once the trail records are written, so
// that a program killed between the two leaves the note behind, and the next start of the
// program on the station finishes the trail: it writes the records if the master shows the
// change, and drops them if it does not. A program holds a note of the station (locked) for
// the whole of its run; a second program of the station at the same time takes the next one.
#pragma once

#include <functional>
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

// The notes a station may have in the data folder: THDNOTE1 to THDNOTE9 with the station
// identifier as extension.
constexpr int NotesPerStation = 9;
std::string auditNoteName(int number, const std::string& station);

class AuditNote {
  public:
    AuditNote(std::string dataPath, std::string station)
        : dataPath_(std::move(dataPath)), station_(std::move(station)) {}
    ~AuditNote();
    AuditNote(const AuditNote&) = delete;
    AuditNote& operator=(const AuditNote&) = delete;

    // Takes a note of the station for this run and hands every pending trail that a program
    // of the station left in its notes to `finish`; those notes are emptied afterwards, and
    // all but the one taken are removed. Error 67 when every note is held by a program.
    void open(const std::function<void(const PendingTrail&)>& finish);
    // Puts the pending trail into the note, durably; a failure raises its error number.
    void write(const PendingTrail& pending);
    // Empties the note, durably.
    void clear();
    // At the end of the run: removes the note unless it still holds a pending trail.
    void close();

  private:
    // Takes a lock on note `number` if no program holds it and gives its descriptor, or -1.
    int take(int number, bool create);
    std::string path(int number) const { return dataPath_ + auditNoteName(number, station_); }
    void empty(int fd, const std::string& path);
    std::string dataPath_, station_;
    int fd_ = -1;
    std::string path_;
};

}  // namespace velmo
