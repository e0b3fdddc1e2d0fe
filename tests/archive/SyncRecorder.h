#pragma once

#include <QStringList>

namespace collatix::test {

// Every fsync and fdatasync of the archive test program passes through here (the
// program defines both, ahead of the C library) and is recorded with the path of the
// file it synced, then handed on to the system.
struct SyncRecorder {
    static void clear();
    static QStringList paths();
};

} // namespace collatix::test
