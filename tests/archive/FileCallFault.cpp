/*
 * Stands in for the C library's rename and unlink functions in the program it is linked into, so
 * that tests can make chosen calls fail with an errno while the rest reach the system. The
 * replacement functions ask the FileCallFault switches first and call the real function, found
 * through dlsym, if none applies. Those switches are state of the whole process and stay set until
 * a test clears them; the call counter is also advanced by the sync functions in SyncRecorder.cpp.
 */
#include "FileCallFault.h"

#include <QtGlobal>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <dlfcn.h>

namespace {

std::atomic<int> failing{0};
std::atomic<int> counted{0};
std::atomic<bool> refused{false};
const int killAt = qEnvironmentVariableIntValue("COLLATIX_KILL_AT_CALL");
std::function<bool(const char*, const char*)> failingRenames;
const char* failingUnlinks = nullptr;

// RTLD_NEXT skips this program's own definition and finds the one behind it; a plain call by name
// would come straight back here and never end.
template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace collatix::test {

void FileCallFault::failAt(int n) {
    counted = 0;
    failing = n;
}

int FileCallFault::calls() {
    return counted;
}

// The count goes up before the comparison, so numbering starts at 1: after failAt(3) two calls
// pass, the third fails and the fourth passes again.
bool FileCallFault::strikes() {
    const int call = ++counted;
    if (killAt != 0 && call == killAt)
        ::raise(SIGKILL);
    return failing != 0 && call == failing;
}

void FileCallFault::refuseExchange(bool refuse) {
    refused = refuse;
}

bool FileCallFault::exchangeRefused() {
    return refused;
}

void FileCallFault::failRenames(std::function<bool(const char*, const char*)> which) {
    failingRenames = std::move(which);
}

bool FileCallFault::renameFails(const char* from, const char* to) {
    return failingRenames && failingRenames(from, to);
}

// The pointer itself is kept, so the text must outlive the setting; a null pointer switches it
// off.
void FileCallFault::failUnlinksOf(const char* part) {
    failingUnlinks = part;
}

bool FileCallFault::unlinkFails(const char* name) {
    return failingUnlinks && name && std::strstr(name, failingUnlinks);
}

} // namespace collatix::test

using collatix::test::FileCallFault;

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (FileCallFault::strikes() || FileCallFault::renameFails(from, to)) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (FileCallFault::strikes() || FileCallFault::renameFails(from, to)) {
        errno = EIO;
        return -1;
    }
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    // A refused exchange returns before strikes(), so it does not use up a number in the count.
    if (FileCallFault::exchangeRefused() && (flags & RENAME_EXCHANGE) != 0) {
        errno = EINVAL;
        return -1;
    }
    if (FileCallFault::strikes() || ((flags & RENAME_EXCHANGE) == 0 && FileCallFault::renameFails(from, to))) {
        errno = EIO;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlink(const char* name) {
    static const auto real = next<int (*)(const char*)>("unlink");
    if (FileCallFault::unlinkFails(name)) {
        errno = EIO;
        return -1;
    }
    return real(name);
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    if (FileCallFault::unlinkFails(name)) {
        errno = EIO;
        return -1;
    }
    return real(folder, name, flags);
}
