/*
 * Checks what ContentViewModel restores, logs and stores when it is constructed, each construction
 * standing for one start of the program. A test first arranges the stored state, either through an
 * earlier view model in its own scope or directly on disk, and then builds the view model under
 * test. The log is compared right after construction, so restoring and its messages have to be
 * finished when the constructor returns. User defaults and the mapping file are the state shared
 * between the view models of one test. Further tests cover the names the views bind to and the
 * text of the log.
 */
#include "AppTestEnvironment.h"
#include "FakeWindowServices.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "export/RoleEffectMapping.h"
#include "platform/FolderBookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace collatix;
using namespace collatix::test;

// View models built in one test function see each other's stored settings on purpose; init() is
// what separates the functions and their data rows.
class ViewModelStartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    // Needed above all by firstStart, which expects that nothing has been stored yet.
    void init() { AppTestEnvironment::reset(); }

    void firstStart() {
        ContentViewModel viewModel;
        // These values apply when nothing is stored; settingsSurviveARestart shows which of them a
        // stored value replaces.
        QCOMPARE(viewModel.selectedWorkflow(), 0);
        QCOMPARE(viewModel.buffer(), 10.0);
        QCOMPARE(viewModel.minSegment(), 20.0);
        QVERIFY(!viewModel.exportChapterMarkers());
        QVERIFY(!viewModel.exportVideoDescription());
        QVERIFY(viewModel.youtubeDescription1().isEmpty());
        QVERIFY(viewModel.youtubeDescription2().isEmpty());
        QVERIFY(!viewModel.outputDirectory());
        QVERIFY(!viewModel.selectedFileURL());
        QVERIFY(viewModel.videoRoles().empty());
        QVERIFY(viewModel.roleEffectMappings().empty());
        // The assignments in use and the persistent ones are separate members, and both have to
        // start empty.
        QVERIFY(viewModel.persistentEffectMappings().mappings.empty());
        QVERIFY(!viewModel.lastArchiveReport());
        QVERIFY(!viewModel.isProcessing());
        QVERIFY(!viewModel.canStartAction());
        QVERIFY(viewModel.debugMode());
        for (const ActionStatus& status : {viewModel.colorGradingStatus(),
                                           viewModel.youtubeDescriptionStatus(), viewModel.archivingStatus()})
            QCOMPARE(status.kind, ActionStatus::Kind::NotExecuted);
        // One single line: a first start finds no stored folder and no mapping file and mentions
        // neither.
        QCOMPARE(AppTestEnvironment::logLines(viewModel), QStringList{"ℹ️ FCP Collatix started"});
        // The start's own assignments of the switches are stored; the numbers are not.
        QCOMPARE(AppTestEnvironment::userDefaults().value("exportChapterMarkers"), QVariant(false));
        // The getter gives 10.0 although no value is stored, so the default lives in the code.
        // Whoever never changed the number gets a new default with the next start.
        QVERIFY(!AppTestEnvironment::userDefaults().contains("buffer"));
    }

    // A mapping file that cannot be read never stops the start: the window opens with no
    // assignments, a warning says why, and the file waits beside for the user.
    void unreadableMappingFile_data() {
        // The kind tells the test what to put at the file's path, the reason is a part the warning
        // must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Opening a FIFO for reading normally blocks until someone writes, and here nobody does.
        // The kind of file has to be known before it is read, or the start would hang.
        QTest::newRow("fifo") << "fifo"
                              << "(keine reguläre Datei: FIFO)";
        // Reading /dev/zero never reaches an end. The reason names the device, so the link is
        // followed when the kind is determined.
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "(keine reguläre Datei: Gerätedatei)";
        // The limit has to be applied to the size before the content is loaded.
        QTest::newRow("2 GB") << "large"
                              << "(zu groß, mehr als 4 MB)";
        // A regular, small file passes the checks of kind and size and fails only in the parser.
        QTest::newRow("damaged") << "damaged"
                                 << "role_effects.json ist kein gültiges JSON";
    }
    void unreadableMappingFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Nothing here creates the folder of this path, so the environment must leave it in place
        // after a reset.
        const QString path = RoleEffectMapping::storageURL();
        // mkfifo is a system call and takes the path as bytes in the file system's encoding, not
        // as a QString.
        const QByteArray native = QFile::encodeName(path);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else {
            // The file closes at the end of this block, which also writes out the damaged text
            // before the view model reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The cast comes before the shift because 2 << 30 is 2147483648, one more than a
            // 32-bit int can hold.
            if (kind == "large")
                QCOMPARE(::ftruncate(file.handle(), off_t(2) << 30), 0); // sparse, never written
            else
                file.write("{\"mappings\":{\"A\":{\"name\":");
        }

        ContentViewModel viewModel;
        QVERIFY(viewModel.persistentEffectMappings().mappings.empty());
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        // Exactly two lines, the warning ahead of the start line, so the mapping file is read
        // before the start is logged.
        QCOMPARE(log.size(), 2);
        // One of the two signs is the prefix for the entry's type, as in the other lines; the
        // second belongs to the message.
        QVERIFY2(
            log[0].startsWith("⚠️ ⚠️ Gespeicherte Effektzuordnungen nicht lesbar, es gelten keine: "),
            qPrintable(log[0]));
        QVERIFY2(log[0].contains(reason), qPrintable(log[0]));
        QCOMPARE(log[1], "ℹ️ FCP Collatix started");
        // QDir::System is required, since a FIFO or a device is not listed under QDir::Files
        // alone.
        const QStringList aside =
            QFileInfo(path).dir().entryList({"role_effects.unreadable-*.json"}, QDir::Files | QDir::System);
        QCOMPARE(aside.size(), 1);
        // The warning ends with the full path of the moved file, so the user can find it.
        QVERIFY(log[0].endsWith(" – beiseitegelegt als " + QFileInfo(path).dir().filePath(aside[0])));
        // exists() follows a link and looks at its target, so the link itself is asked for
        // separately.
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());

        // The next start finds no file and says nothing.
        ContentViewModel second;
        // Works on the same storage as the start above. Had the file only been reported and not
        // moved, the warning would come again.
        QCOMPARE(AppTestEnvironment::logLines(second), QStringList{"ℹ️ FCP Collatix started"});
    }

    // The inner braces destroy one view model before the next is made, so whatever the next one
    // shows has come through the stored settings.
    void settingsSurviveARestart() {
        {
            ContentViewModel viewModel;
            viewModel.setExportChapterMarkers(true);
            // No save is called for the switch and the number: their setters store them at once.
            // The description below stays in memory until saveDescriptions().
            viewModel.setBuffer(4.5);
            viewModel.setYoutubeDescription1("nur im Speicher");
        }
        {
            ContentViewModel viewModel;
            QVERIFY(viewModel.exportChapterMarkers());
            // The switch nobody touched has kept its value, so storing one does not disturb the
            // other.
            QVERIFY(!viewModel.exportVideoDescription());
            QCOMPARE(viewModel.buffer(), 4.5);
            QVERIFY(viewModel.youtubeDescription1().isEmpty()); // never saved
            viewModel.setYoutubeDescription1("Erste");
            viewModel.setYoutubeDescription2("Second");
            viewModel.saveDescriptions();
            QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "✅ YouTube-Beschreibungen gespeichert");
            // Set just before this view model goes away; the next one is back at 0, as the
            // selected workflow is not kept.
            viewModel.setSelectedWorkflow(1);
        }
        ContentViewModel viewModel;
        QCOMPARE(viewModel.youtubeDescription1(), "Erste");
        QCOMPARE(viewModel.youtubeDescription2(), "Second");
        QCOMPARE(viewModel.selectedWorkflow(), 0);
    }

    // What the next start finds at the stored folder's path decides its first log lines.
    void restoredOutputFolder_data() {
        // The change is what happens to the folder between two starts. The expected log may hold
        // %1, because the temporary folder's path is not known yet when the rows are built.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<bool>("restored");
        QTest::newRow("same folder") << "none" << QStringList{"ℹ️ FCP Collatix started"} << true;
        // Another folder now stands at the stored path. That is worth a message, but the folder is
        // still taken.
        QTest::newRow("stale") << "replace"
                               << QStringList{"ℹ️ Zielordner-Bookmark veraltet, wird erneuert...",
                                              "ℹ️ FCP Collatix started"}
                               << true;
        // With nothing at the path the start goes on without an output folder, and the error comes
        // before the start line.
        QTest::newRow("unusable")
            << "remove"
            << QStringList{"❌ Fehler beim Laden des Zielordner-Bookmarks: Der Ordner „%1“ "
                           "existiert nicht.",
                           "ℹ️ FCP Collatix started"}
            << false;
    }
    void restoredOutputFolder() {
        QFETCH(QString, change);
        QFETCH(QStringList, expectedLog);
        QFETCH(bool, restored);
        QTemporaryDir root;
        const QString folder = root.filePath("Export");
        QVERIFY(QDir().mkpath(folder));
        {
            // This first start only serves to store a bookmark of the folder while it is still the
            // original one.
            ContentViewModel viewModel;
            viewModel.setOutputDirectory(folder);
        }
        const QByteArray stored = AppTestEnvironment::userDefaults().value("outputDirectoryBookmark").toByteArray();
        QVERIFY(!stored.isEmpty());
        if (change == "replace") {
            // The new folder is made while the old one still exists, so the two cannot share an
            // inode number. A folder deleted and made again could get the old number back.
            QVERIFY(QDir().mkpath(root.filePath("new")));
            QVERIFY(QDir().rename(folder, root.filePath("old")));
            QVERIFY(QDir().rename(root.filePath("new"), folder));
        } else if (change == "remove") {
            QVERIFY(QDir(folder).removeRecursively());
        }

        ContentViewModel viewModel;
        // Taken by reference, so the list itself changes; lines without %1 stay as they are.
        for (QString& line : expectedLog)
            line.replace("%1", folder);
        QCOMPARE(AppTestEnvironment::logLines(viewModel), expectedLog);
        QCOMPARE(viewModel.outputDirectory().has_value(), restored);
        if (!restored) {
            // The useless bookmark is dropped, so a later start has nothing left to resolve and
            // does not repeat the error.
            QVERIFY(!AppTestEnvironment::userDefaults().contains("outputDirectoryBookmark"));
            return;
        }
        QCOMPARE(*viewModel.outputDirectory(), folder);
        // A fresh bookmark of the folder now there is stored at every start.
        const FolderBookmark::Resolution now =
            FolderBookmark::resolve(AppTestEnvironment::userDefaults().value("outputDirectoryBookmark").toByteArray());
        QCOMPARE(now.path, folder);
        // Matters most for the replaced folder: the bookmark stored before the exchange would
        // still be stale here, so it must have been written anew.
        QVERIFY(!now.isStale);
    }

    // The program was killed between the two renames of an archive's exchange: its start
    // puts the archive back at the bundle's name and says so.
    void anInterruptedArchiveExchangeIsUndoneAtTheStart() {
        QTemporaryDir root;
        const QString folder = root.filePath("Export");
        // The state between the renames: the finished archive waits under its hidden name ending
        // in -old, the new one under -new, and nothing stands at the bundle's own name.
        QVERIFY(QDir().mkpath(folder + "/.archiv_Reise.fcpxmld.collatix-old/Media"));
        QVERIFY(QDir().mkpath(folder + "/.archiv_Reise.fcpxmld.collatix-new/Media"));
        {
            ContentViewModel viewModel;
            // Choosing the folder must leave the leftovers alone, since the next start still has
            // to find and report them.
            viewModel.setOutputDirectory(folder);
        }

        ContentViewModel viewModel;

        // The order is part of the check: first the start line, then the archive put back, then
        // the removal of the half-made one, which is the 1 in the last line.
        QCOMPARE(AppTestEnvironment::logLines(viewModel),
                 (QStringList{"ℹ️ FCP Collatix started",
                              "⚠️ Unterbrochener Archiv-Austausch rückgängig gemacht: archiv_Reise.fcpxmld",
                              "ℹ️ Aufgeräumt: 1 unvollständige Datei(en) eines abgebrochenen Laufs entfernt: "
                              ".archiv_Reise.fcpxmld.collatix-new"}));
        // Both leftovers begin with a dot, so without QDir::Hidden they would be missing from the
        // listing and could stay behind unnoticed.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"archiv_Reise.fcpxmld"});
        QVERIFY(QFileInfo(folder + "/archiv_Reise.fcpxmld/Media").isDir());
    }

    // Views reach these members by name at run time, where a renamed property does not stop the
    // build. The lists here make such a change fail in a test.
    void viewInterface() {
        ContentViewModel viewModel;
        const QMetaObject* meta = viewModel.metaObject();
        for (const char* name : {"selectedWorkflow",
                                 "selectedFileURL",
                                 "fileLoadedAt",
                                 "logTail",
                                 "isProcessing",
                                 "processingStatus",
                                 "processingProgress",
                                 "videoRoleList",
                                 "roleEffectMappings",
                                 "outputDirectory",
                                 "buffer",
                                 "minSegment",
                                 "youtubeDescription1",
                                 "youtubeDescription2",
                                 "exportChapterMarkers",
                                 "exportVideoDescription",
                                 "colorGradingStatus",
                                 "youtubeDescriptionStatus",
                                 "archivingStatus",
                                 "includedRoles",
                                 "lastArchiveReport",
                                 "showPermissionAlert",
                                 "permissionAlertMessage",
                                 "showSettings",
                                 "debugMode",
                                 "canStartAction"}) {
            const int index = meta->indexOfProperty(name);
            QVERIFY2(index >= 0 && meta->property(index).isReadable(), name);
            // A binding to a property without a notify signal does not follow later changes. Only
            // these three may lack one.
            const bool constant = QByteArray(name) == "debugMode" || QByteArray(name) == "logTail" ||
                                  QByteArray(name) == "videoRoleList";
            QVERIFY2(meta->property(index).hasNotifySignal() || constant, name);
        }
        // The log and the roles reach the views as list models only.
        for (const char* name : {"logEntries", "videoRoles"})
            QVERIFY2(meta->indexOfProperty(name) < 0, name);
        // The signatures must be written the way moc normalises them: no blanks, and a const
        // reference as the plain type. addLog therefore takes an int here, not the enum.
        for (const char* method :
             {"saveDescriptions()", "addLog(int,QString)", "copyLogToPasteboard()", "chooseFCPXMLFile()",
              "handleDrop(QList<QUrl>)", "clearSelectedFile()", "chooseOutputDirectory()",
              "toggleVideoRole(QString)", "toggleRoleIncluded(QString)", "includeAllRoles()",
              "assignEffect(QString,QUrl)", "removeEffect(QString)", "startColorGrading()",
              "startYouTubeDescription()", "startArchiving()"})
            QVERIFY2(meta->indexOfMethod(method) >= 0, method);

        QTemporaryDir root;
        // setProperty returns true only for a declared property; a misspelt name would create a
        // dynamic one and return false. The value goes through the setter and is stored at once.
        QVERIFY(viewModel.setProperty("buffer", 12.5));
        QCOMPARE(AppTestEnvironment::userDefaults().value("buffer").toDouble(), 12.5);
        QVERIFY(viewModel.setProperty("outputDirectory", root.path()));
        QVERIFY(AppTestEnvironment::userDefaults().contains("outputDirectoryBookmark"));
        // An empty string is how a view takes the folder back: the optional becomes empty and the
        // bookmark goes with it.
        QVERIFY(viewModel.setProperty("outputDirectory", QString()));
        QVERIFY(!viewModel.outputDirectory());
        QVERIFY(!AppTestEnvironment::userDefaults().contains("outputDirectoryBookmark"));
        // The list from the view ends up as a set: b, a, b comes back without the duplicate and
        // sorted as a, b.
        QVERIFY(viewModel.setProperty("includedRoles", QStringList{"b", "a", "b"}));
        QCOMPARE(viewModel.property("includedRoles").toStringList(), (QStringList{"a", "b"}));
        QCOMPARE(viewModel.property("colorGradingStatus").value<ActionStatus>().kind,
                 ActionStatus::Kind::NotExecuted);
        // value() gives null when the property holds another type, so this also checks the type of
        // the model.
        const auto* tail = viewModel.property("logTail").value<LogTailModel*>();
        QVERIFY(tail);
        // The model hands out the bare message; the sign in front seen in the log lines above is
        // not part of it.
        QCOMPARE(tail->data(tail->index(0), LogTailModel::messageRole).toString(), "FCP Collatix started");
    }

    void logCopy() {
        // Fixed times make the expected text independent of the clock. The date does not appear in
        // it.
        const QDate day(2025, 3, 14);
        const std::vector<LogEntry> entries{
            {QUuid::createUuid(), QDateTime(day, QTime(9, 5, 3)), "FCP Collatix started", LogEntryType::info},
            {QUuid::createUuid(), QDateTime(day, QTime(14, 0, 59)), "X", LogEntryType::error}};
        // Hours are padded to two digits, so 9:05:03 becomes 09:05:03. The newline stands between
        // the entries and not after the last.
        QCOMPARE(ContentViewModel::logText(entries), "09:05:03 ℹ️ FCP Collatix started\n14:00:59 ❌ X");
        QCOMPARE(ContentViewModel::logText({}), QString());

        // Declared before the view model that gets its address, so it outlives it.
        FakeWindowServices window;
        ContentViewModel viewModel(&window);
        viewModel.copyLogToPasteboard();
        // Compared with the log as it is after the copy, which works because copying adds no
        // entry.
        QCOMPARE(window.clipboard, ContentViewModel::logText(viewModel.logEntries()));
        QCOMPARE(viewModel.logEntries().size(), size_t(1)); // the copy logs nothing
    }

    // Lines written while no run is under way leave the processing status alone.
    void logLinesReachTheStatusOnlyDuringARun() {
        ContentViewModel viewModel;
        viewModel.addLog(LogEntryType::warning, "ohne Lauf");
        QVERIFY(viewModel.processingStatus().isEmpty());
        viewModel.addLog(LogEntryType::info, "zweite");
        // Entry 0 is the start line, so 1 and 2 are the two added here. Each needs an id of its
        // own.
        QVERIFY(viewModel.logEntries()[1].id != viewModel.logEntries()[2].id);
    }
};

COLLATIX_TEST(ViewModelStartupTest)
#include "tst_ViewModelStartup.moc"
