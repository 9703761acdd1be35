// The list's print job.
#include "programs/hxpjrnl/listprinter.h"

#include "programs/hxpjrnl/journallines.h"

namespace velmo::journal {

ListPrinter::ListPrinter(std::string destination) : destination_(std::move(destination)) {}

int ListPrinter::line(std::string_view text) {
    std::string bytes(text);
    bytes += "\r\n";
    return this->text(bytes);
}

// Column_ carries over between calls. A character that would be the 133rd gets a CR LF before it
// and counts as column 1, so 140 characters print as 132 and 8. The text is in kept_ even when
// delivery fails, so a failed step is repeated with retry(); giving the text again would print it
// twice.
int ListPrinter::text(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            column_ = 0;
        } else if (column_ == LineWidth) {
            kept_ += "\r\n";
            column_ = 1;
        } else {
            ++column_;
        }
        kept_ += c;
    }
    return deliver();
}

// A finish() that failed leaves finishing_ set, so the retry also closes the job after sending it.
int ListPrinter::retry() {
    const int error = deliver();
    if (error != 0 || !finishing_) return error;
    return finish();
}

int ListPrinter::finish() {
    finishing_ = true;
    if (kept_.empty()) return 0;
    if (const int error = deliver()) return error;
    if (const int error = job_.close()) return failed(error);
    finishing_ = false;
    kept_.clear();
    sent_ = 0;
    return 0;
}

void ListPrinter::abandon() {
    (void)job_.close();
    kept_.clear();
    sent_ = 0;
}

int ListPrinter::deliver() {
    if (sent_ == kept_.size() && (job_.isOpen() || kept_.empty())) return 0;
    if (!job_.isOpen()) {
        if (const int error = job_.open(destination_)) return error;
        // A new job has had nothing yet, so the write below starts at the first byte of kept_.
        sent_ = 0;
    }
    if (const int error = job_.write(std::string_view(kept_).substr(sent_))) return failed(error);
    sent_ = kept_.size();
    return 0;
}

int ListPrinter::failed(int error) {
    (void)job_.close();
    sent_ = 0;
    return error;
}

}  // namespace velmo::journal
