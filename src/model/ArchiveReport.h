#pragma once

#include <QDateTime>
#include <QObject>

namespace collatix {

// The sizes measured after an archive run: source media against the bundle's Media.
struct ArchiveReport {
    Q_GADGET
    Q_PROPERTY(QDateTime timestamp MEMBER timestamp)
    Q_PROPERTY(qint64 originalSize MEMBER originalSize)
    Q_PROPERTY(qint64 archiveSize MEMBER archiveSize)

public:
    QDateTime timestamp; // when measuring began
    qint64 originalSize = 0;
    qint64 archiveSize = 0;
};

} // namespace collatix
