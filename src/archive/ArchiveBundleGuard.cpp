/*
 * Decides which bundle folder an archive run may write and keeps other runs and other projects out
 * of it. chooseBundle tells projects apart by a key read from a standing archive's document or
 * from a marker in a build still in progress, then locks the name and checks its owner again. The
 * lock lives in the run's asset registry, which the context carries, so a context without a
 * registry is not locked. markBuild works on the name chosen, and unmarkBuild follows once
 * Info.fcpxml is saved. recoverInterruptedRuns uses a throwaway context for each bundle it finds.
 */
#include "archive/ArchiveBundleGuard.h"

#include "model/AssetMedia.h"
#include "archive/BundleExchange.h"
#include "archive/ArchiveExportContext.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"
#include "platform/Error.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/FileTree.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFileInfo>
#include <memory>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

bool isRealFolderOrNothing(const QString& path, bool* exists) {
    struct stat info {};
    // lstat looks at the name itself, so a link to a folder does not pass for a folder. A failed
    // call of whatever cause counts as nothing there.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *exists = false;
        return true;
    }
    *exists = true;
    return S_ISDIR(info.st_mode);
}

// What tells projects apart: the first project's uid, else its name without the
// archive's suffix " (<timestamp>_archiv)". None for a document without a project.
std::optional<QString> projectKey(const pugi::xml_document& document) {
    pugi::xml_node project;
    try {
        project = document.select_node("//project").node();
    } catch (const pugi::xpath_exception&) {
        return std::nullopt;
    }
    if (!project)
        return std::nullopt;
    // An empty uid counts as none. The prefixes "uid:" and "name:" keep a uid from matching
    // another project's name by chance.
    if (const pugi::xml_attribute uid = project.attribute("uid"); uid && *uid.value())
        return QStringLiteral("uid:") + QString::fromUtf8(uid.value());
    // Anchored at the end, so just the last suffix goes: "Film (12345678_1234_archiv)" gives
    // "name:Film", the same key as the unarchived "Film".
    static const QRegularExpression suffix(QStringLiteral(" \\(\\d{8}_\\d{4}_archiv\\)$"));
    return QStringLiteral("name:") + QString::fromUtf8(project.attribute("name").value()).remove(suffix);
}

// Names in a build the project it is for, until its Info.fcpxml does.
const QString kBuilderFile = QStringLiteral(".collatix-project");

// The lock file stands beside the bundle, not in it, so it stays put when a new build takes the
// bundle's name.
QString lockPathOf(const QString& bundle) {
    const QFileInfo info(bundle);
    return QDir(info.path()).filePath(u'.' + info.fileName() + QStringLiteral(".lock"));
}

// The project a run builds the bundle's first archive for, as its build names it.
std::optional<QString> buildersProject(const QString& bundle) {
    const QString build = BundleExchange::buildPath(bundle);
    QFile marker(QDir(build).filePath(kBuilderFile));
    // Neither the build nor the marker may be a link. An empty marker gives an empty text, not
    // none: its builder's document has no project key.
    if (!QFileInfo(build).isSymLink() && !QFileInfo(marker.fileName()).isSymLink() &&
        QFileInfo(marker.fileName()).isFile() && marker.open(QIODevice::ReadOnly))
        return QString::fromUtf8(marker.read(4096));
    return std::nullopt;
}

// The project key of the archive standing at bundle; an empty text for a folder that
// holds no file at all (nothing anyone would lose), none for one that is no archive.
std::optional<QString> standingProjectKey(const QString& bundle) {
    // A link or a file at the name: the run's own guard refuses to write there.
    const QFileInfo item(bundle);
    if (item.isSymLink() || !item.isDir())
        return QString();
    const QString info = QDir(bundle).filePath(QStringLiteral("Info.fcpxml"));
    // An Info.fcpxml that cannot be loaded, or that names no project, gives none, so ownerOf
    // treats the folder as another's and leaves it alone.
    if (QFileInfo(info).isFile() && !QFileInfo(info).isSymLink()) {
        try {
            if (const XmlDocumentRef document = FCPXMLIO::load(info))
                return projectKey(*document);
        } catch (const Error&) {
        }
        return std::nullopt;
    }
    // Files at any depth count, hidden and special ones too; a tree of empty folders still counts
    // as empty.
    QDirIterator items(bundle, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    if (items.hasNext())
        return std::nullopt;
    return QString();
}

} // namespace

void ArchiveBundleGuard::chooseBundle(ArchiveExportContext& context) {
    // Dropped before the plain name is asked for, so an earlier choice does not become the base of
    // the numbering.
    context.fixedArchiveBundleURL.reset();
    const QString plain = context.archiveBundleURL();
    const std::optional<QString> own =
        context.xmlDocument ? projectKey(*context.xmlDocument) : std::nullopt;
    // For "archiv_x.fcpxmld" the stem is "archiv_x": nameFor(1) is the plain name, nameFor(3) is
    // "archiv_x_3.fcpxmld".
    const QString stem = plain.chopped(int(QStringLiteral(".fcpxmld").size()));
    const auto nameFor = [&](int n) {
        return n == 1 ? plain : stem + u'_' + QString::number(n) + QStringLiteral(".fcpxmld");
    };
    // The highest number in use, hidden folders of an interrupted run included: this
    // project's archive may stand behind a name that has become free.
    int highest = 1;
    const QString prefix = QFileInfo(stem).fileName() + u'_';
    for (QString name : QDir(QFileInfo(plain).path())
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Strips the leading dot and the last extension: ".archiv_x_4.fcpxmld.collatix-new"
        // becomes "archiv_x_4.fcpxmld".
        if (BundleExchange::isHiddenName(name))
            name = name.mid(1, name.lastIndexOf(u'.') - 1);
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".fcpxmld")))
            continue;
        bool number = false;
        // The 8 is the length of ".fcpxmld", so "archiv_x_4.fcpxmld" yields 4; text that is no
        // number is passed over.
        const int n = name.mid(prefix.size(), name.size() - prefix.size() - 8).toInt(&number);
        // The upper bound keeps a stray folder with a huge number from stretching the search loop
        // below.
        if (number && n > highest && n < 100000)
            highest = n;
    }
    // The name is fixed first because lock() derives the lock file from the context, and recover
    // runs only under that lock. If another run holds it, the Error leaves chooseBundle.
    const auto take = [&](const QString& candidate) {
        context.fixedArchiveBundleURL = candidate;
        lock(context);
        for (const QString& line : BundleExchange::recover(candidate))
            context.log(LogEntryType::warning, line);
    };
    // Whose a name is, decided without waiting for its lock: a standing archive's document
    // is whole (a writer builds apart), and a first archive still being built is its
    // builder's, whose build says for which project.
    enum class Owner { free, own, other };
    // An empty key (an empty folder, or a link or file at the name) counts as own; a standing item
    // whose key is none counts as other, even when this document has no key either.
    const auto ownerOf = [&](const QString& candidate) {
        if (FileTree::exists(candidate)) {
            const std::optional<QString> owner = standingProjectKey(candidate);
            return owner && (owner->isEmpty() || owner == own) ? Owner::own : Owner::other;
        }
        const QString lockFile = lockPathOf(candidate);
        // A lock this run already holds does not make the name someone else's.
        if ((context.bundledAssets && context.bundledAssets->holdsBundleLock(lockFile)) || !FileLock::isHeld(lockFile))
            return Owner::free;
        const std::optional<QString> builder = buildersProject(candidate);
        // Own here means that another run is building this same project's archive. The name is
        // still chosen, and take() then fails on the lock instead of starting a second, numbered
        // archive.
        return builder && *builder == own.value_or(QString()) ? Owner::own : Owner::other;
    };
    std::set<int> lost; // names another project took while this run locked them
    // Ownership is first judged without the lock, so a name can be lost before it is locked. Each
    // loss starts a new round without that name, four rounds at most.
    for (int round = 0; round < 4; ++round) {
        std::optional<int> firstFree;
        for (int n = 1; n <= highest + 1; ++n) {
            const QString candidate = nameFor(n);
            if (lost.count(n))
                continue;
            // Nothing at the name but a replaced archive beside it: the exchange stopped between
            // moving the old one away and putting the new one in.
            const bool interrupted =
                !FileTree::exists(candidate) && FileTree::exists(BundleExchange::replacedPath(candidate));
            // With a free name in hand, the rest of the search only looks for this project's own
            // archive, so names with nothing behind them are skipped.
            if (firstFree && !interrupted && !FileTree::exists(candidate) &&
                !FileTree::exists(BundleExchange::buildPath(candidate)))
                continue;
            // An exchange cut short is completed or undone under the name's lock first.
            if (interrupted && !FileLock::isHeld(lockPathOf(candidate)))
                take(candidate);
            const Owner owner = ownerOf(candidate);
            // An own archive beats a free name found earlier: with 1 free, 2 another's and 3 own,
            // 3 is chosen.
            if (owner == Owner::own) {
                firstFree = n;
                break;
            }
            if (owner == Owner::free && !firstFree)
                firstFree = n;
        }
        const int chosenNumber = firstFree.value_or(highest + 1);
        const QString chosen = nameFor(chosenNumber);
        // The loop may already have taken this name while recovering it; taking it again would be
        // needless.
        if (context.fixedArchiveBundleURL != chosen)
            take(chosen);
        // Under the lock: an archive finished there meanwhile may be another project's.
        if (ownerOf(chosen) == Owner::other) {
            lost.insert(chosenNumber);
            // Widens the next search: if highest was 3 and number 4 was lost, the next round looks
            // as far as 5.
            highest = std::max(highest, chosenNumber);
            continue;
        }
        if (chosen != plain)
            context.log(LogEntryType::warning, QStringLiteral("Archiv-Bundle ") + QFileInfo(plain).fileName() +
                                                   QStringLiteral(" gehört zu einem anderen Projekt → Archiv in ") +
                                                   QFileInfo(chosen).fileName());
        return;
    }
    throw Error(QStringLiteral("Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle: ") +
                context.archiveBundleURL() +
                QStringLiteral(". Bitte warte, bis er fertig ist, oder wähle einen anderen Zielordner."));
}

void ArchiveBundleGuard::markBuild(const ArchiveExportContext& context) {
    const QString build = BundleExchange::buildPath(context.archiveBundleURL());
    if (!QDir().mkpath(build))
        throw PlatformError(QStringLiteral("Ordner konnte nicht angelegt werden: ") + build,
                            QStringLiteral("QDir"), 0, {{PlatformError::filePathKey, build}});
    // A document without a key writes an empty marker, which matches the empty fallback ownerOf
    // compares with. The marker is read only while the builder's lock is held, so it need not
    // outlive a crash.
    const std::optional<QString> own =
        context.xmlDocument ? projectKey(*context.xmlDocument) : std::nullopt;
    if (const std::optional<QString> failure =
            AtomicFile::write(QDir(build).filePath(kBuilderFile), own.value_or(QString()).toUtf8(),
                              AtomicFile::Durability::temporary))
        throw Error(QStringLiteral("Datei konnte nicht geschrieben werden: ") + QDir(build).filePath(kBuilderFile) +
                    QStringLiteral(" (") + *failure + u')');
}

void ArchiveBundleGuard::unmarkBuild(const QString& build) {
    const QString marker = QDir(build).filePath(kBuilderFile);
    // A marker that is already gone is no failure. It must go before the build takes the bundle's
    // name, or it would end up in the finished archive.
    if (::unlink(QFile::encodeName(marker).constData()) != 0 && errno != ENOENT)
        throw Error(QStringLiteral("Datei konnte nicht entfernt werden: ") + marker + QStringLiteral(" (") +
                    Error::systemReason(errno) + u')');
}

QStringList ArchiveBundleGuard::recoverInterruptedRuns(const QString& outputFolder) {
    QStringList lines;
    // An empty path would make QDir search the current directory.
    if (outputFolder.isEmpty())
        return lines;
    // A set, because a bundle may have left both a new and an old hidden folder and is to be
    // handled once.
    std::set<QString> bundles;
    for (const QString& name :
         QDir(outputFolder).entryList({QStringLiteral(".archiv_*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!BundleExchange::isHiddenName(name))
            continue;
        // ".<bundle>.collatix-new" or ".<bundle>.collatix-old".
        bundles.insert(QDir(outputFolder).filePath(name.mid(1, name.lastIndexOf(u'.') - 1)));
    }
    for (const QString& bundle : bundles) {
        ArchiveExportContext context;
        context.outputDirectory = outputFolder;
        context.fixedArchiveBundleURL = bundle;
        // Without a registry lock() would return without locking. This one belongs to a single
        // pass of the loop, so the bundle's lock is not kept beyond it.
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        try {
            lock(context);
            lines << BundleExchange::recover(bundle);
        } catch (const Error&) {
            continue; // a running program's, or one to try again at the next run
        }
        // Only after recover: until then a hidden folder may be the sole whole copy of the
        // archive. A bundle whose lock was not obtained never gets here.
        const QStringList removed = BundleExchange::removeHidden(bundle);
        if (!removed.isEmpty())
            lines << QStringLiteral("Aufgeräumt: ") + QString::number(removed.size()) +
                         QStringLiteral(" unvollständige Datei(en) eines abgebrochenen Laufs entfernt: ") +
                         removed.join(QStringLiteral(", "));
    }
    return lines;
}

QString ArchiveBundleGuard::lockPath(const ArchiveExportContext& context) {
    return lockPathOf(context.archiveBundleURL());
}

void ArchiveBundleGuard::lock(const ArchiveExportContext& context) {
    if (!context.bundledAssets)
        return;
    const QString path = lockPath(context);
    // Makes repeated calls harmless: writeBundle locks again the name chooseBundle has already
    // locked.
    if (context.bundledAssets->holdsBundleLock(path))
        return;
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw PlatformError(QStringLiteral("Ordner konnte nicht angelegt werden: ") + folder,
                            QStringLiteral("QDir"), 0, {{PlatformError::filePathKey, folder}});
    // A kernel lock: it ends with the run's process, so what a crashed run or another
    // host left in the file never blocks a later run.
    std::unique_ptr<FileLock> lock;
    try {
        lock = FileLock::tryLock(path);
    } catch (const Error& error) {
        throw Error(QStringLiteral("Sperrdatei für das Archiv-Bundle konnte nicht angelegt werden: ") + path +
                    QStringLiteral(" (") + error.description() + u')');
    }
    // No lock and no Error from tryLock means that another holder has it; the run fails at once
    // instead of waiting.
    if (!lock)
        throw Error(QStringLiteral("Ein anderer Lauf schreibt gerade in dieses Archiv-Bundle: ") +
                    context.archiveBundleURL() +
                    QStringLiteral(". Bitte warte, bis er fertig ist, oder wähle einen anderen Zielordner."));
    // The registry takes ownership; left in the local pointer, the lock would end with this call.
    context.bundledAssets->keepBundleLock(path, std::move(lock));
}

// A link at either name would send the run's files to a folder outside the archive. A missing
// folder is fine, as the writer makes it.
void ArchiveBundleGuard::requireRealFolders(const QString& bundle) {
    bool exists = false;
    if (!isRealFolderOrNothing(bundle, &exists))
        throw Error(QStringLiteral("Archiv-Bundle ist kein echter Ordner (Verknüpfung oder Datei), "
                                   "es wird nichts hineingeschrieben: ") +
                    bundle);
    if (!exists)
        return;
    const QString media = QDir(bundle).filePath(QStringLiteral("Media"));
    if (!isRealFolderOrNothing(media, &exists))
        throw Error(QStringLiteral("Media-Ordner des Archiv-Bundles ist kein echter Ordner (Verknüpfung oder "
                                   "Datei), es wird nichts hineingeschrieben: ") +
                    media);
}

// Takes the raw bytes of a path, so a name that does not survive decoding to text can still be
// looked up.
std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identity(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    // Inode numbers are unique only within one device, so both are compared. Two hard links to one
    // file give the same identity.
    return Identity{info.st_dev, info.st_ino};
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identity(const QString& path) {
    return identity(QFile::encodeName(path));
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identityOfName(const QByteArray& path) {
    struct stat info {};
    // A link that leads nowhere has an identity here, while identity() gives none for it.
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

std::optional<ArchiveBundleGuard::Identity> ArchiveBundleGuard::identityOfName(const QString& path) {
    return identityOfName(QFile::encodeName(path));
}

} // namespace collatix
