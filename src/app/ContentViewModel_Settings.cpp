// The settings sheet's operations on the effect assignments.

#include "app/ContentViewModel.h"

#include <QVariantMap>
#include <algorithm>

namespace collatix {

namespace {

// Unicode scalar values after canonical composition: capitals before small letters,
// and a character beyond the Basic Multilingual Plane after every one inside it
// (UTF-16 order would put it among U+D800..U+DFFF).
bool codePointLess(const QString& a, const QString& b) {
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

std::optional<RoleEffectMapping> ContentViewModel::loadStoredEffectMappings(bool atStart) {
    RoleEffectMappingLoad stored = RoleEffectMapping::loadKeepingAside();
    if (!stored.problem)
        return std::move(stored.mapping);
    // A save says only what changed since the start (a file put aside); a folder in the
    // file's place shows as the save's error.
    if (!atStart && !stored.keptAside)
        return std::nullopt;
    QString line = QStringLiteral("⚠️ Gespeicherte Effektzuordnungen nicht lesbar, es gelten keine: ") +
                   *stored.problem;
    if (stored.keptAside)
        line += QStringLiteral(" – beiseitegelegt als ") + *stored.keptAside;
    else if (!stored.keepAsideFailure.isEmpty())
        line += QStringLiteral(" – konnte nicht beiseitegelegt werden: ") + stored.keepAsideFailure;
    addLog(LogEntryType::warning, line);
    return std::nullopt;
}

void ContentViewModel::deleteAllAssignments() {
    // The run reads the assignments it started with.
    if (isProcessing())
        return;
    setRoleEffectMappings({});
    // Under the file's lock, so it never lands in the middle of another program's save;
    // a failure says so, and the assignments would return at the next start.
    m_assignmentStore->clearedAll();
    m_assignmentStore->save();
    addLog(LogEntryType::info, QStringLiteral("Alle Effektzuordnungen gelöscht"));
}

QVariantList ContentViewModel::savedAssignmentsForView() const {
    std::vector<const std::pair<const QString, EffectReference>*> rows;
    rows.reserve(m_roleEffectMappings.size());
    for (const auto& row : m_roleEffectMappings)
        rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto* a, const auto* b) { return codePointLess(a->first, b->first); });
    QVariantList list;
    list.reserve(qsizetype(rows.size()));
    for (const auto* row : rows)
        list << QVariantMap{{QStringLiteral("role"), row->first},
                            {QStringLiteral("effect"), row->second.name}};
    return list;
}

} // namespace collatix
