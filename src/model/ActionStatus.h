#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace collatix {

// The last outcome of one workflow, shown in its status line.
struct ActionStatus {
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString message MEMBER message)

public:
    // incomplete: a success that lacks part of its result (an archive without some of its
    // media), shown as a warning with its note.
    enum class Kind { success, successWithNote, error, notExecuted, incomplete };
    Q_ENUM(Kind)

    Kind kind = Kind::notExecuted;
    QDateTime date;  // success, successWithNote, incomplete
    QString note;    // successWithNote, incomplete
    QString message; // error

    static ActionStatus succeeded(const QDateTime& date);
    static ActionStatus succeededWithNote(const QDateTime& date, const QString& note);
    static ActionStatus incomplete(const QDateTime& date, const QString& note);
    static ActionStatus failed(const QString& message);
    static ActionStatus notExecuted() { return {}; }

    // Same case and equal payload; the fields a case does not carry take no part.
    friend bool operator==(const ActionStatus& a, const ActionStatus& b);
};

} // namespace collatix
