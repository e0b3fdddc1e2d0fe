#pragma once

#include <functional>

namespace collatix::test {

// Counts every rename, renameat, renameat2, fsync and fdatasync of the archive test
// program (it defines them, ahead of the C library) and makes the n-th one fail with
// EIO, as a disk that goes bad in the middle of a run.
struct FileCallFault {
    // 0: no call fails. Resets the count.
    static void failAt(int n);
    // The calls counted since the last failAt.
    static int calls();
    // True when the current call is the one to fail (counts it). With the environment
    // variable COLLATIX_KILL_AT_CALL set to n, the n-th call kills the program instead.
    static bool strikes();
    // While set, renameat2 fails with EINVAL, as on a file system that cannot exchange.
    static void refuseExchange(bool refuse);
    static bool exchangeRefused();
    // While set, a rename (rename, renameat, renameat2 without exchange) for which it
    // answers true fails with EIO, after the count.
    static void failRenames(std::function<bool(const char* from, const char* to)> which);
    static bool renameFails(const char* from, const char* to);
    // While set, unlink and unlinkat fail with EIO for a name that holds this text.
    static void failUnlinksOf(const char* part);
    static bool unlinkFails(const char* name);
};

} // namespace collatix::test
