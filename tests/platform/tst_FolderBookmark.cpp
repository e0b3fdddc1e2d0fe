/*
 * Checks that a folder bookmark, kept as bytes, is judged by what stands at its path when it is
 * resolved. Each row changes the folder or the bytes between creating and resolving, and the test
 * folds the result into one word: fresh, stale or, for a thrown Error, unusable. A second test
 * covers missing folders and relative paths.
 */
#include "TestRegistry.h"
#include "platform/Error.h"
#include "platform/FolderBookmark.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;

class FolderBookmarkTest : public QObject {
    Q_OBJECT
private slots:
    // What stands at the bookmarked path at the next launch decides the outcome.
    void resolve_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same folder") << "none"
                                     << "fresh";
        QTest::newRow("folder replaced by another") << "replace"
                                                    << "stale";
        QTest::newRow("folder gone") << "remove"
                                     << "unusable";
        QTest::newRow("a file in its place") << "file"
                                             << "unusable";
        QTest::newRow("damaged data") << "damage"
                                      << "unusable";
    }
    void resolve() {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString folder = root.filePath("Output Ordner");
        QVERIFY(QDir().mkpath(folder));
        // Created before the change below, so the bytes describe the original folder.
        QByteArray data = FolderBookmark::create(folder);

        if (change == "replace") {
            // The old folder is moved aside, not removed, so its inode cannot be reused.
            QVERIFY(QDir().mkpath(root.filePath("other")));
            QVERIFY(QDir().rename(folder, root.filePath("moved")));
            QVERIFY(QDir().rename(root.filePath("other"), folder));
        } else if (change == "remove") {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (change == "file") {
            QVERIFY(QDir(folder).removeRecursively());
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (change == "damage") {
            // The folder itself stays intact in this row, so the shortened data is the sole cause
            // of the expected error.
            data.chop(5);
        }

        QString outcome;
        try {
            const FolderBookmark::Resolution resolution = FolderBookmark::resolve(data);
            // The path is compared for a stale result too: a replaced folder is flagged, but the
            // bookmark must still lead to the same place.
            QCOMPARE(resolution.path, folder);
            outcome = resolution.isStale ? "stale" : "fresh";
        } catch (const Error& error) {
            QVERIFY(!error.description().isEmpty());
            outcome = "unusable";
        }
        QCOMPARE(outcome, expected);
    }

    void createAndAccessNeedAFolder() {
        QTemporaryDir root;
        QVERIFY(FolderBookmark::startAccessing(root.path()));
        const QString missing = root.filePath("missing");
        // For a missing folder, asking for access answers false, while creating a bookmark throws.
        QVERIFY(!FolderBookmark::startAccessing(missing));
        QVERIFY_THROWS_EXCEPTION(Error, FolderBookmark::create(missing));
        // A relative path is stored as the absolute one.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.path()));
        QVERIFY(QDir().mkpath("relative"));
        const QString resolved = FolderBookmark::resolve(FolderBookmark::create("relative")).path;
        // The current directory belongs to the whole process, so it is put back before the
        // comparison, which leaves the function at once when it fails.
        QDir::setCurrent(previous);
        QCOMPARE(resolved, root.filePath("relative"));
    }
};

COLLATIX_TEST(FolderBookmarkTest)
#include "tst_FolderBookmark.moc"
