/*
 * Puts a symbolic link to an unrelated file where a writer is about to write, runs the writer and
 * looks at both ends. The folder must exist before the link can be made, and the link must stand
 * before the write. Afterwards the linked file must hold its old bytes, and the target must be a
 * regular file with other contents and no neighbours.
 */
#include "TestFiles.h"
#include "TestRegistry.h"
#include "export/DescriptionTextFiles.h"
#include "export/RoleEffectMapping.h"
#include "model/FCPXMLIO.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using collatix::test::readFile;

// Every file the program writes replaces what stands at its name: a link there is
// replaced by the file, and the file the link led to stays as it was.
class WritesReplaceLinksTest : public QObject {
    Q_OBJECT
private slots:
    void aLinkAtTheNameIsReplaced_data() {
        QTest::addColumn<QString>("writer");
        QTest::newRow("description text file") << "description";
        QTest::newRow("colour-graded FCPXML") << "fcpxml";
        QTest::newRow("role-effect mapping file") << "mapping";
        QTest::newRow("any atomic write") << "atomic";
    }
    void aLinkAtTheNameIsReplaced() {
        QFETCH(QString, writer);
        QTemporaryDir dir;
        const QString victim = dir.filePath("notes.txt");
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's notes");
        }
        QString target = dir.filePath("out/written.txt");
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        // This writer is given no path, so the override moves its storage into the temporary
        // folder and the target is asked from it.
        if (writer == "mapping") {
            RoleEffectMapping::setApplicationSupportOverride(dir.filePath("support"));
            target = RoleEffectMapping::storageURL();
        }
        const QString folder = QFileInfo(target).path();
        // Opening this path for writing in place would follow the link and overwrite the notes.
        QVERIFY(QFile::link(victim, target));

        if (writer == "description")
            DescriptionTextFiles::writeChapterTextFile("Titel", {}, QString(), target);
        else if (writer == "fcpxml")
            FCPXMLIO::save(*FCPXMLIO::parse("<fcpxml version=\"1.11\"/>"), target);
        else if (writer == "mapping")
            RoleEffectMapping::save(RoleEffectMapping{});
        else
            QVERIFY(!AtomicFile::write(target, "written"));
        RoleEffectMapping::setApplicationSupportOverride(std::nullopt);

        QCOMPARE(readFile(victim), QByteArray("the user's notes"));
        // isFile() follows links and would also accept one leading to the notes, so it proves a
        // regular file only together with this check.
        QVERIFY(!QFileInfo(target).isSymLink());
        QVERIFY(QFileInfo(target).isFile());
        QVERIFY(readFile(target) != QByteArray("the user's notes"));
        // Nothing but the written file is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(target).fileName()});
    }
};

COLLATIX_TEST(WritesReplaceLinksTest)
#include "tst_WritesReplaceLinks.moc"
