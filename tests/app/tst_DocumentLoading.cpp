/*
 * Drives ContentViewModel through loading a project, assigning effects to its video roles and
 * choosing files and folders, and reads the outcome from its state and its log lines. Documents
 * are written to a temporary folder per test, while effect assignments go through
 * RoleEffectMapping, whose file is shared by every view model in the process. A test that needs
 * stored assignments must save them before it constructs the view model. Log texts depend on the
 * language in force when the entry is made, so tests set an override before the action they check.
 */
#include "AppTestEnvironment.h"
#include "FakeWindowServices.h"
#include "StdoutCapture.h"
#include "TestDocuments.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "export/RoleEffectMapping.h"
#include "platform/Language.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace collatix;
using namespace collatix::test;

namespace {

// Folds each role into one string so that a whole list can be compared at once: two enabled clips
// of Interview give "Interview=2", and after toggling "Interview=2 off". The order is that of the
// view model.
QStringList roleSummary(const ContentViewModel& viewModel) {
    QStringList out;
    for (const VideoRole& role : viewModel.videoRoles())
        out << QStringLiteral("%1=%2%3").arg(role.name).arg(role.clipCount).arg(role.isEnabled ? "" : " off");
    return out;
}

QStringList includedRoles(const ContentViewModel& viewModel) {
    return viewModel.includedRolesForView();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Name, identifier and URL all derive from one name, so equal names give equal references. No test
// creates the folder /fx, so such an effect counts as missing on disk.
EffectReference motionEffect(const QString& name) {
    return EffectReference{name, "~/Effects.localized/" + name + ".moef", "file:///fx/" + name + ".moef",
                           EffectReference::SourceType::motionTemplate};
}

} // namespace

// Each row starts after AppTestEnvironment::reset() and builds its own view model and folder. Data
// slots fill columns in the order they were added, so a new column has to go into every row at the
// same position.
class DocumentLoadingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTestEnvironment::prepare(); }
    void init() { AppTestEnvironment::reset(); }

    void load_data() {
        QTest::addColumn<QString>("chosen");   // relative to a temporary folder
        QTest::addColumn<QString>("document"); // the selected file, relative
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("log"); // after "FCP Collatix started"
        QTest::addColumn<QStringList>("roles");
        // The log gives the number of roles first and then one line per role. Upper-case names
        // come before lower-case ones, which puts "a-cam" after "Interview".
        const QStringList rolesLog{"ℹ️ Gefunden: 4 Video-Rollen", "ℹ️   → B-Roll: 1 Clips",
                                   "ℹ️   → Interview: 2 Clips", "ℹ️   → a-cam: 1 Clips",
                                   "ℹ️   → video: 1 Clips"};
        const QStringList roles{"B-Roll=1", "Interview=2", "a-cam=1", "video=1"};
        QTest::newRow("file") << "Reise.fcpxml"
                              << "Reise.fcpxml"
                              << "de-DE" << QStringList{"ℹ️ Ausgewählt: Reise.fcpxml"} + rolesLog
                              << roles;
        QTest::newRow("file, English")
            << "Reise.fcpxml"
            << "Reise.fcpxml"
            << "en-US" << QStringList{"ℹ️ Selected: Reise.fcpxml"} + rolesLog << roles;
        // Choosing a bundle selects the Info.fcpxml inside it, while the log and the original file
        // name keep the bundle's own name.
        QTest::newRow("bundle") << "Trip.fcpxmld"
                                << "Trip.fcpxmld/Info.fcpxml"
                                << "de" << QStringList{"ℹ️ Ausgewählt: Trip.fcpxmld"} + rolesLog
                                << roles;
        QTest::newRow("bundle, upper-case extension")
            << "TRIP.FCPXMLD"
            << "TRIP.FCPXMLD/Info.fcpxml"
            << "de" << QStringList{"ℹ️ Ausgewählt: TRIP.FCPXMLD"} + rolesLog << roles;
        // With no document inside, the selection stays on the bundle itself and the load ends in
        // an error line. The expected line stops after the colon because the loader's reason
        // follows.
        QTest::newRow("bundle without Info.fcpxml")
            << "Leer.fcpxmld"
            << "Leer.fcpxmld"
            << "de" << QStringList{"ℹ️ Ausgewählt: Leer.fcpxmld", "❌ Fehler beim Parsen der Rollen: "}
            << QStringList();
        QTest::newRow("damaged") << "Kaputt.fcpxml"
                                 << "Kaputt.fcpxml"
                                 << "de"
                                 << QStringList{"ℹ️ Ausgewählt: Kaputt.fcpxml",
                                                "❌ Fehler beim Parsen der Rollen: "}
                                 << QStringList();
        // A readable document without clips is no error: it reports 0 roles and still counts as
        // loaded, unlike the damaged one above.
        QTest::newRow("no clips") << "Leer.fcpxml"
                                  << "Leer.fcpxml"
                                  << "de"
                                  << QStringList{"ℹ️ Ausgewählt: Leer.fcpxml",
                                                 "ℹ️ Gefunden: 0 Video-Rollen"}
                                  << QStringList();
        // "VFX" and "VFX Scanline DI Final" must stay two roles, although one name begins with the
        // other.
        QTest::newRow("real export") << "SyncClipRoles.fcpxml"
                                     << "SyncClipRoles.fcpxml"
                                     << "de"
                                     << QStringList{"ℹ️ Ausgewählt: SyncClipRoles.fcpxml",
                                                    "ℹ️ Gefunden: 3 Video-Rollen",
                                                    "ℹ️   → VFX: 1 Clips",
                                                    "ℹ️   → VFX Scanline DI Final: 1 Clips",
                                                    "ℹ️   → video: 3 Clips"}
                                     << QStringList{"VFX=1", "VFX Scanline DI Final=1", "video=3"};
    }
    void load() {
        QFETCH(QString, chosen);
        QFETCH(QString, document);
        QFETCH(QString, language);
        QFETCH(QStringList, log);
        QFETCH(QStringList, roles);
        QTemporaryDir root;
        const QDir dir(root.path());
        // The files for all rows are written each time, and the row merely picks one of them by
        // name.
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(
            TestDocuments::write(dir.filePath("Trip.fcpxmld/Info.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(
            TestDocuments::write(dir.filePath("TRIP.FCPXMLD/Info.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(dir.mkpath("Leer.fcpxmld/Media"));
        // The resources element is never closed, so the text is not well-formed XML.
        QVERIFY(TestDocuments::write(dir.filePath("Kaputt.fcpxml"), "<fcpxml><resources></fcpxml>"));
        QVERIFY(TestDocuments::write(dir.filePath("Leer.fcpxml"), TestDocuments::document({})));
        QVERIFY(
            QFile::copy(TestMedia::fixture("SyncClipRoles.fcpxml"), dir.filePath("SyncClipRoles.fcpxml")));
        Language::setOverride(language);

        ContentViewModel viewModel;
        // Taken before the load and compared at the end: loading a document must leave the status
        // of an action alone.
        const ActionStatus before = viewModel.colorGradingStatus();
        viewModel.loadFile(dir.filePath(chosen));
        QCOMPARE(viewModel.selectedFileURL().value_or(""), dir.filePath(document));
        QCOMPARE(viewModel.originalFileName(), chosen);
        QVERIFY(viewModel.fileLoadedAt().has_value());
        // Drops the start line that every view model logs, so the rest can be compared with the
        // row's list. For an error row the last line is then cut to the expected prefix, but only
        // if a reason really follows it.
        QStringList actual = AppTestEnvironment::logLines(viewModel).mid(1);
        // An error line ends with the loader's description; its start is ours.
        if (!log.isEmpty() && log.last().startsWith("❌") && actual.size() == log.size() &&
            actual.last().startsWith(log.last()) && actual.last().size() > log.last().size())
            actual.last() = log.last();
        // Joined into one text, a mismatch shows the complete log instead of a single differing
        // entry.
        QCOMPARE(actual.join("\n"), log.join("\n"));
        QCOMPARE(roleSummary(viewModel), roles);
        // An empty role list has two meanings. "Leer.fcpxml" was parsed and keeps its document;
        // for the other rows without roles the parse failed and there is none.
        QCOMPARE(viewModel.xmlDocument() != nullptr, !roles.isEmpty() || chosen == "Leer.fcpxml");
        // After a successful load all roles are included. Failed loads are left out here because
        // they keep the earlier selection, which failedParseKeepsSelection checks.
        if (!roles.isEmpty() || chosen == "Leer.fcpxml") {
            QStringList names;
            // Takes the part before the first equals sign: "B-Roll=1" gives "B-Roll".
            for (const QString& role : roles)
                names << role.section('=', 0, 0);
            QCOMPARE(includedRoles(viewModel), names);
        }
        QCOMPARE(viewModel.colorGradingStatus(), before);
    }

    // A failed parse keeps the earlier assignments and archive selection.
    void failedParseKeepsSelection() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(TestDocuments::write(dir.filePath("Kaputt.fcpxml"), "nicht XML"));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        // Removes one role from the default selection. Otherwise a selection kept from before
        // could not be told from one that was reset to all roles.
        viewModel.toggleRoleIncluded("video");
        viewModel.loadFile(dir.filePath("Kaputt.fcpxml"));
        QVERIFY(viewModel.videoRoles().empty());
        QVERIFY(!viewModel.xmlDocument());
        QCOMPARE(includedRoles(viewModel), (QStringList{"B-Roll", "Interview", "a-cam"}));
        // The failed file still becomes the selected one, although roles and document are gone.
        QCOMPARE(*viewModel.selectedFileURL(), dir.filePath("Kaputt.fcpxml"));
    }

    void savedEffectsReturnToRolesOfTheSameName() {
        RoleEffectMapping stored;
        stored.setEffect(motionEffect("Warm"), "Interview");
        stored.setEffect(motionEffect("Kalt"), "Interview.Cam A"); // a subrole is no role of the list
        stored.setEffect(motionEffect("Alt"), "Drohne");
        // Has to be saved before the view model is constructed: the comparison right after
        // construction shows that the stored assignments are already in it before any document is
        // loaded.
        RoleEffectMapping::save(stored);
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(path, TestDocuments::rolesDocument()));

        ContentViewModel viewModel;
        QCOMPARE(viewModel.persistentEffectMappings(), stored);
        viewModel.loadFile(path);
        // Of three stored assignments only one matches a role of the document by its full name.
        // "Interview.Cam A" is not shortened to "Interview", and "Drohne" does not occur, so
        // neither is applied.
        QCOMPARE(viewModel.roleEffectMappings(),
                 (std::map<QString, EffectReference>{{"Interview", motionEffect("Warm")}}));
        // /fx/Warm.moef is not on this machine: applied all the same, with a warning.
        QCOMPARE(
            AppTestEnvironment::logLines(viewModel).mid(AppTestEnvironment::logLines(viewModel).size() - 2),
            (QStringList{"ℹ️   ↳ Auto-Effekt: Interview → Warm",
                         "⚠️   ⚠️ Effektdatei fehlt auf diesem Rechner: /fx/Warm.moef"}));
        // The two last lines alone would not reveal an effect applied earlier in the log, so the
        // whole log is counted.
        QCOMPARE(AppTestEnvironment::logLines(viewModel).filter("Auto-Effekt").size(), 1);
    }

    // A stored effect whose file is missing here gets a warning beside its line; one
    // whose file is here, or an FxPlug effect (no file), none.
    void autoEffectWarnsOfAMissingFile_data() {
        QTest::addColumn<QString>("effect"); // "here", "missing", "fxPlug"
        QTest::addColumn<bool>("warned");
        QTest::newRow("file here") << "here" << false;
        QTest::newRow("file missing") << "missing" << true;
        QTest::newRow("FxPlug effect") << "fxPlug" << false;
    }
    void autoEffectWarnsOfAMissingFile() {
        QFETCH(QString, effect);
        QFETCH(bool, warned);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(TestDocuments::write(dir.filePath("fx/Warm Look.moef"), "motion"));
        // The existing file has a space in its name. Its URL carries "%20" in that place, so a
        // check that used the URL's path without decoding it would wrongly report the file as
        // missing.
        const QString file = dir.filePath(effect == "here" ? "fx/Warm Look.moef" : "fx/Gone.moef");
        EffectReference stored{"Warm", "~/Effects.localized/Warm.moef",
                               QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                               EffectReference::SourceType::motionTemplate};
        // An FxPlug effect has no URL at all, so there is no file whose absence could be reported.
        if (effect == "fxPlug")
            stored = {"Glow", "FxPlug:U", std::nullopt, EffectReference::SourceType::fxPlug};
        RoleEffectMapping mapping;
        mapping.setEffect(stored, "B-Roll");
        RoleEffectMapping::save(mapping);

        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        QCOMPARE(viewModel.roleEffectMappings().at("B-Roll"), stored);
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        // indexOf compares whole entries, so the line has to match completely. Its position is
        // needed because the warning belongs directly below it.
        const qsizetype at = log.indexOf("ℹ️   ↳ Auto-Effekt: B-Roll → " + stored.name);
        QVERIFY(at >= 0);
        // value() returns an empty string past the end of the list, so the rows without a warning
        // also work when the effect's line is the last one.
        QCOMPARE(log.value(at + 1) == "⚠️   ⚠️ Effektdatei fehlt auf diesem Rechner: " + file,
                 warned);
        // Also rules out a warning elsewhere in the log, which the check of the neighbouring line
        // would miss.
        QCOMPARE(log.filter("Effektdatei fehlt").size(), warned ? 1 : 0);
    }

    // Saving replaces only the loaded document's roles in the file: the assignments of
    // another project, whose roles differ, stay for it.
    void assignmentsOfOtherProjectsStay() {
        QTemporaryDir root;
        const QDir dir(root.path());
        // Two documents with one role each and no role in common, so each assignment can be traced
        // to the project that wrote it.
        const QString roleA =
            TestDocuments::document(R"(<asset-clip offset="0s" duration="1s" videoRole="A"/>)");
        const QString roleB =
            TestDocuments::document(R"(<asset-clip offset="0s" duration="1s" videoRole="B"/>)");
        QVERIFY(TestDocuments::write(dir.filePath("eins.fcpxml"), roleA));
        QVERIFY(TestDocuments::write(dir.filePath("zwei.fcpxml"), roleB));
        QVERIFY(TestDocuments::write(dir.filePath("E.moef"), "motion"));
        QVERIFY(TestDocuments::write(dir.filePath("F.moef"), "motion"));
        QVERIFY(TestDocuments::write(dir.filePath("notes.txt"), "text"));

        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("eins.fcpxml"));
        // The assignment is written to the file at once: load() finds it below without any
        // separate save.
        viewModel.assignEffect("A", QUrl::fromLocalFile(dir.filePath("E.moef")));
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "✅ Effekt zugewiesen: A → E");
        QCOMPARE(RoleEffectMapping::load().mappings.count("A"), size_t(1));
        viewModel.clearSelectedFile();
        QVERIFY(RoleEffectMapping::load().mappings.count("A")); // removing the document writes nothing
        viewModel.loadFile(dir.filePath("zwei.fcpxml"));
        viewModel.assignEffect("B", QUrl::fromLocalFile(dir.filePath("F.moef")));
        // Role A is not in the document now loaded, yet it must still be there after B was saved.
        // Writing only the current document's assignments would leave one entry instead of two.
        RoleEffectMapping file = RoleEffectMapping::load();
        QCOMPARE(file.mappings.size(), size_t(2));
        QCOMPARE(file.mappings.at("A").name, "E");
        QCOMPARE(file.mappings.at("B").name, "F");
        QCOMPARE(viewModel.persistentEffectMappings(), file);

        // A refused effect changes nothing: role B keeps the F it had, and the log names the
        // unsupported extension.
        viewModel.assignEffect("B", QUrl::fromLocalFile(dir.filePath("notes.txt")));
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(),
                 "❌ Effekt konnte nicht gelesen werden: Nicht unterstütztes Format: .txt");
        QCOMPARE(viewModel.roleEffectMappings().at("B").name, "F");

        // Removing from a role that has no effect, or does not exist, is no error and logs the
        // same line as a real removal.
        viewModel.removeEffect("Niemand");
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ Effekt entfernt von: Niemand");
        viewModel.removeEffect("B");
        QVERIFY(viewModel.roleEffectMappings().empty());
        // Only the document's own role left the file.
        QCOMPARE(RoleEffectMapping::load().mappings.size(), size_t(1));
        QCOMPARE(RoleEffectMapping::load().mappings.count("A"), size_t(1));

        // The first project gets its assignment back.
        viewModel.clearSelectedFile();
        viewModel.loadFile(dir.filePath("eins.fcpxml"));
        QCOMPARE(viewModel.roleEffectMappings().at("A").name, "E");

        // A second window's save keeps what this one saved, also after its own start.
        ContentViewModel other;
        // This view model was constructed while the file still held A, so its own copy contains A.
        // After the first one removes A, saving B from here must not bring A back; the file ends
        // with B alone.
        other.loadFile(dir.filePath("zwei.fcpxml"));
        viewModel.removeEffect("A");
        other.assignEffect("B", QUrl::fromLocalFile(dir.filePath("F.moef")));
        QCOMPARE(RoleEffectMapping::load().mappings.size(), size_t(1));
        QCOMPARE(RoleEffectMapping::load().mappings.at("B").name, "F");

        // "Delete all" still empties the file.
        viewModel.deleteAllAssignments();
        // Role A's assignment is gone already, and B belongs to the document the other view model
        // has loaded. Emptying the file therefore reaches beyond the roles of this view model's
        // document.
        QVERIFY(RoleEffectMapping::load().mappings.empty());
    }

    // A save that fails is an error line with the system's reason (and a diagnostic on
    // standard output); the assignments in memory hold the new state all the same.
    void failedSaveIsAnErrorLine() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("E.moef"), "motion"));
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        // A folder where the file belongs cannot be replaced by it (root included).
        const QString file = RoleEffectMapping::storageURL();
        // Creates a folder under the very name of the storage file. Lacking permissions would not
        // do as an obstacle, since root ignores them.
        QVERIFY(QDir().mkpath(file));

        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        // The count before the action is also the index of the first entry the action adds, which
        // is how the success line is found below.
        const size_t lines = viewModel.logEntries().size();
        StdoutCapture output;
        // The assignment comes first and its save second, so two entries appear: the success line
        // and then the error.
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("E.moef")));
        const QStringList printed = output.lines();
        QCOMPARE(viewModel.logEntries().size(), lines + 2);
        QCOMPARE(AppTestEnvironment::logLines(viewModel)[int(lines)], "✅ Effekt zugewiesen: Interview → E");
        const QString error = AppTestEnvironment::logLines(viewModel).last();
        QVERIFY2(error.startsWith("❌ Effektzuordnungen konnten nicht gespeichert werden: "
                                  "Datei konnte nicht geschrieben werden: " +
                                  file + " ("),
                 qPrintable(error));
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].startsWith("❌ Failed to save role effect mappings: "), qPrintable(printed[0]));
        // The obstacle is still a folder, so the failed save did not replace it, and the new
        // assignment lives on in memory only.
        QVERIFY(QFileInfo(file).isDir());
        QCOMPARE(viewModel.persistentEffectMappings().mappings.size(), size_t(1));
        QCOMPARE(viewModel.roleEffectMappings().at("Interview").name, "E");
    }

    // A full disk: the write of the file fails.
    void fullDiskSaveIsAnErrorLine() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("E.moef"), "motion"));
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        ContentViewModel viewModel;
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        StdoutCapture output;
        {
            // The inner block limits the lifetime of this object to the one assignment, so that
            // other writes of the test do not run under it.
            FileSizeLimit limit(16);
            // If the limit could not be set, the save would succeed and the test would fail for a
            // misleading reason; this names the real cause.
            QVERIFY(limit.active());
            viewModel.assignEffect("Interview", QUrl::fromLocalFile(dir.filePath("E.moef")));
        }
        const QString error = AppTestEnvironment::logLines(viewModel).last();
        QVERIFY2(error.startsWith("❌ Effektzuordnungen konnten nicht gespeichert werden: "),
                 qPrintable(error));
        // A failed write must not leave a partial file either: the next start would otherwise find
        // damaged assignments.
        QVERIFY(!QFile::exists(RoleEffectMapping::storageURL()));
    }

    // Files that are not files never hang or end the program: a clear line, and it goes on.
    // Only a well-formed FCPXML document is a project: the refusal is one line where the
    // document is, and a workflow started on the file writes nothing.
    void refusedAtLoad_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        // Well-formed, so it passes the XML parser and is refused for its root element. The
        // message then lacks the "Fehler beim Parsen der Rollen" prefix that the doubled attribute
        // gets.
        const QByteArray html = "<!DOCTYPE html><html><head><title>x</title></head><body/></html>";
        QTest::newRow("HTML") << html << "de-DE" << "Keine FCPXML-Datei: das Wurzelelement ist <html>";
        QTest::newRow("HTML, English") << html << "en-US" << "Not an FCPXML file: the root element is <html>";
        // The position is the zero-based offset of the event tag: 24 characters for the first line
        // with its line break, 15 for the second, and 11 for the two spaces and the library tag
        // make 50.
        QTest::newRow("doubled attribute")
            << QByteArray("<fcpxml version=\"1.11\">\n  <resources/>\n  <library><event name=\"E\" name=\"F\"/>"
                          "</library>\n</fcpxml>")
            << "de-DE"
            << "Fehler beim Parsen der Rollen: FCPXML konnte nicht gelesen werden: Attribut name doppelt an "
               "<event> (Position 50)";
    }
    void refusedAtLoad() {
        QFETCH(QByteArray, content);
        QFETCH(QString, language);
        QFETCH(QString, line);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("x.fcpxml"), QString::fromUtf8(content)));
        QVERIFY(dir.mkpath("out"));
        Language::setOverride(language);
        ContentViewModel viewModel;
        viewModel.setExportVideoDescription(true);
        viewModel.loadFile(dir.filePath("x.fcpxml"));
        // The same text is offered as the document's error and, with a cross in front, as the last
        // log line.
        QCOMPARE(viewModel.documentError(), line);
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "❌ " + line);
        QVERIFY(viewModel.videoRoles().empty() && !viewModel.xmlDocument());

        // An output folder is set so that its absence is not what keeps the workflow from
        // starting.
        viewModel.setOutputDirectory(dir.filePath("out"));
        viewModel.startYouTubeDescription();
        // Waits until nothing is running before looking into the folder, since a file written
        // later would go unnoticed.
        QVERIFY(AppTestEnvironment::waitUntilIdle(viewModel));
        QVERIFY(QDir(dir.filePath("out")).isEmpty());
        QCOMPARE(viewModel.youtubeDescriptionStatus().kind, ActionStatus::Kind::NotExecuted); // never started
    }

    void hostileInputs_data() {
        QTest::addColumn<QString>("input"); // "document" or "effect"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Both inputs have to survive the same two special files, so the rows are made in a loop
        // and named after the input, as in "effect: fifo".
        for (const QString input : {"document", "effect"}) {
            const QByteArray i = input.toUtf8();
            QTest::newRow(i + ": fifo") << input << "fifo"
                                        << "(keine reguläre Datei: FIFO)";
            QTest::newRow(i + ": link to /dev/zero") << input << "zero"
                                                     << "(keine reguläre Datei: Gerätedatei)";
        }
        // Only the size is wrong here: the name is that of a supported effect, and the limit has
        // to act before the content is read into memory.
        QTest::newRow("effect: 2 GB") << "effect"
                                      << "large"
                                      << "(zu groß, mehr als 4 MB)";
        QTest::newRow("effect: name with U+0001")
            << "effect"
            << "control"
            << "Name oder Pfad enthält ein in XML unzulässiges Zeichen (U+0001)";
    }
    void hostileInputs() {
        QFETCH(QString, input);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        // Documents use one path for every kind. For effects the control character sits in the
        // name itself, which is why that row has a path of its own.
        const QString path = input == "document" ? dir.filePath("Feind.fcpxml")
                             : kind == "control" ? dir.filePath("Warm\x01.moef")
                                                 : dir.filePath("Soft Glow.effectsPreset");
        const QByteArray native = QFile::encodeName(path);
        // Opening a FIFO for reading normally blocks until a writer appears, and reading /dev/zero
        // never reaches an end. A loader that did not look at the file type first would hang here.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 2 shifted left by 30 is 2,147,483,648, one more than a 32-bit int can hold, hence
            // the cast to off_t before the shift. The file takes almost no disk space where sparse
            // files are supported.
            if (kind == "large")
                QCOMPARE(::ftruncate(file.handle(), off_t(2) << 30), 0); // sparse, never written
        }

        ContentViewModel viewModel;
        if (input == "document") {
            viewModel.loadFile(path);
            QCOMPARE(AppTestEnvironment::logLines(viewModel).last(),
                     "❌ Fehler beim Parsen der Rollen: Datei konnte nicht gelesen werden: " + path + " " +
                         reason);
            QVERIFY(viewModel.videoRoles().empty());
            return;
        }
        viewModel.loadFile(dir.filePath("Reise.fcpxml"));
        viewModel.assignEffect("Interview", QUrl::fromLocalFile(path));
        // The name with U+0001 is refused with a bare reason. The other kinds fail on reading, so
        // their message carries the path as well.
        const QString expected =
            kind == "control" ? reason : "Datei konnte nicht gelesen werden: " + path + " " + reason;
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(),
                 "❌ Effekt konnte nicht gelesen werden: " + expected);
        QVERIFY(viewModel.roleEffectMappings().empty());
        // A refused effect triggers no save, so the storage file does not come into being.
        QVERIFY(!QFile::exists(RoleEffectMapping::storageURL()));
    }

    // Accepted only tells whether anything was dropped: a text file or a plain folder is accepted
    // and then ignored without a log line. Of several files the first one is loaded.
    void drop_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("loaded"); // empty: nothing loaded
        QTest::newRow("upper-case extension") << QStringList{"CUT.FCPXML"} << true << "CUT.FCPXML";
        QTest::newRow("bundle") << QStringList{"Trip.fcpxmld"} << true << "Trip.fcpxmld";
        QTest::newRow("text file") << QStringList{"notes.txt"} << true << "";
        QTest::newRow("plain folder") << QStringList{"Ordner"} << true << "";
        QTest::newRow("two files") << QStringList{"CUT.FCPXML", "Trip.fcpxmld"} << true << "CUT.FCPXML";
        QTest::newRow("nothing") << QStringList{} << false << "";
    }
    void drop() {
        QFETCH(QStringList, dropped);
        QFETCH(bool, accepted);
        QFETCH(QString, loaded);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("CUT.FCPXML"), TestDocuments::rolesDocument()));
        QVERIFY(
            TestDocuments::write(dir.filePath("Trip.fcpxmld/Info.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(TestDocuments::write(dir.filePath("notes.txt"), "text"));
        QVERIFY(dir.mkpath("Ordner"));
        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls << QUrl::fromLocalFile(dir.filePath(name));

        ContentViewModel viewModel;
        // The return value comes before any loading has happened, so it cannot report whether the
        // load succeeds.
        QCOMPARE(viewModel.handleDrop(urls), accepted);
        QVERIFY(!viewModel.selectedFileURL()); // the load is a job of its own
        // Runs the event loop for a moment, which gives the queued load its turn.
        QTest::qWait(20);
        const QStringList log = AppTestEnvironment::logLines(viewModel);
        // The one remaining entry is the start line, so an unsuitable drop leaves no trace in the
        // log.
        if (loaded.isEmpty()) {
            QCOMPARE(log.size(), 1);
            return;
        }
        QCOMPARE(log.value(1), "ℹ️ Ausgewählt: " + loaded);
        // Exactly one selection line proves that the second of two dropped files was not loaded
        // after the first.
        QCOMPARE(log.filter("Ausgewählt").size(), 1);
        QCOMPARE(viewModel.videoRoles().size(), size_t(4));
    }

    // A dropped file that arrives after its view model is gone loads nowhere.
    void dropOutlivingItsViewModel() {
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath("CUT.fcpxml");
        QVERIFY(TestDocuments::write(path, TestDocuments::rolesDocument()));
        // Created on the heap so that it can be deleted between the drop and the queued load.
        auto* viewModel = new ContentViewModel;
        QVERIFY(viewModel->handleDrop({QUrl::fromLocalFile(path)}));
        delete viewModel;
        // The queued load would run now. Nothing is compared afterwards: the test passes if the
        // program gets through the wait without touching the deleted object.
        QTest::qWait(20);
    }

    void rolesAndSelection() {
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath("Reise.fcpxml");
        QVERIFY(TestDocuments::write(path, TestDocuments::rolesDocument()));
        RoleEffectMapping stored;
        stored.setEffect(motionEffect("Warm"), "Interview");
        RoleEffectMapping::save(stored);
        // Kept as raw bytes, so the later comparison also notices a rewrite that changed only the
        // formatting of the file.
        const QByteArray storedBytes = readAll(RoleEffectMapping::storageURL());

        ContentViewModel viewModel;
        viewModel.loadFile(path);
        // Toggling one role must leave the identity of the others alone; a list rebuilt with new
        // ids would fail the comparison below.
        const QUuid firstId = viewModel.videoRoles()[0].id;
        viewModel.toggleVideoRole("Interview");
        QCOMPARE(roleSummary(viewModel), (QStringList{"B-Roll=1", "Interview=2 off", "a-cam=1", "video=1"}));
        QCOMPARE(viewModel.videoRoles()[0].id, firstId);
        viewModel.toggleVideoRole("Interview");
        // An unknown name is ignored: no role is added and none changes.
        viewModel.toggleVideoRole("Unbekannt");
        QCOMPARE(roleSummary(viewModel), (QStringList{"B-Roll=1", "Interview=2", "a-cam=1", "video=1"}));

        viewModel.toggleRoleIncluded("a-cam");
        // Unlike toggleVideoRole, the inclusion takes names the document lacks. Without "a-cam"
        // and with "Extra" the sorted selection is B-Roll, Extra, Interview, video.
        viewModel.toggleRoleIncluded("Extra");
        QCOMPARE(includedRoles(viewModel), (QStringList{"B-Roll", "Extra", "Interview", "video"}));
        viewModel.toggleRoleIncluded("Extra");
        // Starting from an empty selection shows that includeAllRoles() fills it from the
        // document's roles rather than from what was selected before.
        viewModel.setIncludedRolesFromView({}); // "Select none"
        viewModel.includeAllRoles();
        QCOMPARE(includedRoles(viewModel), (QStringList{"B-Roll", "Interview", "a-cam", "video"}));

        const ActionStatus status = viewModel.archivingStatus();
        viewModel.clearSelectedFile();
        QVERIFY(!viewModel.selectedFileURL());
        QVERIFY(!viewModel.fileLoadedAt());
        QVERIFY(viewModel.videoRoles().empty());
        QVERIFY(viewModel.roleEffectMappings().empty());
        QVERIFY(viewModel.includedRoles().empty());
        // Clearing empties selection, roles and effects but keeps the original file name, the
        // action status and the stored assignments.
        QCOMPARE(viewModel.originalFileName(), "Reise.fcpxml");
        QCOMPARE(viewModel.archivingStatus(), status);
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ Keine Datei ausgewählt");
        QCOMPARE(readAll(RoleEffectMapping::storageURL()), storedBytes);
        Language::setOverride("en");
        viewModel.clearSelectedFile();
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ No file selected");
        // With no document there are no roles to include, so the selection stays empty.
        viewModel.includeAllRoles();
        QVERIFY(viewModel.includedRoles().empty());
    }

    void choosers() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(TestDocuments::write(dir.filePath("Reise.fcpxml"), TestDocuments::rolesDocument()));
        QVERIFY(dir.mkpath("Ziel"));
        // Declared before the view model that receives its address, so it is destroyed after it
        // and the pointer stays valid throughout.
        FakeWindowServices window;
        ContentViewModel viewModel(&window);

        // No answer is set yet, which the fake reports as a cancelled dialog. Both calls must then
        // leave the log at its single start line, although the dialogs were shown.
        viewModel.chooseFCPXMLFile(); // cancelled
        viewModel.chooseOutputDirectory();
        QCOMPARE(viewModel.logEntries().size(), size_t(1));
        QCOMPARE(window.titles, (QStringList{"Wähle eine FCPXML-Datei", "Wähle einen Zielordner"}));
        QCOMPARE(window.extensions, (QStringList{"fcpxml", "fcpxmld"}));

        window.fileAnswer = dir.filePath("Reise.fcpxml");
        window.folderAnswer = dir.filePath("Ziel");
        viewModel.chooseFCPXMLFile();
        QCOMPARE(*viewModel.selectedFileURL(), dir.filePath("Reise.fcpxml"));
        // A document alone is not enough; the same check succeeds at the end, once an output
        // folder has been chosen too.
        QVERIFY(!viewModel.canStartAction());
        // Switched between two dialogs of the same view model: the next title and log line have to
        // appear in English, so texts are looked up at each use.
        Language::setOverride("en");
        viewModel.chooseOutputDirectory();
        QCOMPARE(*viewModel.outputDirectory(), dir.filePath("Ziel"));
        QVERIFY(viewModel.outputDirectoryBookmark().has_value());
        QCOMPARE(AppTestEnvironment::logLines(viewModel).last(), "ℹ️ Output Folder: Ziel");
        QCOMPARE(window.titles.last(), "Choose output folder");
        QVERIFY(viewModel.canStartAction());
    }
};

// As Q_OBJECT is used inside this source file, its moc output is included below the class, where
// the complete definition is visible.
COLLATIX_TEST(DocumentLoadingTest)
#include "tst_DocumentLoading.moc"
