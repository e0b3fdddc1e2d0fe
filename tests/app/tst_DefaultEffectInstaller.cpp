/*
 * Runs the installer of the default effect against a throwaway home folder and checks what it
 * throws, prints and leaves on disk. Each test first creates an InstallerSandbox, which stands in
 * for the home, resource and temporary folders, so it has to exist before the installer is asked
 * for anything. Tests of the full flow queue their answers in a FakeInstallerChooser and call
 * install(); the others go straight to installInto() with a folder. Both are tasks, so waitForTask
 * has to finish before output or files are compared. Leftovers in the temporary folder count as a
 * failure on success and error paths alike.
 */
#include "TaskWait.h"
#include "AppTestEnvironment.h"
#include "FakeInstallerChooser.h"
#include "InstallerSandbox.h"
#include "StdoutCapture.h"
#include "TestRegistry.h"
#include "app/Installer.h"
#include "export/EffectPresetParser.h"
#include "platform/Language.h"

#include <QDir>
#include <cerrno>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace collatix;
using namespace collatix::test;

namespace {

using Kind = InstallError::Kind;

// Relative to the home folder: tests join it with the sandbox's home. It is also the place
// isInstalled() looks under, so installing into any other folder leaves isInstalled() false.
const QString homeEffects = QStringLiteral("Movies/Motion Templates.localized/Effects.localized");

// The path of the installed file below whichever folder was chosen. The tests use it both to prove
// an installation and to prove that a failed one left nothing behind.
QString effectFile(const QString& chosen) {
    return QDir(chosen).filePath(QStringLiteral("Reelwright/ReelwrightEffekt/ReelwrightEffekt.moef"));
}

// "" on success, else the thrown error's text.
QString installInto(const QString& folder) {
    // Catching the base class Error turns every error of that family into text, so a caller
    // comparing with an empty string sees the reason in its failure message. An exception of
    // another type still leaves the function.
    try {
        waitForTask(Installer::defaultEffect().installInto(folder));
        return {};
    } catch (const Error& error) {
        return error.description();
    }
}

// Makes printed paths comparable between runs. The list is taken by value, so the edits stay in
// this copy. A line ending in the temporary root plus "/" and a UUID becomes "<TMPDIR>/<uuid>".
QStringList withTemporaryPath(QStringList lines, const QString& temporaryRoot) {
    // Matches upper-case hexadecimal digits only, together with the slash before them. A folder
    // name with a lower-case UUID would stay in the line and fail the comparison.
    static const QRegularExpression uuid(
        QStringLiteral("/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    // The root goes first: if it contained a UUID itself, replacing UUIDs earlier would alter the
    // root's text and it would no longer be found.
    for (QString& line : lines)
        line.replace(temporaryRoot, QStringLiteral("<TMPDIR>")).replace(uuid, QStringLiteral("/<uuid>"));
    return lines;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot named with the suffix _data
// supplies the rows for the slot without it. init() runs before each row, so no row starts from
// the state the last one left.
class DefaultEffectInstallerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }
    // The override is process-wide state, so it is taken back for test classes that run later in
    // the same program.
    void cleanupTestCase() { Language::setOverride(std::nullopt); }

    // German in every language; the start folder is set whether or not it exists.
    void chooserTexts() {
        // English is set on purpose: the German texts expected below prove that the installer
        // ignores the interface language here.
        Language::setOverride("en-US");
        InstallerSandbox sandbox;
        const InstallerChooser::FolderRequest request = Installer::defaultEffect().chooserRequest();
        QVERIFY(!request.title);
        QCOMPARE(
            request.message,
            QStringLiteral("Wähle den 'Effects.localized' Ordner aus deinem Motion Templates Verzeichnis.\n\n"
                           "⚠️ WICHTIG: Wähle GENAU den 'Effects.localized' Ordner!\n\n"
                           "Typischer Pfad: ~/Movies/Motion Templates.localized/Effects.localized/"));
        QCOMPARE(request.confirmLabel, "Auswählen");
        // The sandbox never creates this folder in this test, so the comparison also shows that a
        // start folder need not exist.
        QCOMPARE(request.startFolder, QDir(sandbox.home()).filePath(homeEffects));
        // The name passed in comes back unchanged at the end of the informative text, which
        // folderNames relies on to recognise the rejected folder.
        const InstallerChooser::WrongFolderAlert alert = Installer::defaultEffect().wrongFolderAlert("Effekt");
        QCOMPARE(alert.message, "Falscher Ordner ausgewählt");
        QCOMPARE(alert.informativeText, "Bitte wähle den Ordner 'Effects.localized' (oder 'Effects' / "
                                        "'Effekte') aus.\n\nDu hast gewählt: Effekt");
        QCOMPARE(alert.retryButton, "Erneut versuchen");
        QCOMPARE(alert.cancelButton, "Abbrechen");
    }

    // The accepted names are matched exactly. The rejected ones cover the parent folder, other
    // letter case ("effects.localized", "EFFECTS"), a missing last letter ("Effekt") and a
    // trailing space ("Effects ").
    void folderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        for (const char* name : {"Effects.localized", "Effects", "Effekte"})
            QTest::newRow(name) << name << true;
        for (const char* name : {"Motion Templates.localized", "Motion Templates", "effects.localized",
                                 "EFFECTS", "Effekt", "Effects ", "Titles.localized"})
            QTest::newRow(name) << name << false;
    }
    void folderNames() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("ReelwrightEffekt.zip"));
        const QString folder = sandbox.homeFolder("Choice/" + name);
        FakeInstallerChooser chooser;
        // One folder is queued and no retry. An accepted name therefore installs at once, while a
        // rejected one leads to a single alert and then to cancellation.
        chooser.folders = {folder};
        StdoutCapture out;
        QString error;
        // No QFAIL follows the wait, because accepted rows are meant to return normally. For
        // rejected rows the empty error text would fail the comparison further down if nothing
        // were thrown.
        try {
            waitForTask(Installer::defaultEffect().install(chooser));
        } catch (const InstallError& thrown) {
            QCOMPARE(thrown.kind(), Kind::userCancelled);
            error = thrown.description();
        }
        const QStringList lines = out.lines();
        // Comparing with the flag checks both directions: the line must be there for an accepted
        // name and must be absent for a rejected one.
        QCOMPARE(lines.contains("DefaultEffectInstaller: ✅ Korrekter Ordner gewählt: " + name), accepted);
        QCOMPARE(QFileInfo::exists(effectFile(folder)), accepted);
        if (accepted) {
            QVERIFY(chooser.alerts.empty());
        } else {
            QCOMPARE(chooser.alerts.size(), size_t(1));
            QVERIFY(chooser.alerts[0].informativeText.endsWith("Du hast gewählt: " + name));
            QCOMPARE(error, "Installation abgebrochen");
            QCOMPARE(lines.last(), "DefaultEffectInstaller: ❌ User hat abgebrochen");
        }
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }

    // Without the archive the chooser never opens.
    void archiveMissing() {
        // No archive is put into this sandbox. A valid folder is queued all the same, so that the
        // missing archive is the only reason to fail.
        InstallerSandbox sandbox;
        FakeInstallerChooser chooser;
        chooser.folders = {sandbox.homeFolder(homeEffects)};
        StdoutCapture out;
        try {
            waitForTask(Installer::defaultEffect().install(chooser));
            // Reached only if install() returns normally. Without it a silent success would skip
            // the catch block and its checks.
            QFAIL("no error");
        } catch (const InstallError& error) {
            QCOMPARE(error.kind(), Kind::notInBundle);
            QCOMPARE(error.description(), "ReelwrightEffekt.moef nicht im App-Bundle gefunden");
        }
        QCOMPARE(out.lines(),
                 QStringList({"DefaultEffectInstaller: ❌ ReelwrightEffekt.zip nicht im Bundle gefunden"}));
        QVERIFY(chooser.requests.empty());
    }

    // The whole flow with a retry; the installed effect is one the effect reader takes.
    // A second install replaces the first: stale files and links go, a link's target stays.
    void installAndReinstall() {
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("ReelwrightEffekt.zip"));
        const QString effects = sandbox.homeFolder(homeEffects);
        FakeInstallerChooser chooser;
        // The first answer is the parent folder, whose name is refused. The one queued retry
        // answers the resulting alert, and the second request then gets the right folder.
        chooser.folders = {sandbox.homeFolder("Movies/Motion Templates.localized"), effects};
        chooser.retries = {true};
        QVERIFY(!Installer::defaultEffect().isInstalled());
        StdoutCapture out;
        waitForTask(Installer::defaultEffect().install(chooser));
        const QStringList lines = withTemporaryPath(out.lines(), sandbox.temporary());
        const QString archive = QDir(sandbox.resources()).filePath("ReelwrightEffekt.zip");
        const QString target = effects + "/Reelwright/ReelwrightEffekt";
        // The whole list is compared, so order counts and an extra line fails. The refused first
        // choice prints nothing: the line about the accepted folder follows directly after the one
        // about the archive.
        QCOMPARE(
            lines,
            QStringList({"DefaultEffectInstaller: ✅ ZIP im Bundle gefunden: " + archive,
                         "DefaultEffectInstaller: ✅ Korrekter Ordner gewählt: Effects.localized",
                         "DefaultEffectInstaller: User wählte: " + effects,
                         "DefaultEffectInstaller: ZIP entpackt nach: <TMPDIR>/<uuid>",
                         "DefaultEffectInstaller: ✅ Effekt-Ordner gefunden: <TMPDIR>/<uuid>/ReelwrightEffekt",
                         "DefaultEffectInstaller: Ziel: " + target,
                         "DefaultEffectInstaller: ✅ Erfolgreich installiert"}));
        // One request for the refused folder and one after the retry.
        QCOMPARE(chooser.requests.size(), size_t(2));
        QVERIFY(Installer::defaultEffect().isInstalled());
        const EffectReference effect = EffectPresetParser::parse(effectFile(effects));
        QCOMPARE(effect.name, "ReelwrightEffekt");
        QCOMPARE(effect.uid, "~/Effects.localized/Reelwright/ReelwrightEffekt/ReelwrightEffekt.moef");
        QCOMPARE(sandbox.leftInTemporary(), QStringList());

        // The link placed in the installed folder points here. If the reinstallation followed
        // links while deleting, keep.txt would be lost.
        const QString outside = sandbox.homeFolder("Outside");
        QVERIFY(InstallerSandbox::write(outside + "/keep.txt", "keep"));
        QVERIFY(InstallerSandbox::write(target + "/stale.txt", "stale"));
        QVERIFY(QFile::link(outside, target + "/link"));
        StdoutCapture again;
        QCOMPARE(installInto(effects), QString());
        QVERIFY(again.lines().contains("DefaultEffectInstaller: Alte Version gelöscht"));
        // QDir::System makes the listing include links whose target is gone, so a leftover link
        // would show up even if its target had been deleted.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList({"ReelwrightEffekt.moef"}));
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"keep.txt"}));
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }

    // Installed elsewhere, the effect counts as installed only at the fixed place.
    void installedOnlyAtTheFixedPlace() {
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("ReelwrightEffekt.zip"));
        const QString elsewhere = sandbox.homeFolder("Library/Effekte");
        QCOMPARE(installInto(elsewhere), QString());
        QVERIFY(QFileInfo::exists(effectFile(elsewhere)));
        QVERIFY(!Installer::defaultEffect().isInstalled());
        const QString fixed = sandbox.homeFolder(homeEffects + "/Reelwright/ReelwrightEffekt");
        // One byte that is no effect is enough: isInstalled() goes by the file's presence at the
        // fixed place and not by its content.
        QVERIFY(InstallerSandbox::write(fixed + "/ReelwrightEffekt.moef", "x"));
        QVERIFY(Installer::defaultEffect().isInstalled());
    }

    // Every failure after the temporary folder exists removes it, a failed unpacking too.
    void failures_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("printed");
        // Codes alone do not tell failures apart: 2 stands for this case and for the missing
        // effect file, so the text is compared too. The empty last column means that the row makes
        // no demand on the output.
        QTest::newRow("corrupt archive") << "corrupt"
                                         << "Fehler beim Kopieren: ZIP entpacken fehlgeschlagen" << 2 << "";
        QTest::newRow("no effect folder")
            << "noFolder"
            << "Fehler beim Kopieren: Ordner 'ReelwrightEffekt' nicht im ZIP gefunden" << 1
            << "DefaultEffectInstaller: ❌ Ordner 'ReelwrightEffekt' nicht im ZIP gefunden";
        QTest::newRow("no effect file")
            << "noFile"
            << "Fehler beim Kopieren: ReelwrightEffekt.moef nicht im Ordner gefunden" << 2
            << "DefaultEffectInstaller: ❌ ReelwrightEffekt.moef nicht im Ordner gefunden";
        // Creating a folder below a regular file fails with ENOTDIR. The system's own wording
        // follows the colon and can differ, so the expected texts stop there and are compared as
        // prefixes.
        QTest::newRow("Reelwright is a file")
            << "built"
            << "Fehler beim Kopieren: Ordner konnte nicht angelegt werden: " << int(ENOTDIR)
            << "DefaultEffectInstaller: ❌ Fehler: Ordner konnte nicht angelegt werden: ";
    }
    void failures() {
        QFETCH(QString, archive);
        QFETCH(QString, error);
        QFETCH(int, code);
        QFETCH(QString, printed);
        InstallerSandbox sandbox;
        // Each kind of archive breaks a different step: unpacking, finding the folder, finding the
        // file. The "built" row has a good archive and fails only at the destination, through the
        // file written below.
        if (archive == "corrupt")
            QVERIFY(sandbox.writeResource("ReelwrightEffekt.zip", "not an archive"));
        else if (archive == "noFolder")
            QVERIFY(sandbox.makeArchive("ReelwrightEffekt.zip", {{"Other/ReelwrightEffekt.moef", "x"}}));
        else if (archive == "noFile")
            QVERIFY(sandbox.makeArchive("ReelwrightEffekt.zip", {{"ReelwrightEffekt/Other.moef", "x"}}));
        else
            QVERIFY(sandbox.useBuiltArchive("ReelwrightEffekt.zip"));
        const QString effects = sandbox.homeFolder(homeEffects);
        if (archive == "built")
            QVERIFY(InstallerSandbox::write(effects + "/Reelwright", "a file"));

        StdoutCapture out;
        try {
            waitForTask(Installer::defaultEffect().installInto(effects));
            QFAIL("no error");
        } catch (const InstallError& thrown) {
            QCOMPARE(thrown.kind(), Kind::copyFailed);
            QVERIFY2(thrown.description().startsWith(error), qPrintable(thrown.description()));
            QVERIFY(thrown.underlying());
            QCOMPARE(thrown.underlying()->code(), code);
            // In the "built" row the underlying code is the system's errno value, so the
            // installer's own domain is demanded only for the other rows.
            if (archive != "built")
                QCOMPARE(thrown.underlying()->domain(), "DefaultEffectInstaller");
        }
        const QStringList lines = out.lines();
        // The check for an empty text also keeps last() from being called on an empty list when
        // nothing was printed.
        if (!printed.isEmpty())
            QVERIFY2(lines.last().startsWith(printed), qPrintable(lines.last()));
        QVERIFY(!QFileInfo::exists(effectFile(effects)));
        // The file in the way must survive with its content, so the installer may not delete it to
        // make room for its folder.
        if (archive == "built")
            QCOMPARE(InstallerSandbox::read(effects + "/Reelwright"), QByteArray("a file"));
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it, or its meta-object code would be missing at link time.
COLLATIX_TEST(DefaultEffectInstallerTest)
#include "tst_DefaultEffectInstaller.moc"
