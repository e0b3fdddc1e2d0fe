#pragma once

namespace collatix::test {

// Counts every rename, renameat, renameat2, fsync and fdatasync of the archive test
// program (it defines them, ahead of the C library) and makes the n-th one fail with
// EIO, as a disk that goes bad in the middle of a run.
struct FileCallFault {
    // 0: no call fails. Resets the count.
    static void failAt(int n);
    // The calls counted since the last failAt.
    static int calls();
    // True when the current call is the one to fail (counts it).
    static bool strikes();
};

} // namespace collatix::test
