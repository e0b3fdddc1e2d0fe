#include "model/LogEntry.h"

#include <QRandomGenerator>

namespace collatix {

QString rawValue(LogEntryType type) {
    switch (type) {
    case LogEntryType::info:
        return QStringLiteral("\u2139\uFE0F");
    case LogEntryType::success:
        return QStringLiteral("\u2705");
    case LogEntryType::warning:
        return QStringLiteral("\u26A0\uFE0F");
    case LogEntryType::error:
        return QStringLiteral("\u274C");
    case LogEntryType::progress:
        return QStringLiteral("\u23F3");
    }
    return {};
}

QString tintColorName(LogEntryType type) {
    switch (type) {
    case LogEntryType::info:
        return QStringLiteral("blue");
    case LogEntryType::success:
        return QStringLiteral("green");
    case LogEntryType::warning:
        return QStringLiteral("orange");
    case LogEntryType::error:
        return QStringLiteral("red");
    case LogEntryType::progress:
        return QStringLiteral("gray");
    }
    return {};
}

namespace {

// A random (version 4) UUID as QUuid::createUuid makes it, drawn from the securely seeded
// generator instead of the system source: the hardware source is slow, and a log line
// needs no key material.
QUuid randomUuid() {
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    QUuid id(words[0], quint16(words[1] >> 16), quint16(words[1]), uchar(words[2] >> 24),
             uchar(words[2] >> 16), uchar(words[2] >> 8), uchar(words[2]), uchar(words[3] >> 24),
             uchar(words[3] >> 16), uchar(words[3] >> 8), uchar(words[3]));
    id.data4[0] = (id.data4[0] & 0x3F) | 0x80; // DCE variant
    id.data3 = (id.data3 & 0x0FFF) | 0x4000;   // random version
    return id;
}

} // namespace

LogEntry LogEntry::make(LogEntryType type, const QString& message) {
    // The moment in UTC: a local-time reading would consult the time-zone file for every
    // line. Views and the copied log show it in local time.
    return LogEntry{randomUuid(), QDateTime::currentDateTimeUtc(), message, type};
}

} // namespace collatix
