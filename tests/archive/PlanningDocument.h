/*
 * Builds small FCPXML projects in a temporary folder and wraps them in the export context that the
 * planning code takes. Both factories create the Media folder, point the document's media
 * references at empty files in it and then save the result, so the tree in memory and the file on
 * disk agree. context() can then be called as often as a test needs, with other roles, buffers or
 * segment lengths.
 */
#pragma once

#include "RecordingLog.h"
#include "TestMedia.h"
#include "archive/ArchiveExportContext.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"
#include "model/XmlWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace collatix::test {

// An FCPXML document for the planning tests, saved in a temporary folder beside empty
// media files: planning only needs the files to exist, not to hold media.
struct PlanningDocument {
    // Copies of the struct share the folder, which is deleted with the last of them; keep one
    // alive while its paths are in use.
    std::shared_ptr<QTemporaryDir> dir = std::make_shared<QTemporaryDir>();
    XmlDocumentRef document;

    QString folder() const { return dir->path(); }
    QString documentPath() const { return dir->filePath(QStringLiteral("Project.fcpxml")); }
    QString mediaPath(const QString& name) const { return dir->filePath(QStringLiteral("Media/") + name); }

    // Every "{media}/name" in the text becomes the file URL of an empty file Media/name.
    static PlanningDocument fromText(QString xml) {
        PlanningDocument planning;
        QDir(planning.folder()).mkpath(QStringLiteral("Media"));
        static const QRegularExpression placeholder(QStringLiteral("\\{media\\}/([^\"']+)"));
        // The iterator works on its own copy of the text, so xml may be changed inside the loop. A
        // name used twice is replaced everywhere at its first match, and the second match then
        // finds nothing left to do.
        for (const auto& match : placeholder.globalMatch(xml)) {
            planning.touch(match.captured(1));
            xml.replace(match.captured(0), MediaPath::src(planning.mediaPath(match.captured(1))));
        }
        planning.document = FCPXMLIO::parse(xml.toUtf8());
        FCPXMLIO::save(*planning.document, planning.documentPath());
        return planning;
    }

    // A copied real export whose media-reps point at empty files of the same names.
    static PlanningDocument fromFixture(const QString& name) {
        PlanningDocument planning;
        QDir(planning.folder()).mkpath(QStringLiteral("Media"));
        planning.document = FCPXMLIO::load(TestMedia::fixture(name));
        XmlWalk::elements(*planning.document, [&](pugi::xml_node node) {
            if (QLatin1String(node.name()) == QLatin1String("media-rep")) {
                // The folder of the reference is dropped and its file name kept, so references
                // with equal names end up at one empty file.
                const QString file = QFileInfo(MediaPath::path(FCPXMLIO::attribute(node, "src"))).fileName();
                planning.touch(file);
                FCPXMLIO::setAttribute(node, "src", MediaPath::src(planning.mediaPath(file)));
            }
            return true;
        });
        FCPXMLIO::save(*planning.document, planning.documentPath());
        return planning;
    }

    // Needs the Media folder to exist, since QFile creates no folders; a file already there is
    // emptied.
    void touch(const QString& name) const {
        QFile file(mediaPath(name));
        file.open(QIODevice::WriteOnly);
    }

    ArchiveExportContext context(RecordingLog& log,
                                 const std::set<QString>& roles = {QStringLiteral("Video")},
                                 double buffer = 10, double minSegment = 20) const {
        ArchiveExportContext context;
        context.sourceURL = documentPath();
        context.originalFileName = QStringLiteral("Project.fcpxml");
        context.xmlDocument = document;
        context.buffer = buffer;
        context.minSegment = minSegment;
        context.includedRoles = roles;
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        context.projectName = ArchiveExportContext::projectNameOf(*document);
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        return context;
    }
};

} // namespace collatix::test
