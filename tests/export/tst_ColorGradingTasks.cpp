/*
 * Tests the two steps of the color grading export: RoleEffectExportTask adds effects to the clips
 * of a document in memory, and FCPXMLWriteTask renames its first project and writes it out as a
 * file or a bundle. Each test builds an ExportContext over a temporary folder, runs a task to its
 * end through waitForTask, and then checks the shared log, the document and what was written. The
 * injection must run before the write, as the writer saves the context's document as it then
 * stands. Trees are compared as canonical text, so layout does not matter.
 */
#include "QuietStdout.h"
#include "TaskWait.h"
#include "CanonicalXml.h"
#include "RecordingLog.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "export/EffectPresetParser.h"
#include "export/FCPXMLWriteTask.h"
#include "model/MediaPath.h"
#include "export/RoleEffectExportTask.h"
#include "platform/Error.h"
#include "platform/Language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace collatix;
using collatix::test::QuietStdout;
using collatix::test::waitForTask;
using test::CanonicalXml;
using test::RecordingLog;

namespace {

// A local time injected as the writer's clock, so names and suffixes are predictable: 250314_0930
// in file names, 2025-03-14_09-30 in project names. The seconds appear in neither.
const QDateTime fixedNow(QDate(2025, 3, 14), QTime(9, 30, 41));

// Both clips are in the first project and share the main role Dialog, one of them through a
// sub-role. The second project is empty and shows what must stay untouched. Passing other markup
// as resources replaces the whole resources element.
QByteArray twoProjects(const QByteArray& resources = R"(<resources><asset id="r1"/></resources>)") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">" +
           resources +
           R"(<library><event name="E"><project name="Interview"><sequence><spine>)"
           R"(<asset-clip ref="r1" role="Dialog"/><asset-clip ref="r1" role="Dialog.D-2"/></spine></sequence></project>)"
           R"(<project name="Second"><sequence><spine/></sequence></project></event></library></fcpxml>)";
}

// Joins type and message, so one list comparison checks severity, text and order together.
QStringList typed(const RecordingLog& log) {
    QStringList out;
    for (const auto& line : log.lines)
        out << rawValue(line.type) + u' ' + line.message;
    return out;
}

// This helper and the next two build expected lines in the same form as typed().
QString info(const QString& text) {
    return rawValue(LogEntryType::info) + u' ' + text;
}
QString success(const QString& text) {
    return rawValue(LogEntryType::success) + u' ' + text;
}
QString warning(const QString& text) {
    return rawValue(LogEntryType::warning) + u' ' + text;
}

} // namespace

// The directory, the log and the language override are the state shared between helpers and tests;
// init() renews them for each test and each data row.
class ColorGradingTasksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The logger in each context writes here. A second context within one test adds to the same
    // lines.
    RecordingLog m_log;

    // The document is parsed from the given bytes, so the file named by sourceURL need not exist.
    // It gives the place that relative media paths start from, as gradesAnArchiveBundle() needs.
    ExportContext context(const QByteArray& xml, const QString& originalFileName, bool debugMode = true) {
        ExportContext c;
        c.sourceURL = m_dir->filePath("in/" + originalFileName);
        c.outputDirectory = m_dir->filePath("out");
        c.originalFileName = originalFileName;
        c.xmlDocument = FCPXMLIO::parse(xml);
        c.actionType = ExportActionType::colorGrading;
        c.debugMode = debugMode;
        c.logger = m_log.logger();
        return c;
    }

private slots:
    // Assigning a new directory object deletes the previous one with its files, so no output
    // carries over between rows. The language is pinned because the expected log lines are German.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(m_dir->filePath("out"));
        m_log = RecordingLog();
        Language::setOverride(QStringLiteral("de-DE"));
    }
    // The override is global state and would otherwise leak into tests that run later.
    void cleanup() { Language::setOverride(std::nullopt); }

    void roleEffectTask_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<bool>("debugMode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("errorCode");
        // Without assignments the task does nothing, and says so in debug mode alone.
        QTest::newRow("nothing assigned")
            << twoProjects() << false << true
            << QStringList{info("DEBUG: Effekt-Export übersprungen (keine Effekte zugewiesen)")} << 0;
        QTest::newRow("nothing assigned, no debug lines")
            << twoProjects() << false << false << QStringList{} << 0;
        // B-Roll has no clip in a timeline: its effect reached nothing, and the run says so.
        QTest::newRow("assigned")
            << twoProjects() << true << false
            << QStringList{info("Injiziere Effekte..."),
                           success("✓ 2 Effekt(e) hinzugefügt, 2 Clip(s) modifiziert"),
                           warning("  ⚠️ Effekt der Rolle B-Roll hat keinen Clip erreicht "
                                   "(nur Clips der Projekt-Timelines erhalten Effekte)")}
            << 0;
        // The library element takes the place of the resources, so there is nowhere to put an
        // effect. The run logs its opening line and then throws.
        QTest::newRow("no resources: the injector's error, nothing changed")
            << twoProjects("<library/>") << true << true << QStringList{info("Injiziere Effekte...")} << 2;
    }
    // One body serves both the successful and the failing rows; errorCode 0 stands for no
    // exception.
    void roleEffectTask() {
        QFETCH(QByteArray, xml);
        QFETCH(bool, assigned);
        QFETCH(bool, debugMode);
        QFETCH(QStringList, lines);
        QFETCH(int, errorCode);
        ExportContext c = context(xml, "Interview.fcpxml", debugMode);
        if (assigned) {
            c.roleEffectMappings.emplace(
                "Dialog", EffectReference{"Warm", "U1", std::nullopt, EffectReference::SourceType::fxPlug});
            // Assigned but not selected for archiving: still applied.
            c.roleEffectMappings.emplace(
                "B-Roll", EffectReference{"Cool", "U2", std::nullopt, EffectReference::SourceType::fxPlug});
            // Dialog is not in the selection, yet its two clips are expected to be modified, so
            // the selection does not limit the injection.
            c.includedRoles = {"B-Roll"};
        }
        // The task edits the document in place, so its text is taken beforehand for the comparison
        // below.
        const QString before = CanonicalXml::of(*c.xmlDocument);
        QStringList notes;
        c.noter = [&notes](const QString& note) { notes << note; };
        QuietStdout quiet;
        // A row that expects an error but gets none fails on the errorCode comparison inside the
        // block; an unexpected error fails on its code in the handler.
        try {
            waitForTask(RoleEffectExportTask().run(c));
            QCOMPARE(errorCode, 0);
        } catch (const Error& error) {
            QCOMPARE(error.code(), errorCode);
            QCOMPARE(error.description(), QStringLiteral("Kein <resources>-Element gefunden"));
        }
        QCOMPARE(typed(m_log), lines);
        // The note for the unreached B-Roll effect is expected just when the injection ran to its
        // end.
        QCOMPARE(notes,
                 assigned && errorCode == 0 ? QStringList{"Kein Clip erreicht: B-Roll"} : QStringList{});
        // The document must change exactly when effects were assigned and no error came. In the
        // failing row it has to be left as it was.
        QCOMPARE(CanonicalXml::of(*c.xmlDocument) == before, !assigned || errorCode != 0);
        QCOMPARE(RoleEffectExportTask().taskName(), QStringLiteral("Rollen-Effekte"));
    }

    void writesAFile() {
        ExportContext c = context(twoProjects(), "Interview_Final_2025.fcpxml");
        FCPXMLWriteTask task(QStringLiteral("FCPXML schreiben"), true, [] { return fixedNow; });
        waitForTask(task.run(c));

        // The name is built from date, time, action and source name, and the trailing _2025 of the
        // source is dropped.
        const QString output = m_dir->filePath("out/250314_0930_cologr_Interview_Final.fcpxml");
        QCOMPARE(output, c.outputURL(fixedNow));
        QCOMPARE(typed(m_log), (QStringList{
                                   info("Schreibe neue FCPXML..."),
                                   info("DEBUG: outputDir = " + c.outputDirectory),
                                   info("DEBUG: outputFileName = 250314_0930_cologr_Interview_Final.fcpxml"),
                                   info("DEBUG: fcpxmlOutputURL = " + output),
                                   info("DEBUG: projectSuffix = 2025-03-14_09-30_colorgrading"),
                                   success("✓ FCPXML gespeichert: 250314_0930_cologr_Interview_Final.fcpxml"),
                               }));
        // Only the first project is renamed; the rest is written as it was.
        QByteArray expected = twoProjects();
        // The replacement matches the one project called Interview, so the expected document
        // differs from the input in that single attribute.
        expected.replace(R"(name="Interview")", R"(name="2025-03-14_09-30_colorgrading_Interview")");
        const XmlDocumentRef written = FCPXMLIO::load(output);
        QCOMPARE(CanonicalXml::of(*written), CanonicalXml::of(*FCPXMLIO::parse(expected)));
        // CanonicalXml prints no line for declarations or doctypes, so the comparison above would
        // not notice if either were lost.
        QCOMPARE(written->first_child().type(), pugi::node_declaration);
        QVERIFY(written->find_child([](pugi::xml_node n) { return n.type() == pugi::node_doctype; }));
    }

    // The suffix names the local time of the instant, whatever zone the clock reports it in.
    void projectSuffixIsLocalTime() {
        // The same instant shown at +05:45: on a machine running on UTC, 09:30 would read 15:15.
        // The suffix must convert it back to local time.
        const QDateTime elsewhere = fixedNow.toOffsetFromUtc(5 * 3600 + 45 * 60);
        QCOMPARE(FCPXMLWriteTask::projectSuffix(elsewhere, ExportActionType::colorGrading),
                 QStringLiteral("2025-03-14_09-30_colorgrading"));
    }

    void renameProject_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no project") << QByteArray("<fcpxml><library/></fcpxml>")
                                    << QByteArray("<fcpxml><library/></fcpxml>");
        // The first project is the one to rename, and without a name attribute it is left alone.
        // The search does not move on to B.
        QTest::newRow("nameless first project stays so, the second keeps its name")
            << QByteArray(R"(<fcpxml><project/><project name="B"/></fcpxml>)")
            << QByteArray(R"(<fcpxml><project/><project name="B"/></fcpxml>)");
        // An empty name is still an attribute, so it gets the prefix and the underscore.
        QTest::newRow("empty name") << QByteArray(R"(<fcpxml><project name="" uid="1"/></fcpxml>)")
                                    << QByteArray(R"(<fcpxml><project name="S_" uid="1"/></fcpxml>)");
        // A is nested deeper than B but comes earlier in the document, so A is the one renamed.
        QTest::newRow("first in document order, at any depth")
            << QByteArray(
                   R"(<fcpxml><library><event><project name="A"/></event></library><project name="B"/></fcpxml>)")
            << QByteArray(
                   R"(<fcpxml><library><event><project name="S_A"/></event></library><project name="B"/></fcpxml>)");
    }
    void renameProject() {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, expected);
        const XmlDocumentRef document = FCPXMLIO::parse(xml);
        // The suffix goes in front of the name with an underscore: "A" becomes "S_A".
        FCPXMLWriteTask::renameProject(*document, QStringLiteral("S"));
        QCOMPARE(CanonicalXml::of(*document), CanonicalXml::ofText(expected.constData()));
    }

    // A bundle source gets a new bundle folder holding only Info.fcpxml; an existing
    // one of the same name is reused and its Info.fcpxml replaced.
    void writesABundle() {
        // Replaces the German override from init(), so the opening log line is expected in
        // English. The success line reads the same under both.
        Language::setOverride(QString());
        // The upper-case extension must still be recognised as a bundle, and it is kept as written
        // in the output name. Debug mode is off, so two log lines remain.
        ExportContext c = context(twoProjects(), "CLIP.FCPXMLD", false);
        const QString bundle = m_dir->filePath("out/250314_0930_cologr_CLIP.FCPXMLD");
        waitForTask(FCPXMLWriteTask(QStringLiteral("FCPXML schreiben"), true, [] { return fixedNow; }).run(c));
        // Hidden entries are listed too, so a leftover temporary file would fail the check.
        QCOMPARE(QDir(bundle).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Info.fcpxml"});
        QCOMPARE(typed(m_log),
                 (QStringList{info("Writing new FCPXML..."), success("✓ FCPXML gespeichert: Info.fcpxml")}));
        // Read into a string now, because the second run overwrites the file.
        const QString first = CanonicalXml::of(*FCPXMLIO::load(bundle + "/Info.fcpxml"));

        // The same name and the same fixed clock lead to the same bundle folder, and the changed
        // project name shows which run wrote the content.
        ExportContext again = context(twoProjects(), "CLIP.FCPXMLD", false);
        again.xmlDocument->select_node("//project").node().attribute("name").set_value("Other");
        waitForTask(FCPXMLWriteTask(QStringLiteral("FCPXML schreiben"), true, [] { return fixedNow; }).run(again));
        const QString second = CanonicalXml::of(*FCPXMLIO::load(bundle + "/Info.fcpxml"));
        QVERIFY(first.contains("colorgrading_Interview"));
        QVERIFY(second.contains("colorgrading_Other"));
    }

    // An archive names its media relative to its bundle: the graded document, written
    // elsewhere, names them where they are.
    void gradesAnArchiveBundle() {
        // The media folder sits inside the source bundle, which is where "./Media/..." points
        // from.
        const QString media = m_dir->filePath("in/archiv_X.fcpxmld/Media");
        QVERIFY(QDir().mkpath(media));
        for (const char* name : {"A B.mov", "C.mov"})
            QFile(QDir(media).filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
        QFile(m_dir->filePath("elsewhere.mov")).open(QIODevice::WriteOnly);
        // Covers three forms: a relative, percent-encoded src on a media-rep, a relative src
        // directly on an asset, and a file outside the bundle.
        const QByteArray resources =
            QStringLiteral(R"(<resources><asset id="r1"><media-rep kind="original-media" src="./Media/A%20B.mov"/>)"
                           R"(</asset><asset id="r2" src="./Media/C.mov"/><asset id="r3">)"
                           R"(<media-rep kind="original-media" src="%1"/></asset></resources>)")
                .arg(MediaPath::src(m_dir->filePath("elsewhere.mov")))
                .toUtf8();
        // The longer name makes sourceURL point at Info.fcpxml inside the bundle. The next line
        // sets originalFileName back to the bundle, from which the output name is built.
        ExportContext c = context(twoProjects(resources), "archiv_X.fcpxmld/Info.fcpxml");
        c.originalFileName = "archiv_X.fcpxmld";
        waitForTask(FCPXMLWriteTask(QStringLiteral("FCPXML schreiben"), true, [] { return fixedNow; }).run(c));

        const QString written = m_dir->filePath("out/250314_0930_cologr_archiv_X.fcpxmld");
        const XmlDocumentRef document = FCPXMLIO::load(written + "/Info.fcpxml");
        int named = 0;
        for (const auto& found : document->select_nodes("//asset[@src] | //media-rep[@src]")) {
            const QString src = QString::fromUtf8(found.node().attribute("src").value());
            // Each src is resolved from the new bundle and not from the source bundle, so it has
            // to name the media from its new place.
            QVERIFY2(MediaPath::localFile(src, written), qPrintable(src));
            ++named;
        }
        // Guards the loop: with no src found it would pass without checking anything.
        QCOMPARE(named, 3);
    }

    // A regular file stands where the output directory should be, so no bundle folder can be
    // created beneath it.
    void folderThatCannotBeMade() {
        QFile blocker(m_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ExportContext c = context(twoProjects(), "A.fcpxmld");
        c.outputDirectory = blocker.fileName();
        QVERIFY_THROWS_EXCEPTION(
            Error, waitForTask(FCPXMLWriteTask(QStringLiteral("FCPXML schreiben"), true, [] { return fixedNow; }).run(c)));
        const QStringList lines = typed(m_log);
        // The opening line and the four debug lines, as in writesAFile(). The failure comes after
        // them, and no success line follows.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.last().contains("DEBUG: projectSuffix = "));
    }

    // The whole workflow on a real export: a Motion effect and an effects preset, both
    // dropped as files, assigned to two roles, injected and written.
    void gradesARealExport() {
        // The file is left empty: the expected name and uid below are made up of parts of this
        // path, with "~/" put before Effects.localized.
        const QString moef = m_dir->filePath(
            "home/Movies/Motion Templates.localized/Effects.localized/Looks/Warm Look/Warm Look.moef");
        QDir().mkpath(QFileInfo(moef).path());
        QFile(moef).open(QIODevice::WriteOnly);
        const QString preset = m_dir->filePath("drop/Soft Glow.effectsPreset");
        QDir().mkpath(QFileInfo(preset).path());
        {
            // The inner scope closes the file, so its bytes are on disk before the parser opens
            // it.
            QFile file(preset);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The text is split after \x02 because the hex escape would otherwise go on into the
            // letters "eff" of effectID.
            file.write(QByteArray("bplist00\xd1\x01\x02") +
                       "effectID<string>FxPlug:0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5</string>");
        }
        const EffectReference motion = EffectPresetParser::parse(moef);
        const EffectReference fxPlug = EffectPresetParser::parse(preset);

        QFile source(test::TestMedia::fixture("SyncClipRoles.fcpxml"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        ExportContext c = context(source.readAll(), "SyncClipRoles.fcpxml");
        // The lower-case "video" has to match roles whatever their letter case.
        c.roleEffectMappings = {{"VFX", motion}, {"video", fxPlug}};
        {
            QuietStdout quiet;
            waitForTask(RoleEffectExportTask().run(c));
        }
        waitForTask(FCPXMLWriteTask(QStringLiteral("FCPXML schreiben"), true, [] { return fixedNow; }).run(c));

        // One VFX clip and three video clips, the same split that the XPath counts below check.
        QVERIFY(m_log.contains("✓ 2 Effekt(e) hinzugefügt, 4 Clip(s) modifiziert"));
        const XmlDocumentRef written =
            FCPXMLIO::load(m_dir->filePath("out/250314_0930_cologr_SyncClipRoles.fcpxml"));
        // The written project name carries the suffix, so equality also shows that the writer
        // renames the project in the context's own document.
        QCOMPARE(CanonicalXml::of(*written), CanonicalXml::of(*c.xmlDocument));

        const pugi::xml_node resources = written->child("fcpxml").child("resources");
        // New effects are appended at the end of the resources, the VFX one first. The template
        // effect carries a src to its file, while the preset below has a uid alone.
        QCOMPARE(CanonicalXml::of(resources.last_child().previous_sibling()),
                 QStringLiteral(
                     "effect id=\"r54\" name=\"Warm Look\" uid=\"~/Effects.localized/Looks/Warm Look/Warm "
                     "Look.moef\" src=\"%1\"")
                     .arg(*motion.src));
        QCOMPARE(
            CanonicalXml::of(resources.last_child()),
            QStringLiteral(
                "effect id=\"r55\" name=\"Soft Glow\" uid=\"FxPlug:0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5\""));
        QCOMPARE(written->select_nodes("//video[@role='VFX.VFX-Background']/filter-video[@ref='r54']").size(),
                 size_t(1));
        QCOMPARE(written->select_nodes("//filter-video[@ref='r55' and @name='Soft Glow']").size(), size_t(3));
        // A path that matches nothing gives an empty node, whose child is empty as well, so the
        // check then fails and names the path.
        for (const char* clip :
             {"//sync-clip[@name='Sync Clip 1']", "//clip[@name='Clip 1.1']", "//clip[@name='Clip 1.1.1']"})
            QVERIFY2(written->select_node(clip).node().child("filter-video"), clip);
        // The effects go on the enclosing clips and the VFX video; the asset-clips get none.
        QVERIFY(!written->select_node("//asset-clip/filter-video"));
        QCOMPARE(QString::fromUtf8(written->select_node("//project").node().attribute("name").value()),
                 QStringLiteral("2025-03-14_09-30_colorgrading_SyncClipRoles"));
    }
};

COLLATIX_TEST(ColorGradingTasksTest)
#include "tst_ColorGradingTasks.moc"
