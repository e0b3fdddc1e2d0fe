#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace collatix::test {

struct FullDiskOutcome {
    QString reason;   // what the write returned
    QStringList left; // the folder's entries afterwards: "filler" alone when nothing stayed
    // The system's words for a full disk, and no "Unknown error".
    bool namesAFullDisk() const {
        return reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) &&
               !reason.contains(QStringLiteral("Unknown error"));
    }
};

// Runs write in a child process whose own mount namespace puts a small, nearly full
// file system at folder (nothing of it is seen outside the child); none where the
// system does not allow the mount.
inline std::optional<FullDiskOutcome> onAFullDisk(const QString& folder, const std::function<QString()>& write) {
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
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
    const QStringList lines = QString::fromUtf8(outcome).split(u'\n');
    if (lines.size() != 2)
        return std::nullopt;
    return FullDiskOutcome{lines[0], lines[1].split(u',', Qt::SkipEmptyParts)};
}

} // namespace collatix::test
