/*
 * Replaces fsync and fdatasync in the test program, notes the path behind the descriptor and then
 * either fails on FileCallFault's order or calls the real function. The list is shared by all
 * threads, so a mutex guards it.
 */
#include "SyncRecorder.h"

#include "FileCallFault.h"

#include <QFile>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

QStringList& recorded() {
    static QStringList paths;
    return paths;
}

// The kernel's link in /proc names the open file's path. Recording comes before the fault check in
// both callers, so a sync that is made to fail is listed too; a descriptor without a readable link
// is left out.
void record(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return;
    const std::lock_guard guard(lock());
    recorded() << QFile::decodeName(QByteArray(target, n));
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    record(fd);
    if (collatix::test::FileCallFault::strikes()) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    record(fd);
    if (collatix::test::FileCallFault::strikes()) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace collatix::test {

void SyncRecorder::clear() {
    const std::lock_guard guard(lock());
    recorded().clear();
}

QStringList SyncRecorder::paths() {
    const std::lock_guard guard(lock());
    return recorded();
}

} // namespace collatix::test
