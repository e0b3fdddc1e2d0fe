#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace collatix {

// The kinds of outcome, in a namespace of their own so that QML knows them by a
// capitalised name (ActionStatus.Success) while the value type keeps its small one.
namespace ActionStatusKinds {
Q_NAMESPACE
// Incomplete: a success that lacks part of its result (an archive without some of its
// media), shown as a warning with its note. Capitalised, as QML reads only such keys.
enum class Kind { Success, SuccessWithNote, Error, NotExecuted, Incomplete };
Q_ENUM_NS(Kind)
} // namespace ActionStatusKinds

// The last outcome of one workflow, shown in its status line.
struct ActionStatus {
    Q_GADGET
    Q_PROPERTY(collatix::ActionStatusKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString message MEMBER message)

public:
    using Kind = ActionStatusKinds::Kind;

    Kind kind = Kind::NotExecuted;
    QDateTime date;  // Success, SuccessWithNote, Incomplete
    QString note;    // SuccessWithNote, Incomplete
    QString message; // Error

    static ActionStatus succeeded(const QDateTime& date);
    static ActionStatus succeededWithNote(const QDateTime& date, const QString& note);
    static ActionStatus incomplete(const QDateTime& date, const QString& note);
    static ActionStatus failed(const QString& message);
    static ActionStatus notExecuted() { return {}; }

    // Same case and equal payload; the fields a case does not carry take no part.
    friend bool operator==(const ActionStatus& a, const ActionStatus& b);
};

} // namespace collatix
