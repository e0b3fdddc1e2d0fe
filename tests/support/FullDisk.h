#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace collatix::test {

// Runs write in a child process whose own mount namespace puts a small, nearly full
// file system at folder (nothing of it is seen outside the child). Returns what write
// returned, a line feed and the folder's entries then ("filler" alone when nothing
// stayed); "<no mount>" where the system does not allow the mount.
inline QString onAFullDisk(const QString& folder, const std::function<QString()>& write) {
    int out[2];
    if (::pipe(out) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        QByteArray outcome = "<no mount>";
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") == 0) {
            // Fill it up to the last block.
            QFile filler(folder + "/filler");
            if (filler.open(QIODevice::WriteOnly)) {
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
                filler.close();
            }
            // A little room, so the write begins and the disk fills up within it.
            filler.resize(filler.size() - 4096);
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            outcome = write().toUtf8() + '\n' + entries.join(',').toUtf8();
        }
        [[maybe_unused]] const ssize_t written = ::write(out[1], outcome.constData(), size_t(outcome.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray outcome;
    char buffer[4096];
    pollfd wait{out[0], POLLIN, 0};
    while (::poll(&wait, 1, 30000) > 0) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        outcome.append(buffer, got);
    }
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(outcome);
}

} // namespace collatix::test
