/*
 * Builds the outcome values and compares them by kind. Each factory starts from a default status
 * and fills only the fields its kind carries, so the others keep their empty defaults.
 */
#include "model/ActionStatus.h"

namespace collatix {

ActionStatus ActionStatus::succeeded(const QDateTime& date) {
    ActionStatus status;
    status.kind = Kind::Success;
    status.date = date;
    return status;
}

ActionStatus ActionStatus::succeededWithNote(const QDateTime& date, const QString& note) {
    ActionStatus status;
    status.kind = Kind::SuccessWithNote;
    status.date = date;
    status.note = note;
    return status;
}

ActionStatus ActionStatus::incomplete(const QDateTime& date, const QString& note) {
    // Borrows the date and note handling; the kind must be overwritten afterwards, or the result
    // would count as a full success.
    ActionStatus status = succeededWithNote(date, note);
    status.kind = Kind::Incomplete;
    return status;
}

ActionStatus ActionStatus::failed(const QString& message) {
    ActionStatus status;
    status.kind = Kind::Error;
    status.message = message;
    return status;
}

bool operator==(const ActionStatus& a, const ActionStatus& b) {
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case ActionStatus::Kind::Success:
        return a.date == b.date;
    case ActionStatus::Kind::SuccessWithNote:
    case ActionStatus::Kind::Incomplete:
        return a.date == b.date && a.note == b.note;
    case ActionStatus::Kind::Error:
        return a.message == b.message;
    case ActionStatus::Kind::NotExecuted:
        return true;
    }
    // Reached only by a value outside the enumerators, which equals nothing, not even itself.
    return false;
}

} // namespace collatix
