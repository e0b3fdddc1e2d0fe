#include "model/LogEntry.h"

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

LogEntry LogEntry::make(LogEntryType type, const QString& message) {
    return LogEntry{QUuid::createUuid(), QDateTime::currentDateTime(), message, type};
}

} // namespace collatix
