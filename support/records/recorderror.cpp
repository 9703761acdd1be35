// Raising record errors from the operating system's failures.
#include "support/records/recorderror.h"

#include <cerrno>

#include "support/files/filesystem.h"
#include "support/records/recordservice.h"

namespace velmo {

void throwSystemError(const std::string& what) {
    const int error = errno;
    throw RecordError(dosErrorFromErrno(error), error, what + ": " + failureText(error));
}

void throwDamaged(const std::string& what) {
    throw RecordError(DamagedIndexError, 0, what);
}

}  // namespace velmo
