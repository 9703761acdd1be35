// The one request block of a program, shared by all its indexed files: what the record service
// takes and gives, and the copies the record file layer keeps.
#pragma once

#include <string>

#include "support/records/recordservice.h"

namespace velmo {

struct FileRequest : RecordRequest {
    // Copy of RecordKey made after operation 27.
    std::string FoundKey;
    // The whole record of the file last operated on (the buffer of that file), or null.
    std::string* CurrentRecord = nullptr;
};

}  // namespace velmo
