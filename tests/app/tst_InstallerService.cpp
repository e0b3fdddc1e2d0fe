/*
 * Walks through the installer calls in the order a user would trigger them: ask for the chooser,
 * check the picked folder, install, then look at the reported state. Installing is asynchronous:
 * the call returns a request number, and the result map arrives later in a signal carrying that
 * number. Each test works in its own sandbox with a home folder and archives, and counts the
 * state-change signals to pin down which steps may emit one.
 */
#include "AppTestEnvironment.h"
#include "InstallerSandbox.h"
#include "StdoutCapture.h"
#include "TestRegistry.h"
#include "app/InstallerService.h"
#include "platform/Language.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <functional>

using namespace collatix;
using namespace collatix::test;

namespace {
const QString homeEffects = QStringLiteral("Movies/Motion Templates.localized/Effects.localized");

// Starts an installation and waits for the result with its number.
QVariantMap finishedInstall(InstallerService& service, const std::function<int()>& start) {
    // The spy has to exist before the start, or a result emitted during the call itself would be
    // missed.
    QSignalSpy finished(&service, &InstallerService::installFinished);
    const int request = start();
    // QSignalSpy::wait only notices new emissions. Without the isEmpty check, a result that had
    // already arrived would cost the full 60 seconds and then count as a timeout.
    if (finished.isEmpty() && !finished.wait(60000))
        return {{"timeout", true}};
    // Exactly one result with the returned number is accepted. The marker maps here and above
    // match no expected result, so the caller's comparison fails and shows the cause.
    if (finished.size() != 1 || finished.first().at(0).toInt() != request)
        return {{"wrong request", true}};
    return finished.first().at(1).toMap();
}
}

// The steps the settings sheet's flow calls, and the install rows' states.
class InstallerServiceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }
    void cleanupTestCase() { Language::setOverride(std::nullopt); }

    void titles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("successTitle");
        QTest::addColumn<QString>("successText");
        QTest::addColumn<QString>("cancelText");
        QTest::newRow("German") << "de-DE"
                                << "Installation erfolgreich"
                                << "NOTRIX-Titel wurden erfolgreich installiert. Du findest sie in Motion "
                                   "unter:\nTitel → Reelwright"
                                << "Installation abgebrochen";
        QTest::newRow("English") << "en-US"
                                 << "Installation Successful"
                                 << "NOTRIX titles were successfully installed. You can find them in Motion "
                                    "under:\nTitles → Reelwright"
                                 << "Installation cancelled";
    }
    void titles() {
        QFETCH(QString, language);
        QFETCH(QString, successTitle);
        QFETCH(QString, successText);
        QFETCH(QString, cancelText);
        Language::setOverride(language);
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("Templates.zip"));
        InstallerService service;
        QSignalSpy changed(&service, &InstallerService::installStateChanged);
        QVERIFY(!service.templatesInstalled());

        const QVariantMap chooser = service.titlesChooser();
        QCOMPARE(chooser["ok"], true);
        QCOMPARE(chooser["startFolder"].toUrl(), QUrl());
        // The title is the same German text in both rows; only the message follows the language.
        QCOMPARE(
            service.cancelTitles(),
            QVariantMap({{"ok", false}, {"title", "Installation fehlgeschlagen"}, {"message", cancelText}}));

        const QString titel = sandbox.homeFolder("X/titel");
        // The folder is passed as a file URL in string form. The refusal names just the last path
        // component, so a folder ending in X/titel is reported as "titel".
        const QVariantMap refused = service.checkTitlesFolder(QUrl::fromLocalFile(titel).toString());
        QCOMPARE(refused["accepted"], false);
        QVERIFY(refused["informativeText"].toString().endsWith("Du hast gewählt: titel"));

        const QString titles = sandbox.homeFolder("Movies/Motion Templates.localized/Titles.localized");
        const QString url = QUrl::fromLocalFile(titles).toString();
        QCOMPARE(service.checkTitlesFolder(url)["accepted"], true);
        // The first chooser call gave an empty URL as start folder. Now that the titles folder has
        // been set up in the sandbox home, the chooser opens there.
        QCOMPARE(service.titlesChooser()["startFolder"].toUrl(), QUrl::fromLocalFile(titles));
        // Choosing, checking and cancelling must not announce a change; the single signal counted
        // further down therefore belongs to the installation.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(finishedInstall(service, [&] { return service.installTitlesInto(url); }),
                 QVariantMap({{"ok", true}, {"title", successTitle}, {"message", successText}}));
        QVERIFY(service.templatesInstalled());
        QCOMPARE(changed.count(), 1);
        // The archive's content lands in a Reelwright folder below the chosen one, not directly in
        // it.
        QVERIFY(QFileInfo::exists(titles + "/Reelwright/NOTRIX2/NOTRIX2.moti"));
    }

    // A failed reinstall shows the effect row as it is afterwards, not as it was.
    void effectStateAfterEveryAttempt() {
        InstallerSandbox sandbox;
        QVERIFY(sandbox.useBuiltArchive("ReelwrightEffekt.zip"));
        const QString effects = sandbox.homeFolder(homeEffects);
        InstallerService service;
        QSignalSpy changed(&service, &InstallerService::installStateChanged);

        const QVariantMap chooser = service.effectChooser();
        QCOMPARE(chooser["ok"], true);
        QCOMPARE(chooser["title"], QString());
        QCOMPARE(chooser["confirmLabel"], "Auswählen");
        QCOMPARE(chooser["startFolder"].toUrl(), QUrl::fromLocalFile(effects));
        // A plain path is passed here, while the titles test passes a file URL string; both forms
        // have to be accepted.
        QCOMPARE(service.checkEffectsFolder(effects)["accepted"], true);
        const QVariantMap done = finishedInstall(service, [&] { return service.installEffectInto(effects); });
        QCOMPARE(done["ok"], true);
        QCOMPARE(done["title"], "Installation erfolgreich");
        QCOMPARE(done["message"], "Standard-Effekt wurde erfolgreich installiert. Du findest ihn in Motion "
                                  "unter:\nEffects → Reelwright");
        QVERIFY(service.defaultEffectInstalled());
        QCOMPARE(changed.count(), 1);

        // The installed copy is taken away and the archive breaks: the row follows.
        QVERIFY(QDir(effects + "/Reelwright").removeRecursively());
        QVERIFY(QFile::remove(QDir(sandbox.resources()).filePath("ReelwrightEffekt.zip")));
        // The file exists but is not a ZIP, so the attempt gets as far as unpacking and fails
        // there. A missing archive is a different case, tested at the end.
        QVERIFY(sandbox.writeResource("ReelwrightEffekt.zip", "broken"));
        QCOMPARE(finishedInstall(service, [&] { return service.installEffectInto(effects); }),
                 QVariantMap({{"ok", false},
                              {"title", "Installation fehlgeschlagen"},
                              {"message", "Fehler beim Kopieren: ZIP entpacken fehlgeschlagen"}}));
        // The first installation had set this to true. With the folder removed and nothing
        // unpacked, the answer has to come from the disk, not from the last success.
        QVERIFY(!service.defaultEffectInstalled());
        // The failed attempt signals as well, so the count goes from 1 to 2. Without that signal a
        // view would keep showing the effect as installed.
        QCOMPARE(changed.count(), 2);

        // Capturing starts only now, so output from the two installations cannot mix with the one
        // line that cancelling prints.
        StdoutCapture out;
        QCOMPARE(service.cancelEffect()["message"], "Installation abgebrochen");
        QCOMPARE(out.lines(), QStringList({"DefaultEffectInstaller: ❌ User hat abgebrochen"}));

        // Without the archive no chooser is offered, only the failure.
        QVERIFY(QFile::remove(QDir(sandbox.resources()).filePath("ReelwrightEffekt.zip")));
        QCOMPARE(service.effectChooser(),
                 QVariantMap({{"ok", false},
                              {"title", "Installation fehlgeschlagen"},
                              {"message", "ReelwrightEffekt.moef nicht im App-Bundle gefunden"}}));
        // Covers the whole test: neither the successful run, the broken archive nor the missing
        // one may leave temporary files behind.
        QCOMPARE(sandbox.leftInTemporary(), QStringList());
    }
};

COLLATIX_TEST(InstallerServiceTest)
#include "tst_InstallerService.moc"
