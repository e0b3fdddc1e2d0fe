#include "export/RoleEffectMapping.h"

#include "platform/Error.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>

namespace collatix {

namespace {

std::optional<QString>& applicationSupportOverride() {
    static std::optional<QString> folder;
    return folder;
}

} // namespace

void RoleEffectMapping::setEffect(const EffectReference& effect, const QString& role) {
    mappings.insert_or_assign(role, effect);
}

std::optional<EffectReference> RoleEffectMapping::effect(const QString& role) const {
    const auto found = mappings.find(role);
    if (found == mappings.end())
        return std::nullopt;
    return found->second;
}

void RoleEffectMapping::removeEffect(const QString& role) {
    mappings.erase(role);
}

QByteArray RoleEffectMapping::toJson() const {
    QJsonObject roles;
    for (const auto& [role, effect] : mappings)
        roles.insert(role, effect.toJson());
    QJsonObject top;
    top.insert(QStringLiteral("mappings"), roles);
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

RoleEffectMapping RoleEffectMapping::fromJson(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(
            QStringLiteral("role_effects.json ist kein gültiges JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        throw Error(QStringLiteral("role_effects.json enthält kein Objekt"));
    const QJsonValue roles = document.object().value(QLatin1String("mappings"));
    if (!roles.isObject())
        throw Error(QStringLiteral("role_effects.json ohne \"mappings\""));
    RoleEffectMapping mapping;
    const QJsonObject object = roles.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject())
            throw Error(QStringLiteral("Effekt der Rolle %1 ist kein Objekt").arg(it.key()));
        mapping.mappings.insert_or_assign(it.key(), EffectReference::fromJson(it.value().toObject()));
    }
    return mapping;
}

void RoleEffectMapping::setApplicationSupportOverride(std::optional<QString> folder) {
    applicationSupportOverride() = std::move(folder);
}

QString RoleEffectMapping::storageURL() {
    const QString base = applicationSupportOverride().value_or(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // Without a base the path would land at the file system's root.
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(QStringLiteral("FCP Collatix"));
    // A folder that cannot be made shows as a failed read or write later.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("role_effects.json"));
}

namespace {

// The file's content, or an Error saying why it cannot be used; none when it is missing.
std::optional<RoleEffectMapping> readStored(const QString& path) {
    QByteArray bytes;
    try {
        bytes = InputFile::readAll(path, InputFile::kSmallFileLimit);
    } catch (const InputFile::ReadError& error) {
        if (error.reason() == InputFile::ReadError::Reason::missing)
            return std::nullopt;
        throw;
    }
    return RoleEffectMapping::fromJson(bytes);
}

} // namespace

RoleEffectMapping RoleEffectMapping::load() {
    const QString path = storageURL();
    if (path.isEmpty())
        return {};
    try {
        return readStored(path).value_or(RoleEffectMapping());
    } catch (const Error&) {
        // A damaged file counts as no assignments; it stays until the next save.
        return {};
    }
}

RoleEffectMappingLoad RoleEffectMapping::loadKeepingAside() {
    RoleEffectMappingLoad outcome;
    const QString path = storageURL();
    if (path.isEmpty())
        return outcome;
    try {
        outcome.mapping = readStored(path).value_or(RoleEffectMapping());
        return outcome;
    } catch (const Error& error) {
        outcome.problem = error.description();
    }
    // A folder is never overwritten by a save (which then fails): it stays.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return outcome;
    // The name itself is moved (a link, not its target), so the next save writes a
    // fresh file and the old content waits for the user.
    const QString aside = InputFile::asideName(path);
    QFile file(path);
    if (file.rename(aside))
        outcome.keptAside = aside;
    else
        outcome.keepAsideFailure = file.errorString();
    return outcome;
}

std::optional<RoleEffectMapping> RoleEffectMapping::read() {
    const QString path = storageURL();
    if (path.isEmpty())
        return RoleEffectMapping();
    try {
        return readStored(path).value_or(RoleEffectMapping());
    } catch (const Error&) {
        return std::nullopt;
    }
}

RoleEffectMapping RoleEffectMapping::merged(const RoleEffectMapping& stored, const std::set<QString>& changedRoles,
                                            const std::map<QString, EffectReference>& assignments) {
    RoleEffectMapping result = stored;
    for (const QString& role : changedRoles) {
        if (const auto assigned = assignments.find(role); assigned != assignments.end())
            result.mappings.insert_or_assign(role, assigned->second);
        else
            result.mappings.erase(role);
    }
    return result;
}

namespace {

QString lockPath() {
    const QFileInfo file(RoleEffectMapping::storageURL());
    return file.dir().filePath(u'.' + file.fileName() + QStringLiteral(".lock"));
}

} // namespace

std::unique_ptr<FileLock> RoleEffectMapping::tryLockStorage() {
    if (storageURL().isEmpty())
        throw Error(QStringLiteral("Kein Ordner für Programmdaten gefunden"));
    const QString path = lockPath();
    try {
        return FileLock::tryLock(path);
    } catch (const Error& error) {
        throw Error(QStringLiteral("Sperrdatei konnte nicht angelegt werden: %1 (%2)").arg(path, error.description()));
    }
}

QString RoleEffectMapping::storageBusy() {
    return QStringLiteral("Ein anderer Prozess schreibt gerade role_effects.json (Sperrdatei %1)").arg(lockPath());
}

void RoleEffectMapping::save(const RoleEffectMapping& mapping) {
    const QByteArray bytes = mapping.toJson();
    const QString path = storageURL();
    if (path.isEmpty())
        throw Error(QStringLiteral("Kein Ordner für Programmdaten gefunden"));
    // The next start would refuse a larger file and with it every assignment.
    if (bytes.size() > InputFile::kSmallFileLimit)
        throw Error(QStringLiteral("role_effects.json würde zu groß (%1 Bytes, %2 lädt das Programm nicht); "
                                   "die Datei bleibt, wie sie ist")
                        .arg(QString::number(bytes.size()), InputFile::limitText(InputFile::kSmallFileLimit)));
    // Written beside and renamed over the old file: a crash or a full disk never
    // leaves a truncated file that the next start would read as no assignments.
    if (const std::optional<QString> failure = AtomicFile::write(path, bytes))
        throw Error(QStringLiteral("Datei konnte nicht geschrieben werden: %1 (%2)").arg(path, *failure));
}

} // namespace collatix
