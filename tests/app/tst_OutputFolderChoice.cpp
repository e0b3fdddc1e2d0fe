/*
 * Walks one OutputFolderChoice through setting a folder, saving its bookmark, failing to save and
 * clearing, and reads the settings file after the steps that touch it. The steps build on each
 * other: the failed save is judged against the entry written before it, and the last check relies
 * on the clearing that removed it.
 */
#include "AppTestEnvironment.h"
#include "TestRegistry.h"
#include "app/OutputFolderChoice.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

// The output folder and its bookmark in the settings file.
class OutputFolderChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void clearingOrFailingOutputFolder() {
        QStringList log;
        QTemporaryDir root;
        {
            OutputFolderChoice choice([&log](LogEntryType type, const QString& message) {
                log << rawValue(type) + u' ' + message;
            }, nullptr);
            QVERIFY(choice.set(root.path()));
            // Setting the folder it already holds returns false, so the result reports a change
            // and not whether the folder was accepted.
            QVERIFY(!choice.set(root.path()));
            choice.saveBookmark();
            QVERIFY(AppTestEnvironment::userDefaults().contains("outputDirectoryBookmark"));
            const QVariant before = AppTestEnvironment::userDefaults().value("outputDirectoryBookmark");
            QCOMPARE(QVariant(*choice.bookmark()), before);
            // A folder that cannot be bookmarked keeps the earlier bookmark stored.
            const QString missing = root.filePath("missing");
            // The choice itself does move to the missing folder; the failure shows in
            // saveBookmark, which logs it and leaves the settings as they were.
            choice.set(missing);
            choice.saveBookmark();
            QCOMPARE(*choice.folder(), missing);
            QCOMPARE(log.last(),
                     QString("❌ Fehler beim Speichern des Zielordner-Bookmarks: Der Ordner „%1“ existiert nicht.")
                         .arg(missing));
            QCOMPARE(AppTestEnvironment::userDefaults().value("outputDirectoryBookmark"), before);
            // The stored one still leads back to the folder.
            const std::optional<OutputFolderChoice::Stored> stored = choice.loadBookmark();
            QVERIFY(stored && stored->bookmark);
            QCOMPARE(stored->folder, root.path());
            // Saving without a folder removes the key, in contrast to the failed save above, which
            // kept it.
            choice.set(std::nullopt);
            choice.saveBookmark();
            QVERIFY(!AppTestEnvironment::userDefaults().contains("outputDirectoryBookmark"));
            QVERIFY(!choice.bookmark());
        }
        // A new object starts from the settings alone, so this proves that no stored folder is
        // left to load.
        OutputFolderChoice choice([](LogEntryType, const QString&) {}, nullptr);
        QVERIFY(!choice.loadBookmark());
    }
};

COLLATIX_TEST(OutputFolderChoiceTest)
#include "tst_OutputFolderChoice.moc"
