// The SQLite file layer of index files: the operating system's own (unix) layer, with every
// write and sync first admitted by the file-system seam, so tests reach NAME.IDX as NAME.DAT.
#pragma once

namespace velmo {

// The name under which the layer is registered (once, on first use).
const char* indexVfsName();

// The errno of the last write or sync that the seam refused in this thread (0 when none since
// the last call of clearRefusedIndexErrno).
int refusedIndexErrno();
void clearRefusedIndexErrno();

}  // namespace velmo
