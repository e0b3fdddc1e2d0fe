/*
 * Puts whole, uncut source files into the Media folder of the bundle being built and points the
 * document's assets at them. copyBypassAssets serves the assets that are not cut and decides each
 * with decideCopy; fallbackCopy serves a single trim plan. Both prefer a file already in place,
 * then the standing archive's equal copy, and run cp only when neither will do. What cp makes
 * stays pending under a temporary name, so its file is looked up through
 * bundledAssets->currentPath. Names marked as placed let later assets share a file without
 * comparing it again.
 */
#include "archive/MediaCopier.h"

#include "archive/StandingArchive.h"
#include "model/AssetMedia.h"
#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveExportContext.h"
#include "archive/BundleExchange.h"
#include "archive/MediaNameAllocator.h"
#include "archive/PendingMediaFile.h"
#include "archive/UsedRangeAnalysis.h"
#include "model/MediaPath.h"
#include "model/Text.h"
#include "platform/AtomicFile.h"
#include "platform/CopyCommand.h"
#include "platform/FileTree.h"
#include "platform/Language.h"
#include "platform/PlatformError.h"
#include "platform/ProcessRunner.h"
#include "platform/RunInterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>
#include <cerrno>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace collatix {

namespace {

bool isUsableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// stat follows links, so a link to a regular file is accepted. A path with a NUL character is
// refused because the C call would stop there and examine a different path.
bool isLocalRegularFile(const QString& path) {
    struct stat info {};
    return path.startsWith(u'/') && !path.contains(QChar(0)) &&
           ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

Error unavailableSource(const QString& path) {
    return Error(QStringLiteral("Quelle ist keine lokale, reguläre Datei: ") + path);
}

void logAll(const ArchiveExportContext& context, const LogLines& lines) {
    for (const LogLine& line : lines)
        context.log(line.type, line.message);
}

// The fallback copy must be a real file with content: a link or an empty file in the
// bundle would stand for media that is not there.
void validateFallbackTarget(const QString& file, const QString& target) {
    struct stat info {};
    // lstat looks at the entry itself, so a link is caught below rather than followed. file is
    // where the copy lies now, perhaps under a temporary name; the error names target, the path
    // the user knows.
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0) {
        // Saved at once, because building the message could overwrite errno.
        const int code = errno;
        throw PlatformError(Error::systemReason(code) + QStringLiteral(": ") + target,
                            QStringLiteral("NSPOSIXErrorDomain"), code,
                            {{PlatformError::filePathKey, target}});
    }
    if (!S_ISREG(info.st_mode))
        throw PlatformError(QStringLiteral("Ziel ist kein reguläres File (Symlink oder anderer Typ)"),
                            QStringLiteral("FallbackValidation"), 1);
    if (info.st_size <= 0)
        throw PlatformError(QStringLiteral("Ziel-Datei hat Größe 0"), QStringLiteral("FallbackValidation"),
                            2);
}

// Returns the first asset with this id, compared as UTF-8 bytes. No document and no match both
// give an empty node, which tests false.
pugi::xml_node assetNamed(const ArchiveExportContext& context, const QString& assetID) {
    if (!context.xmlDocument)
        return {};
    const pugi::xml_node resources = AssetMedia::resources(context.xmlDocument->document_element());
    const QByteArray id = assetID.toUtf8();
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset"))
        if (id == asset.attribute("id").value())
            return asset;
    return {};
}

} // namespace

QString MediaCopier::describeFailure(const std::exception& failure) {
    const auto* error = dynamic_cast<const Error*>(&failure);
    return error ? error->description() : QString::fromLocal8Bit(failure.what());
}

// Appends the last non-blank line of the process's error output, where tools usually name the
// cause: "ffmpeg failed with status 1" becomes "ffmpeg failed with status 1: No space left on
// device". Errors without such output keep their plain description.
QString MediaCopier::failureWithReason(const std::exception& failure) {
    QString text = describeFailure(failure);
    const auto* platform = dynamic_cast<const PlatformError*>(&failure);
    if (!platform)
        return text;
    const std::optional<QString> output = platform->userInfoText(PlatformError::stderrKey);
    if (!output)
        return text;
    const QStringList lines = output->split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (const QString line = lines[i].trimmed(); !line.isEmpty())
            return text + QStringLiteral(": ") + line;
    return text;
}

// Files are written here, in the build folder derived from the bundle's path.
QString MediaCopier::mediaFolder(const ArchiveExportContext& context) {
    return QDir(BundleExchange::buildPath(context.archiveBundleURL())).filePath(QStringLiteral("Media"));
}

// The Media folder of the archive at its final path. This class only reads from it, by comparing,
// linking or copying out.
QString MediaCopier::standingMediaFolder(const ArchiveExportContext& context) {
    return QDir(context.archiveBundleURL()).filePath(QStringLiteral("Media"));
}

// Returns true only when the target now holds the standing archive's copy and that copy equals the
// source. On false the callers go on to copy from the source itself.
bool MediaCopier::takeOverStandingCopy(const QString& name, const QString& source) const {
    const ArchiveExportContext& context = m_context;
    const QString standing = QDir(standingMediaFolder(context)).filePath(name);
    if (!holdsCopyOf(standing, source))
        return false;
    const QString target = QDir(mediaFolder(context)).filePath(name);
    // link refuses a name that exists, so whatever file or link stands there is removed first. If
    // nothing is there, unlink fails and that is ignored.
    const QByteArray to = QFile::encodeName(target);
    ::unlink(to.constData());
    // The new name shares its data with the standing archive's file. Writing into either in place
    // would change both, so a file in Media must be replaced, never edited.
    if (::link(QFile::encodeName(standing).constData(), to.constData()) == 0)
        return true;
    // A file system without hard links (exFAT): a plain copy, made like every other.
    try {
        // If the plain copy fails, its partial file is removed below so that it cannot be found
        // later as a file of this name.
        FileTree::copy(standing, target);
    } catch (const Error&) {
        ::unlink(to.constData());
        return false;
    }
    return true;
}

void MediaCopier::createProjectFolder() const {
    const ArchiveExportContext& context = m_context;
    // A link or a file at the bundle's or Media's name would take the run's files elsewhere.
    ArchiveBundleGuard::requireRealFolders(context.archiveBundleURL());
    ArchiveBundleGuard::requireRealFolders(BundleExchange::buildPath(context.archiveBundleURL()));
    const QString media = mediaFolder(context);
    // The guards above run on every call, even when the folder is already there. mkpath below also
    // creates missing parents, the build folder included.
    if (QFileInfo::exists(media))
        return;
    if (!QDir().mkpath(media))
        throw PlatformError(QStringLiteral("Ordner konnte nicht angelegt werden: ") + media,
                            QStringLiteral("QDir"), 0, {{PlatformError::filePathKey, media}});
    context.log(LogEntryType::info, QStringLiteral("Projektordner angelegt: ") + QFileInfo(media).fileName());
}

// source and target are read again after the await, so the caller's strings must live until the
// task has finished. Every failure is thrown, and the target's own name is not touched on any path
// through here.
QCoro::Task<> MediaCopier::copyWithCp(const QString& source, const QString& target) {
    const ArchiveExportContext& context = m_context;
    // A target named "", "." or ".." would be the Media folder or its parent, not a file in it.
    const QString targetName = QFileInfo(target).fileName();
    if (!isUsableName(targetName))
        throw Error(QStringLiteral("Kopie abgelehnt: ungültiger Zielname \"") + targetName +
                    QStringLiteral("\" für ") + target);
    // cp would put the file inside a folder, under a path nobody registers.
    if (QFileInfo(target).isDir())
        throw Error(QStringLiteral("Kopie abgelehnt: Ziel ist ein Ordner: ") + target);
    // cp would wait for ever on a FIFO or a device.
    if (!isLocalRegularFile(source))
        throw unavailableSource(source);

    // cp fills a fresh temporary file, which takes the target's name (replacing a link
    // there, never writing through it) only when the bundle's document is written. What
    // cp wrote before it failed (a full disk) is removed with it.
    auto pending = std::make_unique<PendingMediaFile>(target);
    const CopyCommand command = CopyCommand::file(source, pending->path());
    const ProcessRunner::Result result = co_await ProcessRunner::run(command.program, command.arguments);
    if (result.succeeded()) {
        const QFileInfo copy(pending->path());
        const QFileInfo original(source);
        // A zero status alone is not enough: a source that grew or shrank during the copy is
        // caught here too. Only sizes are compared, not bytes.
        if (copy.size() != original.size())
            throw Error(QStringLiteral("Kopie unvollständig: ") + QString::number(copy.size()) +
                        QStringLiteral(" von ") + QString::number(original.size()) +
                        QStringLiteral(" Bytes: ") + target);
        // Ownership moves to bundledAssets. Up to this line any throw destroys pending and the
        // temporary file with it; from here on currentPath leads to the copy.
        context.bundledAssets->keepPending(std::move(pending));
        co_return;
    }

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(result.standardError);
    if (decoder.hasError())
        text = QStringLiteral("<nicht dekodierbar>");
    context.log(LogEntryType::error,
                QStringLiteral("     /bin/cp stderr: ") + Text::trimmedWhitespaceAndNewlines(text));
    context.log(LogEntryType::error,
                QStringLiteral("     /bin/cp exit code: ") + QString::number(result.status));
    // The error output travels under stderrKey, where failureWithReason looks for the line it
    // appends.
    const QString description =
        QStringLiteral("/bin/cp failed with status ") + QString::number(result.status);
    throw PlatformError(
        description, QStringLiteral("cp"), result.status,
        {{PlatformError::localizedDescriptionKey, description}, {PlatformError::stderrKey, text}});
}

bool MediaCopier::holdsCopyOf(const QString& target, const QString& source) {
    return StandingArchive::sameContent(target, source);
}

// Returns node handles in document order. Collecting them before anything is rewritten gives the
// progress total in advance and keeps later changes to the assets out of this walk.
std::vector<pugi::xml_node> MediaCopier::bypassCandidates(const std::set<QString>& cut) const {
    const ArchiveExportContext& context = m_context;
    std::vector<pugi::xml_node> candidates;
    if (!context.xmlDocument)
        return candidates;
    const pugi::xml_node resources = AssetMedia::resources(context.xmlDocument->document_element());
    for (pugi::xml_node asset = resources.child("asset"); asset; asset = asset.next_sibling("asset")) {
        const pugi::xml_attribute id = asset.attribute("id");
        // An asset without an id could not be registered, and one in cut gets its media from the
        // trim instead.
        if (!id || cut.count(QString::fromUtf8(id.value())) != 0)
            continue;
        if (QLatin1String(asset.attribute("hasVideo").value()) == QLatin1String("1") ||
            QLatin1String(asset.attribute("hasAudio").value()) == QLatin1String("1"))
            candidates.push_back(asset);
    }
    return candidates;
}

// A pugixml node is a handle, so although asset is passed by value the document itself changes.
void MediaCopier::rewriteMediaRep(pugi::xml_node asset, const QString& copy) {
    AssetMedia::pointAt(asset, MediaPath::src(copy));
}

// Not a pure question: it may link the standing archive's copy into Media and mark the name as
// placed. An asset without a media src returns early with the decision's default kind.
BypassCopy::Decision MediaCopier::decideCopy(const pugi::xml_node& asset, const QString& media,
                                             const QString& documentFolder) {
    using Kind = BypassCopy::Decision::Kind;
    const ArchiveExportContext& context = m_context;
    MediaNameAllocator& names = m_names;
    BypassCopy::Decision decision;
    decision.assetID = QString::fromUtf8(asset.attribute("id").value());
    const auto src = UsedRangeAnalysis::originalMediaSrc(asset);
    if (!src)
        return decision;
    decision.src = *src;
    const auto local = MediaPath::localFile(*src, documentFolder);
    decision.local = local.has_value();
    // A src that leads to no local file still gets a path and a name, because the log and the
    // failure note need them. The caller refuses to copy it.
    decision.sourcePath = local ? *local : MediaPath::path(*src);
    decision.fileName = QFileInfo(decision.sourcePath).fileName();
    const bool usable = isUsableName(decision.fileName);
    // An unusable name skips the allocator and all comparisons below, so such an asset comes out
    // as kind copy.
    decision.name = usable ? names.copyName(decision.sourcePath) : decision.fileName;
    decision.target = QDir(media).filePath(decision.name);
    const QString& name = decision.name;
    const QString& sourcePath = decision.sourcePath;

    // Only the source's own copy counts as present: a file of the same name and size
    // with other bytes, a link or a folder is replaced. An unreachable source cannot be
    // compared, so nothing at its name stands for it. A copy this run made is still
    // pending under its temporary name.
    const QString standing = context.bundledAssets->currentPath(decision.target);
    // Here standing is the current path of this run's own file, not the one in the standing
    // archive.
    bool somethingThere = usable && FileTree::exists(standing);
    // The standing archive's equal copy is taken over by a link, not copied again.
    if (usable && local && !names.isPlaced(name) && !(somethingThere && holdsCopyOf(standing, sourcePath)) &&
        takeOverStandingCopy(name, sourcePath)) {
        // With the name marked, the test for present below succeeds without comparing the contents
        // a second time.
        somethingThere = true;
        names.markPlaced(name);
    }
    // A file of this name in the standing archive that was not taken over still counts as
    // something there, so that decision.replaces can record it.
    if (!somethingThere && usable && local &&
        FileTree::exists(QDir(standingMediaFolder(context)).filePath(name)))
        somethingThere = true;
    // Example: clip.mov lies in the build folder with other bytes and the standing archive has no
    // equal copy. somethingThere is true, but neither the mark nor the comparison holds, so the
    // kind is copy with replaces set.
    if (somethingThere && local && (names.isPlaced(name) || holdsCopyOf(standing, sourcePath))) {
        decision.kind = Kind::present;
        return decision;
    }
    decision.kind = Kind::copy;
    decision.replaces = somethingThere && local;
    // True for a folder as well; copyWithCp makes the stricter test for a regular file.
    decision.sourceExists = sourcePath.startsWith(u'/') && QFileInfo::exists(sourcePath);
    return decision;
}

// Returns the number of assets that could not be copied, and 0 without a document or resources.
// One failing asset does not stop the others.
QCoro::Task<std::int64_t> MediaCopier::copyBypassAssets(const std::set<QString>& cut) {
    using Kind = BypassCopy::Decision::Kind;
    const ArchiveExportContext& context = m_context;
    MediaNameAllocator& names = m_names;
    if (!context.xmlDocument)
        co_return 0;
    const pugi::xml_node resources = AssetMedia::resources(context.xmlDocument->document_element());
    if (!resources)
        co_return 0;

    const std::vector<pugi::xml_node> candidates = bypassCandidates(cut);

    const QString media = mediaFolder(context);
    BypassCopy::Phase phase;
    phase.sandboxed = qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID");
    phase.mediaFolder = media;
    phase.folderExists = QFileInfo::exists(media);
    // The result is only reported in the opening lines; copying goes on even if this write fails.
    // The random name keeps the test from hitting an existing file.
    phase.writeFailure = AtomicFile::tryWrite(
        QDir(media).filePath(QStringLiteral(".write_test_") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
        QByteArrayLiteral("test"));
    phase.candidates = candidates.size();
    logAll(context, BypassCopy::openingLines(phase));

    // The folder against which the src values are resolved; empty when the document has no source
    // path.
    const QString documentFolder =
        context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
    BypassCopy::Tally tally;
    const std::int64_t total = std::int64_t(candidates.size());
    for (pugi::xml_node asset : candidates) {
        // Reported before the work on each asset: three candidates give 0, 1 and 2 of 3. Failed
        // assets count as handled too.
        context.progress(
            tally.handled, total,
            Language::choose(QStringLiteral("Kopiere Material"), QStringLiteral("Copying media")));
        const BypassCopy::Decision decision = decideCopy(asset, media, documentFolder);
        logAll(context, BypassCopy::decisionLines(decision));
        // Must run after the file is in place: the size is read from its current, perhaps
        // temporary, path, while the register and the document receive the final name.
        const auto registerAndRewrite = [&] {
            context.bundledAssets->registerAsset(
                decision.assetID,
                {QStringLiteral("./Media/") + decision.name, decision.src, /*isTrimmed=*/false,
                 QFileInfo(context.bundledAssets->currentPath(decision.target)).size()});
            rewriteMediaRep(asset, decision.target);
        };
        if (decision.kind == Kind::present) {
            ++tally.present;
            registerAndRewrite();
            names.markPlaced(decision.name);
        } else if (decision.kind == Kind::copy) {
            try {
                if (!decision.local)
                    throw unavailableSource(decision.sourcePath);
                co_await copyWithCp(decision.sourcePath, decision.target);
                // Marked only after cp succeeded. A later asset with the same source then finds it
                // present, whereas after a failure it tries the copy again.
                names.markPlaced(decision.name);
                ++tally.copied;
                logAll(context, BypassCopy::outcomeLines(decision, nullptr));
                registerAndRewrite();
            } catch (const RunInterrupted&) {
                // An interruption ends the whole run, so it is passed on and not counted as this
                // asset's failure.
                throw;
            } catch (const std::exception& failure) {
                ++tally.failed;
                logAll(context, BypassCopy::outcomeLines(decision, &failure));
                // When the copy fails, the rewrite is never reached and the asset keeps its
                // original src. The note records the source's path and the reason.
                context.bundledAssets->noteUnplaced(
                    decision.assetID,
                    {decision.fileName,
                     MediaPath::localPathBytes(decision.src, documentFolder).value_or(QByteArray()),
                     failureWithReason(failure)});
            }
        }
        ++tally.handled;
    }

    logAll(context, BypassCopy::closingLines(tally));
    co_return tally.failed;
}

// Reports failure by returning false after noting the asset as unplaced; only an interruption is
// thrown on from the copy step. plan is read after the await and must outlive the task.
QCoro::Task<bool> MediaCopier::fallbackCopy(const TrimPlan& plan) {
    const ArchiveExportContext& context = m_context;
    MediaNameAllocator& names = m_names;
    const QString source = plan.originalPath;
    // The same name the copy of untrimmed media gives this source, so an asset sharing
    // the file with a copied one finds it in place.
    const QString name = names.copyName(source);
    const QString target = QDir(mediaFolder(context)).filePath(name);
    try {
        // The tests stop at the first one that accepts a file. Taking over the standing copy comes
        // last because it unlinks whatever is at the target.
        if (!names.isPlaced(name) && !holdsCopyOf(context.bundledAssets->currentPath(target), source) &&
            !takeOverStandingCopy(name, source)) {
            if (FileTree::exists(target) ||
                FileTree::exists(QDir(standingMediaFolder(context)).filePath(name)))
                context.log(LogEntryType::warning,
                            QStringLiteral("  ⚠ Ersetzt, weil es nicht die Kopie der Quelle ist: ") + name);
            co_await copyWithCp(source, target);
        }
        // A copy made in this run is still pending under its temporary name.
        validateFallbackTarget(context.bundledAssets->currentPath(target), target);
        // Marked only after validation, since a placed name is accepted later without another
        // comparison.
        names.markPlaced(name);
    } catch (const RunInterrupted&) {
        throw;
    } catch (const std::exception& failure) {
        context.log(LogEntryType::error,
                    QStringLiteral("    ✗ Fallback-Kopie fehlgeschlagen: ") + describeFailure(failure));
        // A name that was already placed belongs to an earlier asset too, so its pending copy is
        // kept even though this plan failed.
        if (!names.isPlaced(name))
            context.bundledAssets->discardPending(target);
        const QString documentFolder =
            context.sourceURL.isEmpty() ? QString() : QFileInfo(context.sourceURL).absolutePath();
        context.bundledAssets->noteUnplaced(
            plan.assetID,
            {QFileInfo(source).fileName(),
             MediaPath::localPathBytes(plan.originalSrc, documentFolder).value_or(QFile::encodeName(source)),
             failureWithReason(failure)});
        co_return false;
    }
    const std::int64_t size = QFileInfo(context.bundledAssets->currentPath(target)).size();
    context.bundledAssets->registerAsset(plan.assetID,
                                         {QStringLiteral("./Media/") + name, plan.originalSrc, false, size});
    // Without a matching asset only the rewrite is skipped; the copy stays registered and the
    // result is still true.
    if (const pugi::xml_node asset = assetNamed(context, plan.assetID))
        rewriteMediaRep(asset, target);
    context.log(LogEntryType::success, QStringLiteral("    ✓ Fallback-Kopie: ") + name);
    co_return true;
}

} // namespace collatix
