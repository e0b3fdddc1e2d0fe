/*
 * Runs two folder checks over tables of rows, comparing both the verdict and the message that goes
 * with it. Each row builds its files in a temporary directory of its own, which disappears when
 * the row ends, so rows can't affect one another.
 */
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

// The output folder's two checks on their own: a folder inside the loaded package is
// refused, and the write test fails where nothing can be written.
class OutputFolderTest : public QObject {
    Q_OBJECT
private slots:
    void refusal_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("refused");
        // The package is the folder around Info.fcpxml, and choosing that folder itself is refused
        // just like one below it.
        QTest::newRow("the package") << "Reise.fcpxmld/Info.fcpxml" << "Reise.fcpxmld" << true;
        QTest::newRow("inside") << "Reise.fcpxmld/Info.fcpxml" << "Reise.fcpxmld/out" << true;
        // By its text this path lies beside the package; only following the link shows that it
        // ends up inside.
        QTest::newRow("through a link") << "Reise.fcpxmld/Info.fcpxml" << "link/out" << true;
        QTest::newRow("beside") << "Reise.fcpxmld/Info.fcpxml" << "out" << false;
        // A flat document has no package around it, so the folder next to it is allowed.
        QTest::newRow("no package") << "Reise.fcpxml" << "out" << false;
    }
    void refusal() {
        QFETCH(QString, document);
        QFETCH(QString, output);
        QFETCH(bool, refused);
        QTemporaryDir root;
        const QDir dir(root.path());
        // The inner folder has to exist for link/out to lead to a real place.
        QVERIFY(dir.mkpath("Reise.fcpxmld/out") && dir.mkpath("out"));
        QVERIFY(TestDocuments::write(dir.filePath(document), TestDocuments::rolesDocument()));
        QVERIFY(QFile::link(dir.filePath("Reise.fcpxmld"), dir.filePath("link")));

        const QString line = OutputFolder::refusal(dir.filePath(document), dir.filePath(output));
        // An empty line means the folder is accepted.
        QCOMPARE(!line.isEmpty(), refused);
        // The message names the package by its real path, also when the folder was reached through
        // the link.
        if (refused)
            QVERIFY(line.contains(QDir::cleanPath(dir.filePath("Reise.fcpxmld"))));
    }

    void writeTest_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("writable") << "out" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("none") << "" << false;
    }
    void writeTest() {
        QFETCH(QString, folder);
        QFETCH(bool, succeeds);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath("out"));
        QVERIFY(TestDocuments::write(dir.filePath("file"), "kein Ordner"));

        // The row called none passes no folder at all, which is a different case from a path that
        // doesn't exist.
        const OutputFolder::WriteTestResult result =
            OutputFolder::checkWritable(folder.isEmpty() ? std::nullopt : std::optional(dir.filePath(folder)));
        QCOMPARE(result.succeeded, succeeds);
        // A message comes with a failure and only then: the writable row must have none, the other
        // three must explain themselves.
        QCOMPARE(result.message.isEmpty(), succeeds);
        // The test file is gone either way.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

COLLATIX_TEST(OutputFolderTest)
#include "tst_OutputFolder.moc"
