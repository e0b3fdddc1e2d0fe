/*
 * Runs the title template installer against a sandboxed home folder and compares what it leaves on
 * disk, prints and throws. Tests of the dialog go through install() with a fake chooser that has
 * its answers prepared; tests of the copying call installInto() directly and get its error back as
 * a value. Archives are either the built one or small ones made for a row. The language override
 * is shared by the whole program, so tests of translated texts set it themselves. Most installing
 * tests end by checking that the temporary directory holds nothing.
 */
#include "TaskWait.h"
#include "AppTestEnvironment.h"
#include "FakeInstallerChooser.h"
#include "InstallerSandbox.h"
#include "StdoutCapture.h"
#include "TestRegistry.h"
#include "app/Installer.h"
#include "platform/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace collatix;
using namespace collatix::test;

namespace {

using Kind = InstallError::Kind;

// Each title sits in a folder of its own name: for target "/t" and name "NOTRIX1" the result is
// "/t/NOTRIX1/NOTRIX1.moti".
QString moti(const QString& target, const QString& name) {
    return QDir(target).filePath(name + u'/' + name + QStringLiteral(".moti"));
}

// The template as the build packed it.
bool isPackedTemplate(const QString& target, const QString& name) {
    // Looks into the content, because a file of the right name may also be one a test wrote: "old"
    // or "1" lacks the title element and gives false.
    return InstallerSandbox::read(moti(target, name)).contains("<title name=\"" + name.toUtf8() + "\">");
}

// The installation's outcome: "" on success, else the thrown error's text.
struct Outcome {
    QString error;
    // Stays false on success too, so read it together with the error text.
    bool ownError = false; // an InstallationError rather than a platform one
};

// Skips the chooser and its folder name check, and turns what is thrown into a value that a test
// can compare. The two error types keep their text in different calls, which is why they are
// caught apart.
Outcome installInto(const QString& folder) {
    try {
        // The installation is a task; an error it ends with has to surface from this wait for the
        // handlers below to see it.
        waitForTask(Installer::titleTemplates().installInto(folder));
        return {};
    } catch (const InstallError& error) {
        return {error.localizedDescription(), true};
    } catch (const Error& error) {
        return {error.description(), false};
    }
}

// The printed lines with the temporary folder's random path as "<tmp>".
QStringList withTemporaryPath(QStringList lines) {
    // The path is different in every run, so it is read from the line that announces it. With "📦
    // Temp-Verzeichnis: /a/b" the path is "/a/b", and a later "/a/b/Templates" becomes
    // "<tmp>/Templates".
    const QString marker = QStringLiteral("📦 Temp-Verzeichnis: ");
    QString temporary;
    for (const QString& line : lines)
        if (line.startsWith(marker))
            temporary = line.mid(marker.size());
    // Replacing an empty string would put the marker between all characters, so without an
    // announced path the lines stay as they are.
    if (!temporary.isEmpty())
        for (QString& line : lines)
            line.replace(temporary, QStringLiteral("<tmp>"));
    return lines;
}

} // namespace

class TemplateInstallerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }
    // The override is set by a static call and outlives the test object. Without this, test
    // classes that run later in the same program would inherit the last language.
    void cleanupTestCase() { Language::setOverride(std::nullopt); }

    // The title follows the language; the message and the wrong-folder alert stay German.
    void chooserTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("German") << "de-DE"
                                << "Titles-Ordner auswählen";
        QTest::newRow("English") << "en-US"
                                 << "Select Titles Folder";
        QTest::newRow("no preferred language") << ""
                                               << "Select Titles Folder";
    }
    void chooserTexts() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        // Has to come before chooserRequest(), which picks the title by the language in force.
        Language::setOverride(language);
        const InstallerChooser::FolderRequest request = Installer::titleTemplates().chooserRequest();
        QCOMPARE(request.title, title);
        QCOMPARE(
            request.message,
            QStringLiteral("Wähle den 'Titles.localized' Ordner aus deinem Motion Templates Verzeichnis.\n\n"
                           "⚠️ WICHTIG: Wähle GENAU den 'Titles.localized' Ordner!\n\n"
                           "Typischer Pfad: ~/Movies/Motion Templates.localized/Titles.localized/"));
        QVERIFY(!request.confirmLabel);
        // The name given here comes back at the end of the informative text; the rest of the alert
        // is fixed.
        const InstallerChooser::WrongFolderAlert alert = Installer::titleTemplates().wrongFolderAlert("titles");
        QCOMPARE(alert.message, "Falscher Ordner ausgewählt");
        QCOMPARE(alert.informativeText, "Bitte wähle den Ordner 'Titles.localized' (oder 'Titles' / 'Titel') "
                                        "aus.\n\nDu hast gewählt: titles");
        QCOMPARE(alert.retryButton, "Erneut versuchen");
        QCOMPARE(alert.cancelButton, "Abbrechen");
    }

    // The chooser opens in Titles.localized, else in Motion Templates.localized, else
    // where the platform likes.
    void startFolder_data() {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("neither") << ""
                                 << "";
        QTest::newRow("Motion Templates only") << "Movies/Motion Templates.localized"
                                               << "Movies/Motion Templates.localized";
        QTest::newRow("Titles folder") << "Movies/Motion Templates.localized/Titles.localized"
                                       << "Movies/Motion Templates.localized/Titles.localized";
    }
    // Both columns are relative to the sandbox's home, since its path is known only once the
    // sandbox exists.
    void startFolder() {
        QFETCH(QString, present);
        QFETCH(QString, expected);
        InstallerSandbox sandbox;
        QVERIFY(sandbox.isValid());
        if (!present.isEmpty())
            sandbox.homeFolder(present);
        // No start folder is a valid answer, not an error; value_or turns it into an empty string
        // so that all rows share one comparison.
        const auto start = Installer::titleTemplates().startFolder();
        QCOMPARE(start.value_or(QString()),
                 expected.isEmpty() ? QString() : QDir(sandbox.home()).filePath(expected));
    }

    // Exact, case-sensitive names; a refused one shows the alert, whose "Abbrechen" cancels.
    void folderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        for (const char* name :
             {"Titles.localized", "Titles", "Titel", "Motion Templates.localized", "Motion Templates"})
            QTest::newRow(name) << name << true;
        // Near misses: a different case, a blank at the end that must not be trimmed, the folder
        // of another template type, and the installer's own target folder.
        for (const char* name : {"titles.localized", "TITLES", "titel", "Titles.localized ",
                                 "Motion templates", "Effects.localized", "Reelwright"})
            QTest::newRow(name) << name << false;
    }
    void folderNames() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        FakeInstallerChooser chooser;
        // The only answer prepared. For a refused name no retry is queued either, so the alert
        // counts as cancelled and install() throws instead of asking again.
        chooser.folders = {sandbox.homeFolder("Choice/" + name)};
        StdoutCapture out;
        QString error;
        // An accepted name leaves this block without an exception and keeps the error empty; the
        // checks below tell the two cases apart by that.
        try {
            waitForTask(Installer::titleTemplates().install(chooser));
        } catch (const InstallError& thrown) {
            QCOMPARE(thrown.kind(), Kind::userCancelled);
            error = thrown.localizedDescription();
        }
        const QStringList lines = out.lines();
        QCOMPARE(chooser.requests.size(), size_t(1));
        // The line must appear for an accepted name and be absent for a refused one, hence the
        // comparison with the flag instead of a plain check.
        QCOMPARE(lines.contains("TemplateInstaller: ✅ Korrekter Ordner gewählt: " + name), accepted);
        QCOMPARE(Installer::titleTemplates().isInstalled(), accepted);
        if (accepted) {
            QVERIFY(chooser.alerts.empty());
            QVERIFY(error.isEmpty());
        } else {
            QCOMPARE(chooser.alerts.size(), size_t(1));
            QCOMPARE(chooser.alerts[0].informativeText, "Bitte wähle den Ordner 'Titles.localized' (oder "
                                                        "'Titles' / 'Titel') aus.\n\nDu hast gewählt: " +
                                                            name);
            // The test sets no language of its own and expects the German text after init().
            QCOMPARE(error, "Installation abgebrochen");
        }
        // Holds for both outcomes: a finished installation has cleaned up, and a cancelled one has
        // left nothing.
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }

    // "Erneut versuchen" opens a new chooser; cancelling a chooser ends with userCancelled.
    void retryAndCancel() {
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        const QString titles = sandbox.homeFolder("Movies/Motion Templates.localized/Titles.localized");
        FakeInstallerChooser chooser;
        // "Movies" is refused, the queued retry reopens the chooser, and the second answer is
        // accepted. That makes two requests but only one alert.
        chooser.folders = {sandbox.homeFolder("Movies"), titles};
        chooser.retries = {true};
        waitForTask(Installer::titleTemplates().install(chooser));
        QCOMPARE(chooser.requests.size(), size_t(2));
        QCOMPARE(chooser.alerts.size(), size_t(1));
        QVERIFY(chooser.alerts[0].informativeText.endsWith("Du hast gewählt: Movies"));
        QVERIFY(QFileInfo::exists(moti(titles + "/Reelwright", "NOTRIX2")));

        // A regional tag other than the "en-US" used elsewhere; it has to select the English text
        // as well.
        Language::setOverride("en-GB");
        FakeInstallerChooser cancelling; // answers no folder
        try {
            waitForTask(Installer::titleTemplates().install(cancelling));
            // Reached only if install() returned normally, which would mean the cancelling went
            // unnoticed.
            QFAIL("no error");
        } catch (const InstallError& error) {
            QCOMPARE(error.kind(), Kind::userCancelled);
            QCOMPARE(error.localizedDescription(), "Installation cancelled");
        }
        QCOMPARE(cancelling.requests.size(), size_t(1));
        // The alert belongs to a wrong folder; closing the chooser without a folder must not raise
        // it.
        QVERIFY(cancelling.alerts.empty());
    }

    // Where the templates go for each kind of accepted folder; missing folders are made.
    void destination_data() {
        // "chosen" and "target" are relative to the sandbox's home; "name" is what the installer
        // prints as the chosen folder's name.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::newRow("Titles.localized") << "Movies/Motion Templates.localized/Titles.localized"
                                          << "Titles.localized"
                                          << "Movies/Motion Templates.localized/Titles.localized/Reelwright";
        QTest::newRow("Titel") << "X/Titel"
                               << "Titel"
                               << "X/Titel/Reelwright";
        // The printed name must still be "Titles", although the part after the last slash is
        // empty.
        QTest::newRow("trailing slash") << "X/Titles/"
                                        << "Titles"
                                        << "X/Titles/Reelwright";
        // Below a Motion Templates folder one more level is added, and it is called
        // "Titles.localized" even when the chosen folder lacks the ".localized" ending.
        QTest::newRow("Motion Templates, no Titles folder")
            << "X/Motion Templates"
            << "Motion Templates"
            << "X/Motion Templates/Titles.localized/Reelwright";
        QTest::newRow("Motion Templates.localized")
            << "Movies/Motion Templates.localized"
            << "Motion Templates.localized"
            << "Movies/Motion Templates.localized/Titles.localized/Reelwright";
    }
    void destination() {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QString, target);
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        const QString folder = sandbox.homeFolder(chosen);
        // What the user keeps in the chosen folder stays where it is.
        const QString neighbour = folder + "/Other/Other.moti";
        QDir().mkpath(QFileInfo(neighbour).path());
        QVERIFY(InstallerSandbox::write(neighbour, "mine"));

        // Starts before acceptChosenFolder(), because that call prints the first of the lines
        // compared at the end.
        StdoutCapture out;
        // installInto() does not go through the chooser, so the name check is called here by hand,
        // in the order the dialog would follow.
        QVERIFY(Installer::titleTemplates().acceptChosenFolder(folder));
        QCOMPARE(installInto(folder).error, QString());
        const QString installed = QDir(sandbox.home()).filePath(target);
        QVERIFY(isPackedTemplate(installed, "NOTRIX1"));
        QVERIFY(isPackedTemplate(installed, "NOTRIX2"));
        // The whole listing is compared, so anything extra that came along from the archive would
        // show up. QDir sorts by name by default, which fixes the order.
        QCOMPARE(QDir(installed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"NOTRIX1", "NOTRIX2"}));
        QCOMPARE(InstallerSandbox::read(neighbour), QByteArray("mine"));
        QVERIFY(Installer::titleTemplates().isInstalled());
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
        // Compares the complete output, so a missing, additional or reordered line fails too. The
        // temporary path occurs in two of the lines and is masked in both.
        QCOMPARE(
            withTemporaryPath(out.lines()),
            QStringList({"TemplateInstaller: ✅ Korrekter Ordner gewählt: " + name,
                         "📦 Temp-Verzeichnis: <tmp>", "📂 Inhalt nach Entpacken:", "  - Templates",
                         "    - NOTRIX1", "    - NOTRIX2", "✅ Templates-Ordner gefunden: <tmp>/Templates"}));
    }

    // A second run leaves exactly the archive's files; a link in the old copy goes as a
    // link, and what it leads to stays untouched.
    void secondInstallReplacesTheFirst() {
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        const QString titles = sandbox.homeFolder("Movies/Motion Templates.localized/Titles.localized");
        const QString target = titles + "/Reelwright";
        QCOMPARE(installInto(titles).error, QString());

        // Lies outside the target folder; the links made below lead here, and its content shows
        // whether the installer followed one of them.
        const QString outside = sandbox.homeFolder("Outside");
        QVERIFY(InstallerSandbox::write(outside + "/keep.txt", "keep"));
        // Three kinds of leftovers inside the old NOTRIX1: a file the archive does not have, a
        // changed template, and a link to a folder.
        QVERIFY(InstallerSandbox::write(target + "/NOTRIX1/stale.txt", "stale"));
        QVERIFY(InstallerSandbox::write(moti(target, "NOTRIX1"), "old"));
        QVERIFY(QFile::link(outside, target + "/NOTRIX1/link"));
        // Here the title folder itself becomes a link. Copying into it without removing the link
        // first would put the files into "Outside".
        QVERIFY(QDir(target + "/NOTRIX2").removeRecursively());
        QVERIFY(QFile::link(outside, target + "/NOTRIX2"));

        QCOMPARE(installInto(titles).error, QString());
        // QDir leaves out links whose target is missing unless System is given; with it, a
        // leftover link is listed in any state.
        QCOMPARE(QDir(target + "/NOTRIX1").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList({"NOTRIX1.moti"}));
        QVERIFY(isPackedTemplate(target, "NOTRIX1"));
        // Needed beside the content check, since reading a template through a link would succeed
        // just as well.
        QVERIFY(!QFileInfo(target + "/NOTRIX2").isSymLink());
        QVERIFY(isPackedTemplate(target, "NOTRIX2"));
        // Nothing was deleted through the links and nothing was written through them: the folder
        // still holds its one file.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"keep.txt"}));
        QCOMPARE(InstallerSandbox::read(outside + "/keep.txt"), QByteArray("keep"));
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }

    // Archives the installer cannot use: each ends with its own error, and nothing stays
    // behind in the temporary directory.
    void unusableArchive_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("language");
        // The full text where the installer throws its own error, otherwise a part that the
        // platform's message must contain.
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("ownError");
        QTest::addColumn<QString>("printed");
        // What the target folder holds afterwards, which need not be empty after a failure.
        QTest::addColumn<QStringList>("installed");
        QTest::newRow("missing") << "missing"
                                 << "de"
                                 << "Templates.zip nicht im App-Bundle gefunden" << true << ""
                                 << QStringList();
        QTest::newRow("missing, English")
            << "missing"
            << "en"
            << "Templates.zip not found in app bundle" << true << "" << QStringList();
        QTest::newRow("corrupt") << "corrupt"
                                 << "de"
                                 << "Fehler beim Entpacken des ZIP-Archivs" << true << "" << QStringList();
        QTest::newRow("corrupt, English") << "corrupt"
                                          << "en"
                                          << "Error unpacking ZIP archive" << true << "" << QStringList();
        QTest::newRow("neither title") << "neither"
                                       << "de"
                                       << "Ungültige ZIP-Struktur" << true
                                       << "❌ Weder 'Templates/' noch 'NOTRIX1' gefunden" << QStringList();
        QTest::newRow("neither title, English")
            << "neither"
            << "en"
            << "Invalid ZIP structure" << true << "❌ Weder 'Templates/' noch 'NOTRIX1' gefunden"
            << QStringList();
        // The structure check passes; copying NOTRIX2 fails after NOTRIX1 went in.
        QTest::newRow("one title") << "one"
                                   << "de"
                                   << "NOTRIX2" << false
                                   << "⚠️ Templates direkt im ZIP-Root gefunden (kein Templates-Wrapper)"
                                   << QStringList({"NOTRIX1"});
        // The usable archive among these rows: without a "Templates" folder around them both
        // titles are still found, and only the printed warning tells the difference.
        QTest::newRow("both titles without wrapper")
            << "unwrapped"
            << "de"
            << "" << false << "⚠️ Templates direkt im ZIP-Root gefunden (kein Templates-Wrapper)"
            << QStringList({"NOTRIX1", "NOTRIX2"});
    }
    void unusableArchive() {
        QFETCH(QString, archive);
        QFETCH(QString, language);
        QFETCH(QString, error);
        QFETCH(bool, ownError);
        QFETCH(QString, printed);
        QFETCH(QStringList, installed);
        Language::setOverride(language);
        InstallerSandbox sandbox;
        // "missing" matches no branch, so no archive is written for it. The corrupt one begins
        // with the ZIP signature, so looking at the first bytes would not be enough to reject it.
        // In the unwrapped one, the entry "->NOTRIX1.moti" is packed as a link.
        if (archive == "corrupt")
            QVERIFY(sandbox.writeResource("Templates.zip", "PK\x03\x04 no archive after all"));
        else if (archive == "neither")
            QVERIFY(sandbox.makeArchive("Templates.zip", {{"Other/Other.moti", "x"}}));
        else if (archive == "one")
            QVERIFY(sandbox.makeArchive("Templates.zip", {{"NOTRIX1/NOTRIX1.moti", "1"}}));
        else if (archive == "unwrapped")
            QVERIFY(sandbox.makeArchive("Templates.zip", {{"NOTRIX1/NOTRIX1.moti", "1"},
                                                          {"NOTRIX1/Alias.moti", "->NOTRIX1.moti"},
                                                          {"NOTRIX2/NOTRIX2.moti", "2"}}));
        const QString titles = sandbox.homeFolder("Movies/Motion Templates.localized/Titles.localized");

        StdoutCapture out;
        const Outcome outcome = installInto(titles);
        const QStringList lines = out.lines();
        // The installer's own errors have a fixed text and are compared whole. A platform error
        // carries more around the expected part, so for the row "one title" it is enough that
        // "NOTRIX2" is named.
        if (ownError)
            QCOMPARE(outcome.error, error);
        else
            QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
        QCOMPARE(outcome.ownError, ownError);
        if (!printed.isEmpty())
            QVERIFY(lines.contains(printed));
        const QString target = titles + "/Reelwright";
        // entryList() also gives an empty list for a folder that does not exist, so the rows with
        // nothing installed allow either a missing or an empty target.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), installed);
        // A link in the archive arrives as a link.
        if (archive == "unwrapped")
            QCOMPARE(QFile::symLinkTarget(target + "/NOTRIX1/Alias.moti"), target + "/NOTRIX1/NOTRIX1.moti");
        // For "one title" NOTRIX1 is already on disk and the answer must still be false: a partly
        // copied set does not count as installed.
        QCOMPARE(Installer::titleTemplates().isInstalled(), error.isEmpty());
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }

    // A file called "Reelwright" where the folder should be: the error names that
    // file and the system's reason, in the window's language.
    void reelwrightIsAFileNamed_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << "de-DE" << "Ordner konnte nicht angelegt werden: ";
        QTest::newRow("English") << "en-US" << "Could not create folder: ";
    }
    void reelwrightIsAFileNamed() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // Set before the installation, because the error text is built inside installInto() and
        // comes back as a finished string.
        Language::setOverride(language);
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        const QString titles = sandbox.homeFolder("X/Titel");
        QVERIFY(InstallerSandbox::write(titles + "/Reelwright", "a file"));
        const Outcome outcome = installInto(titles);
        // Lifted before the comparison, since a failing QCOMPARE leaves the function at once and
        // would skip it.
        Language::setOverride(std::nullopt);
        // The system's reason is asked for at run time, as its wording depends on platform and
        // locale. In English the whole reads like "Could not create folder:
        // <home>/X/Titel/Reelwright (Not a directory)".
        QCOMPARE(outcome.error, text + titles + "/Reelwright (" + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + ")");
    }

    // A file called "Reelwright" is left alone; the copy into it fails.
    void reelwrightIsAFile() {
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        const QString titles = sandbox.homeFolder("X/Titles");
        QVERIFY(InstallerSandbox::write(titles + "/Reelwright", "a file"));
        const Outcome outcome = installInto(titles);
        // Only the kind of failure matters here, a platform error and not one of the installer's
        // own; the exact text is checked in the test above.
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(!outcome.ownError);
        // The installer may replace an earlier folder of this name, but a file in its place must
        // keep both its type and its content.
        QVERIFY(QFileInfo(titles + "/Reelwright").isFile());
        QCOMPARE(InstallerSandbox::read(titles + "/Reelwright"), QByteArray("a file"));
        QVERIFY(!Installer::titleTemplates().isInstalled());
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }
};

// The class with Q_OBJECT is declared in a source file, so moc's output has to be included after
// it for the test slots to be found.
COLLATIX_TEST(TemplateInstallerTest)
#include "tst_TemplateInstaller.moc"
