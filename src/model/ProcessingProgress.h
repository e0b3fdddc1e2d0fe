#pragma once

#include <QObject>
#include <QString>

namespace collatix {

// The running phase's progress: item current of total, and the phase's label.
struct ProcessingProgress {
    Q_GADGET
    Q_PROPERTY(qint64 current MEMBER current)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(QString taskName MEMBER taskName)

public:
    qint64 current = 0;
    qint64 total = 0;
    QString taskName;

    friend bool operator==(const ProcessingProgress&, const ProcessingProgress&) = default;
};

} // namespace collatix
