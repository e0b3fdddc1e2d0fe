/*
 * Judges an output folder in two independent ways. refusal() gathers the identities of the
 * document's package and of the folders in it, then climbs from the output folder to the root in
 * search of a match. checkWritable() tries a real write instead of reading permissions. Both
 * answer with a text for the user, which is empty when there is no objection.
 */
#include "app/OutputFolder.h"

#include "archive/ArchiveBundleGuard.h"
#include "platform/AtomicFile.h"
#include "platform/FolderBookmark.h"
#include "platform/Language.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>
#include <set>

namespace collatix::OutputFolder {

QString refusal(const QString& documentURL, const QString& outputFolder) {
    // The package is the folder that directly holds the document: "/p/Cut.fcpxmld/Info.fcpxml"
    // gives "/p/Cut.fcpxmld".
    const QFileInfo folder(QFileInfo(documentURL).absolutePath());
    if (folder.suffix().toLower() != QLatin1String("fcpxmld"))
        return {};
    const std::optional<ArchiveBundleGuard::Identity> package = ArchiveBundleGuard::identity(folder.absoluteFilePath());
    if (!package)
        return {};
    // Folders are compared by what they are, not by how they are named: a link or a
    // bind mount to the package or to any folder in it shows only in device and inode.
    std::set<ArchiveBundleGuard::Identity> inside{*package};
    QDirIterator walk(folder.absoluteFilePath(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString found = walk.next();
        // A link in the package is not counted and the iterator does not descend into it, so an
        // outside folder that the package merely links to is not refused.
        if (const auto identity = ArchiveBundleGuard::identityOfName(found); identity && !walk.fileInfo().isSymLink())
            inside.insert(*identity);
    }
    // The folder it names (a part not made yet is no link) and every folder above it.
    QString path = QDir::cleanPath(QFileInfo(outputFolder).absoluteFilePath());
    // Climbs to the nearest part that exists: "/p/Cut.fcpxmld/new/out" becomes "/p/Cut.fcpxmld"
    // when "new" is missing. The second condition ends the loop at the root, which is its own
    // parent.
    while (!QFileInfo::exists(path) && QFileInfo(path).path() != path)
        path = QFileInfo(path).path();
    // Links are resolved before the climb, because the parents must be the real ones. If
    // "/home/out" links to "/p/Cut.fcpxmld/Media", the next folder up is the package, not "/home".
    if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
        path = canonical;
    for (;;) {
        if (const auto identity = ArchiveBundleGuard::identity(path); identity && inside.count(*identity))
            return Language::choose(
                QStringLiteral("Der Zielordner liegt im Projekt-Bundle ") + folder.absoluteFilePath() +
                    QStringLiteral("; bitte wähle einen Ordner außerhalb"),
                QStringLiteral("The output folder lies inside the project bundle ") + folder.absoluteFilePath() +
                    QStringLiteral("; please choose a folder outside it"));
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return {};
        path = parent;
    }
}

WriteTestResult checkWritable(const std::optional<QString>& folderChosen) {
    if (!folderChosen)
        return {false, Language::choose(QStringLiteral("Kein Zielordner ausgewählt"),
                                        QStringLiteral("No output directory selected"))};
    const QString folder = *folderChosen;
    // The random name keeps the test from overwriting a file the user already has.
    const QString testFile = QDir(folder).filePath(
        QStringLiteral(".permission_test_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
        QStringLiteral(".tmp"));
    bool written = false;
    {
        // Access to the folder is held just for the write and given back at the end of this block.
        const FolderAccess access(folder);
        // tryWrite() yields a value that counts as true when the write failed, hence the negation.
        written = !AtomicFile::tryWrite(testFile, QByteArrayLiteral("permission_test"));
    }
    if (!written)
        return {
            false,
            Language::choose(
                QStringLiteral("Der gewählte Zielordner kann nicht beschrieben werden. Bitte wähle einen "
                               "anderen Ordner."),
                QStringLiteral("Cannot write to selected output directory. Please choose another folder."))};
    return {true, QString()};
}

} // namespace collatix::OutputFolder
