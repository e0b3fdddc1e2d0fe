/*
 * Keeps the effect shown for each role in m_mappings and reconciles it with the stored copy that
 * m_store holds. An edit through assign or remove changes the map, marks the role in the store,
 * emits changed and then saves. In the other direction, storedChanged leads to adoptStored, which
 * takes over only what differs from the previous stored copy. set, assign, remove, deleteAll and
 * adoptStored do nothing while m_locked() returns true.
 */
#include "app/EffectAssignments.h"

#include "app/Diagnostics.h"
#include "export/EffectPresetParser.h"
#include "model/MediaPath.h"
#include "model/Text.h"
#include "platform/Error.h"

#include <algorithm>
#include <set>

namespace collatix {

EffectAssignments::EffectAssignments(Logger log, std::function<bool()> locked, Roles roles, QObject* parent)
    : QObject(parent), m_log(std::move(log)), m_locked(std::move(locked)), m_roles(std::move(roles)) {
    // The store gets callbacks instead of copies, so each call sees the file and m_mappings as
    // they are at that moment.
    m_store = new AssignmentStore([this] { return loadStored(false); }, [this] { return m_mappings; }, this);
    // Runs before the connections below, so a signal sent during this first fill does not reach
    // adoptStored. m_mappings stays empty here; applyStored brings the file's effects in.
    m_store->setStored(loadStored(true).value_or(RoleEffectMapping()));
    connect(m_store, &AssignmentStore::saveFailed, this, &EffectAssignments::saveFailed);
    connect(m_store, &AssignmentStore::storedChanged, this, &EffectAssignments::adoptStored);
}

void EffectAssignments::set(AssignmentStore::Assignments mappings) {
    // An equal map emits nothing. No role is marked in the store here, and nothing is saved.
    if (m_locked() || m_mappings == mappings)
        return;
    m_mappings = std::move(mappings);
    emit changed();
}

std::optional<RoleEffectMapping> EffectAssignments::loadStored(bool atStart) {
    RoleEffectMappingLoad stored = RoleEffectMapping::loadKeepingAside();
    if (!stored.problem)
        return std::move(stored.mapping);
    // A save says only what changed since the start (a file put aside); a folder in the
    // file's place shows as the save's error.
    if (!atStart && !stored.keptAside)
        return std::nullopt;
    QString line = QStringLiteral("⚠️ Gespeicherte Effektzuordnungen nicht lesbar, es gelten keine: ") +
                   *stored.problem;
    // With neither a put-aside name nor a failure text, the line ends after the problem itself.
    if (stored.keptAside)
        line += QStringLiteral(" – beiseitegelegt als ") + *stored.keptAside;
    else if (!stored.keepAsideFailure.isEmpty())
        line += QStringLiteral(" – konnte nicht beiseitegelegt werden: ") + stored.keepAsideFailure;
    m_log(LogEntryType::warning, line);
    return std::nullopt;
}

AssignmentStore::Assignments EffectAssignments::ticked() const {
    // A cleared check mark keeps its role out of the run, as the card shows it.
    AssignmentStore::Assignments ticked;
    for (const VideoRole& role : m_roles()) {
        if (!role.isEnabled)
            continue;
        // A role without an effect gets no entry, so the result can be empty even when roles are
        // ticked.
        if (const auto effect = m_mappings.find(role.name); effect != m_mappings.end())
            ticked.insert(*effect);
    }
    return ticked;
}

void EffectAssignments::applyStored() {
    bool assigned = false;
    for (const VideoRole& role : m_roles()) {
        // The local variable hides the method of the same name from its own initializer on, hence
        // this->.
        const auto stored = this->stored().mappings.find(role.name);
        if (stored == this->stored().mappings.end())
            continue;
        // Overwrites what the window showed for the role; roles without a stored effect keep
        // theirs. The store is not told, since the value comes from its own copy.
        m_mappings[role.name] = stored->second;
        assigned = true;
        m_log(LogEntryType::info,
              QStringLiteral("  ↳ Auto-Effekt: ") + role.name + QStringLiteral(" → ") + stored->second.name);
        // Still applied: the effect may live on the editing machine, not on this one.
        if (const std::optional<QString>& src = stored->second.src; src && !MediaPath::localFile(*src, QString()))
            m_log(LogEntryType::warning,
                  QStringLiteral("  ⚠️ Effektdatei fehlt auf diesem Rechner: ") + MediaPath::path(*src));
    }
    if (assigned)
        emit changed();
}

void EffectAssignments::assign(const QString& roleName, const QUrl& effectFile) {
    if (m_locked())
        return;
    EffectReference effect;
    try {
        effect = EffectPresetParser::parse(effectFile.isLocalFile() ? effectFile.toLocalFile()
                                                                    : effectFile.toString());
    } catch (const Error& error) {
        const QString line = QStringLiteral("Effekt konnte nicht gelesen werden: ") + error.description();
        m_log(LogEntryType::error, line);
        emit effectNotRead(roleName, line);
        return;
    }
    m_mappings[roleName] = effect;
    // Marked before save(), which writes the roles marked as changed; until then isPending keeps
    // adoptStored from overwriting the new effect.
    m_store->changed(roleName);
    emit changed();
    m_log(LogEntryType::success, QStringLiteral("Effekt zugewiesen: ") + roleName + QStringLiteral(" → ") + effect.name);
    save();
}

void EffectAssignments::remove(const QString& roleName) {
    if (m_locked())
        return;
    if (m_mappings.erase(roleName))
        emit changed();
    // Marked even when the map had no entry, because the stored copy may still hold an effect for
    // this role that the window never took over.
    m_store->changed(roleName);
    m_log(LogEntryType::info, QStringLiteral("Effekt entfernt von: ") + roleName);
    save();
}

void EffectAssignments::deleteAll() {
    // The run reads the assignments it started with.
    if (m_locked())
        return;
    set({});
    // Under the file's lock, so it never lands in the middle of another program's save;
    // a failure says so, and the assignments would return at the next start.
    m_store->clearedAll();
    // set has its own lock check, but without the one at the top a locked call would still get
    // here and empty the stored assignments.
    m_store->save();
    m_log(LogEntryType::info, QStringLiteral("Alle Effektzuordnungen gelöscht"));
}

void EffectAssignments::saveFailed(const QString& description) {
    Diagnostics::print(QStringLiteral("❌ Failed to save role effect mappings: ") + description);
    m_log(LogEntryType::error, QStringLiteral("Effektzuordnungen konnten nicht gespeichert werden: ") + description);
}

void EffectAssignments::adoptStored(const RoleEffectMapping& before) {
    // A run keeps the assignments it started with; the file is read again at its end.
    if (m_locked())
        return;
    std::set<QString> shown;
    for (const VideoRole& role : m_roles())
        shown.insert(role.name);
    // Roles outside the document count too if they have an entry here, so that their removal from
    // the file also reaches the map. A stored role that is in neither group is ignored.
    for (const auto& [role, effect] : m_mappings)
        shown.insert(role);
    bool changed = false;
    for (const QString& role : shown) {
        // A three-way comparison: if the file went from A to B, the window takes B; if the file
        // still says A while the window shows C, C stays. An absent effect compares as a value of
        // its own, so additions and removals count as changes.
        const std::optional<EffectReference> now = stored().effect(role);
        if (now == before.effect(role) || m_store->isPending(role))
            continue;
        if (now)
            m_mappings.insert_or_assign(role, *now);
        else
            m_mappings.erase(role);
        changed = true;
    }
    if (changed)
        emit this->changed();
}

QVariantMap EffectAssignments::forView() const {
    QVariantMap map;
    for (const auto& [role, effect] : m_mappings) {
        QVariantMap value{{QStringLiteral("name"), effect.name},
                          {QStringLiteral("uid"), effect.uid},
                          {QStringLiteral("sourceType"), EffectReference::rawValue(effect.sourceType)}};
        // Without a source the key is left out, so QML reads undefined rather than an empty
        // string.
        if (effect.src)
            value.insert(QStringLiteral("src"), *effect.src);
        map.insert(role, value);
    }
    return map;
}

QVariantList EffectAssignments::rowsForView() const {
    // Pointers spare copying the effects; they stay valid because the map is not changed before
    // the list is built.
    std::vector<const std::pair<const QString, EffectReference>*> rows;
    rows.reserve(m_mappings.size());
    for (const auto& row : m_mappings)
        rows.push_back(&row);
    // QString's own order compares UTF-16 units and would put U+1F600 (first unit D83D) before
    // U+FF5E; by code point U+FF5E comes first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto* a, const auto* b) { return Text::codePointLess(a->first, b->first); });
    QVariantList list;
    list.reserve(qsizetype(rows.size()));
    for (const auto* row : rows)
        list << QVariantMap{{QStringLiteral("role"), row->first}, {QStringLiteral("effect"), row->second.name}};
    return list;
}

} // namespace collatix
