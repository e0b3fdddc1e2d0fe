#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

namespace collatix {

// One main video role of the loaded document. Identity is the id alone, so a card
// keeps its place in the views while its count or check mark changes.
struct VideoRole {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 clipCount MEMBER clipCount)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled)

public:
    QUuid id;
    QString name;
    qint64 clipCount = 0;
    bool isEnabled = true;

    friend bool operator==(const VideoRole& a, const VideoRole& b) { return a.id == b.id; }
};

inline size_t qHash(const VideoRole& role, size_t seed = 0) {
    return qHash(role.id, seed);
}

} // namespace collatix
