/*
 * Archives generated timelines with encoded media files and checks, frame by frame, that cut clips
 * still show the pictures they showed before. The setup encodes the media once and reads their
 * frame numbers; each test then builds an ArchiveRun in a folder of its own, runs the trimming
 * task and the bundle writer over one shared context, and compares the outcome with the source
 * document. Later tests cover older document layouts, a writer that fails and an ffmpeg that
 * fails. The media folder is common to all tests, so none may change it.
 */
#include "TaskWait.h"
#include "ArchiveXml.h"
#include "FCPXMLContentRules.h"
#include "FileSizeLimit.h"
#include "FrameProbe.h"
#include "RecordingLog.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/ClipTrimmingExportTask.h"
#include "model/FCPXMLTime.h"
#include "model/MediaPath.h"
#include "model/XmlWalk.h"
#include "platform/Error.h"
#include "platform/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::ArchiveXml;
using collatix::test::FCPXMLContentRules;
using collatix::test::FileSizeLimit;
using collatix::test::FrameProbe;
using collatix::test::RecordingLog;
using collatix::test::TestMedia;
using collatix::test::ToolFolder;

namespace {

// Two roles and one left out, a clip used twice, a split edit, markers, keyframes and a
// connected title inside a trimmed clip, a 200 % speed change, and media that is only
// copied (a role outside the selection, a file type that is never cut).
QString timeline(const QString& media) {
    const auto src = [&](const char* name) {
        return MediaPath::src(QDir(media).filePath(QString::fromUtf8(name)));
    };
    // H1's audio runs from 5.5 s to 7.5 s around a picture from 6 s to 7 s, so the cut has to
    // follow the wider range. S1's speed map sends 30 s to 60 s, factor 2: its start of 1001/100 s
    // is 20.02 s in the media, frame 600, and its end of 13.013 s is 26.026 s, frame 780.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11">
<resources>
<format id="f30" frameDuration="1/30s" width="64" height="36"/>
<format id="f60" frameDuration="1/60s" width="64" height="36"/>
<format id="f2997" frameDuration="1001/30000s" width="64" height="36"/>
<asset id="pr1" name="ProRes One" uid="U1" start="0s" duration="30s" hasVideo="1" hasAudio="1" format="f30">
<media-rep kind="original-media" sig="S1" src="%1"/></asset>
<asset id="pr3" name="prores3" uid="U3" start="0s" duration="70s" hasVideo="1" hasAudio="1" format="f30">
<media-rep kind="original-media" sig="S3" src="%2"/></asset>
<asset id="h3" name="h264-60" uid="U4" start="0s" duration="70s" hasVideo="1" hasAudio="1" format="f60">
<media-rep kind="original-media" sig="S4" src="%3"/></asset>
<asset id="sp" name="speed2997" uid="U5" start="0s" duration="40s" hasVideo="1" hasAudio="1" format="f2997">
<media-rep kind="original-media" sig="S5" src="%4"/></asset>
<asset id="ex" name="extra" uid="U6" start="0s" duration="10s" hasVideo="1" hasAudio="1" format="f30">
<media-rep kind="original-media" sig="S6" src="%5"/></asset>
<asset id="tone" name="tone" uid="U7" start="0s" duration="5s" hasAudio="1">
<media-rep kind="original-media" sig="S7" src="%6"/></asset>
</resources>
<library><event name="E"><project name="Frame Test"><sequence format="f30" duration="30s"><spine>
<asset-clip name="A1" ref="pr1" offset="0s" start="10s" duration="4s" videoRole="Interview.Interview-1"/>
<asset-clip name="A2" ref="pr1" offset="4s" start="11s" duration="4s" videoRole="Interview.Interview-1"/>
<asset-clip name="P1" ref="pr3" offset="8s" start="6s" duration="1s"/>
<asset-clip name="P2" ref="pr3" offset="9s" start="33s" duration="1s"/>
<asset-clip name="P3" ref="pr3" offset="10s" start="60s" duration="1s"/>
<asset-clip name="H1" ref="h3" offset="11s" start="6s" duration="1s" audioStart="11/2s" audioDuration="2s" videoRole="Interview.Interview-1"/>
<asset-clip name="H2" ref="h3" offset="12s" start="33s" duration="1s">
<adjust-transform><param name="position"><keyframeAnimation><keyframe time="33s" value="0 0"/><keyframe time="2027/60s" value="10 0"/></keyframeAnimation></param></adjust-transform>
<title name="Over" lane="1" offset="67/2s" duration="1/2s"/>
<marker start="67/2s" duration="1/60s" value="Marker"/>
<chapter-marker start="133/4s" duration="1/60s" value="Kapitel"/>
<keyword start="33s" duration="1s" value="Key"/>
<rating start="33s" duration="1/2s" value="favorite"/>
</asset-clip>
<asset-clip name="H3" ref="h3" offset="13s" start="60s" duration="1s"/>
<asset-clip name="S1" ref="sp" offset="14s" start="1001/100s" duration="3003/1000s">
<timeMap><timept time="0s" value="0s" interp="smooth2"/><timept time="30s" value="60s" interp="smooth2"/></timeMap>
</asset-clip>
<asset-clip name="Extra" ref="ex" offset="18s" start="2s" duration="2s" videoRole="B-Roll"/>
<asset-clip name="Tone" ref="tone" offset="20s" start="0s" duration="2s"/>
</spine></sequence></project></event></library>
</fcpxml>
)")
        .arg(src("ProRes One.mov"), src("prores3.mov"), src("h264-60.mp4"), src("speed2997.mp4"),
             src("extra.mov"), src("tone.wav"));
}

// The assets of timeline() whose media is cut. ex and tone are missing because they are copied
// whole, so their times do not change.
const char* const kTrimmed[] = {"pr1", "pr3", "h3", "sp"};

// As FCPXML 1.8 and other applications write it: each medium is the asset's own src, one
// with a bookmark child. The long file is cut, the short one is copied whole.
QString ownSrcTimeline(const QString& media) {
    // With handles of 5 s the long clip needs 15 s to 27 s of its 30 s file, which leaves
    // something to cut. The short clip's 1 s to 3 s grow past both ends of a 4 s file, which
    // leaves nothing.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.8">
<resources>
<format id="r1" frameDuration="1/30s" width="64" height="36"/>
<asset id="r2" name="ProRes One" uid="UID-LONG" src="%1" start="0s" duration="30s" hasVideo="1" hasAudio="1" format="r1"><bookmark>Ym9vaw==</bookmark></asset>
<asset id="r3" name="short" uid="UID-SHORT" src="%2" start="0s" duration="4s" hasVideo="1" hasAudio="1" format="r1"/>
</resources>
<library><event name="E"><project name="Old Style"><sequence format="r1" duration="4s"><spine>
<asset-clip name="Long" ref="r2" offset="0s" start="20s" duration="2s"/>
<asset-clip name="Short" ref="r3" offset="2s" start="1s" duration="2s"/>
</spine></sequence></project></event></library>
</fcpxml>
)")
        .arg(MediaPath::src(QDir(media).filePath("ProRes One.mov")), MediaPath::src(QDir(media).filePath("short.mp4")));
}

// A 25 fps timeline over 60 fps H.264 and 29.97 fps ProRes: clip starts and markers fall
// between media frames (HB at 2116.8 frames of 60 fps, PC at 1945.6 of 29.97 fps), HG
// starts on a frame of both, PS is a 50 % slow motion starting half-way between two
// frames, and the clips lie far enough apart that each file is cut in three segments.
QString offGridTimeline(const QString& media) {
    const auto src = [&](const char* name) {
        return MediaPath::src(QDir(media).filePath(QString::fromUtf8(name)));
    };
    // Clip times count in the clip's own time and are multiplied by the speed factor to reach the
    // media. For PS that is 2103101/30000 s times 1/2, divided by a frame of 1001/30000 s: 1050.5,
    // the half-way point that rounding up or down would place on different frames.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.11">
<resources>
<format id="r1" name="FFVideoFormat640x360p25" frameDuration="1/25s" width="64" height="36"/>
<format id="r2" frameDuration="1/60s" width="64" height="36"/>
<format id="r3" frameDuration="1001/30000s" width="64" height="36"/>
<asset id="r4" name="h60" uid="U4" start="0s" duration="70s" hasVideo="1" format="r2" hasAudio="1">
<media-rep kind="original-media" sig="S4" src="%1"/></asset>
<asset id="r5" name="pr2997" uid="U5" start="0s" duration="70s" hasVideo="1" format="r3" hasAudio="1">
<media-rep kind="original-media" sig="S5" src="%2"/></asset>
</resources>
<library><event name="E"><project name="Off Grid" uid="P1" modDate="2025-03-14 09:30:00 +0100"><sequence format="r1" duration="20s" tcStart="0s"><spine>
<asset-clip name="HA" ref="r4" offset="0s" start="88/25s" duration="56/25s">
<marker start="111/25s" duration="1/25s" value="HA marker"/></asset-clip>
<asset-clip name="HB" ref="r4" offset="56/25s" start="882/25s" duration="41/25s">
<marker start="889/25s" duration="1/25s" value="HB marker"/>
<chapter-marker start="913/25s" duration="1/25s" value="HB chapter"/></asset-clip>
<asset-clip name="HG" ref="r4" offset="97/25s" start="36s" duration="12/25s"/>
<asset-clip name="HC" ref="r4" offset="109/25s" start="1621/25s" duration="63/25s">
<marker start="1661/25s" duration="1/25s" value="HC marker"/></asset-clip>
<asset-clip name="PA" ref="r5" offset="160/25s" start="88/25s" duration="56/25s">
<marker start="111/25s" duration="1/25s" value="PA marker"/></asset-clip>
<asset-clip name="PS" ref="r5" offset="216/25s" start="2103101/30000s" duration="2s">
<timeMap><timept time="0s" value="0s" interp="smooth2"/><timept time="200s" value="100s" interp="smooth2"/></timeMap>
<marker start="2131901/30000s" duration="1/25s" value="PS marker"/></asset-clip>
<asset-clip name="PB" ref="r5" offset="266/25s" start="921/25s" duration="1s">
<marker start="938/25s" duration="1/25s" value="PB marker"/></asset-clip>
<asset-clip name="PC" ref="r5" offset="291/25s" start="1623/25s" duration="63/25s">
<marker start="1663/25s" duration="1/25s" value="PC marker"/></asset-clip>
</spine></sequence></project></event></library>
</fcpxml>
)")
        .arg(src("h264-60.mp4"), src("pr2997.mov"));
}

// The names of every element's attributes in document order, one line per element.
QStringList attributeOrder(const pugi::xml_document& document) {
    // Values are left out, so documents that differ in times, names or paths alone still compare
    // equal, while an added, dropped or moved attribute or element shows up.
    QStringList lines;
    XmlWalk::elements(document, [&](pugi::xml_node node) {
        QString line = QString::fromUtf8(node.name());
        for (const pugi::xml_attribute attribute : node.attributes())
            line += u' ' + QString::fromUtf8(attribute.name());
        lines << line;
        return true;
    });
    return lines;
}

// Hidden entries count too, so a leftover temporary file would show up in the comparison. The
// second sort orders by character code, upper case first, unlike QDir's default that ignores case:
// ProRes One.mov comes before extra.mov.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(names.begin(), names.end());
    return names;
}

// Covers paths as well as contents, so a file that is renamed, added or removed changes the result
// just as an edited one does. The paths are sorted first because QDirIterator promises no order.
QByteArray checksum(const QString& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result();
}

// Start and duration are in the clip's own time; multiplied by factor they give the position in
// the media file. Without a speed map the factor stays 1 and both are the same.
struct Clip {
    QString ref;
    Rational start;
    Rational duration;
    Rational factor{1};
};

// Keyed by clip name: of two clips with one name the later would replace the earlier, so names in
// the test timelines have to be unique.
std::map<QString, Clip> clipsOf(const pugi::xml_document& document) {
    std::map<QString, Clip> clips;
    for (const auto& found : document.select_nodes("//spine/asset-clip")) {
        const pugi::xml_node node = found.node();
        Clip clip{QString::fromUtf8(node.attribute("ref").value()), FCPXMLTime::time(node, "start"),
                  FCPXMLTime::time(node, "duration")};
        if (const auto speed = FCPXMLTime::linearSpeedMap(node))
            clip.factor = speed->factor;
        clips[QString::fromUtf8(node.attribute("name").value())] = clip;
    }
    return clips;
}

Rational time(const pugi::xml_node& root, const char* xpath, const char* attribute) {
    return *Rational::parse(ArchiveXml::attribute(root, xpath, attribute));
}

// One archive run in a temporary folder: the source media and document in "source",
// the bundle in "out".
struct ArchiveRun {
    QString folder;
    // Declared before context, which holds callbacks taken from it, so that it is destroyed after
    // them.
    RecordingLog log;
    ArchiveExportContext context;

    // handles is the additional material in seconds kept on both sides of a used range. Source and
    // output lie in separate folders, so a test can checksum the source folder without meeting the
    // bundle.
    ArchiveRun(const QString& root, const QString& document, int handles = 5) : folder(root) {
        const QString sourceFolder = QDir(root).filePath("source");
        QDir().mkpath(sourceFolder);
        // The space in the name has to come out as an underscore: the bundle is expected as
        // archiv_Frame_Test.fcpxmld.
        context.sourceURL = QDir(sourceFolder).filePath("Frame Test.fcpxml");
        QFile file(context.sourceURL);
        file.open(QIODevice::WriteOnly);
        file.write(document.toUtf8());
        file.close();
        context.outputDirectory = QDir(root).filePath("out");
        QDir().mkpath(context.outputDirectory);
        context.xmlDocument = FCPXMLIO::load(context.sourceURL);
        context.buffer = handles;
        context.minSegment = 1;
        // B-Roll is left out, which makes the clip Extra a whole copy. Clips without a videoRole,
        // such as P1, are cut as well and so pass as selected.
        context.includedRoles = {"Interview", "Video"};
        context.logger = log.logger();
        context.progressUpdater = log.progressUpdater();
        // A fixed stamp makes the project name predictable, such as Frame Test
        // (20250314_0930_archiv).
        context.exportTimestamp = "20250314_0930";
        context.projectName = ArchiveExportContext::projectNameOf(*context.xmlDocument);
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    }

    // The writer has to come second, because the cut files must exist before the document can
    // refer to them. An exception from the writer leaves this method before the closing line, so a
    // failed run logs no final success.
    void run() {
        waitForTask(ClipTrimmingExportTask().run(context));
        waitForTask(ArchiveBundleWriteTask().run(context));
        ClipTrimmingExportTask::logClosingLine(context);
    }
    QString bundle() const { return context.archiveBundleURL(); }
    QString mediaFile(const QString& name) const { return QDir(bundle()).filePath("Media/" + name); }
};

} // namespace

class ArchiveEndToEndTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    QString m_media;
    std::map<QString, FrameProbe::Frames> m_sourceFrames; // by asset

private slots:
    void initTestCase() {
        // The expected log lines are German, so the language is fixed rather than taken from the
        // system; cleanupTestCase lifts the override again.
        Language::setOverride(QStringLiteral("de-DE"));
        m_media = m_folder.filePath("media");
        QDir().mkpath(m_media);
        const auto in = [&](const char* name) { return QDir(m_media).filePath(QString::fromUtf8(name)); };
        // The frames of these files carry numbers that FrameProbe can read back after a cut, so a
        // test can tell which source frame it sees. Their lengths match the asset durations
        // declared in the timelines; change both together.
        QVERIFY(FrameProbe::makeCodedProRes4444(in("ProRes One.mov"), 30, "30"));
        QVERIFY(FrameProbe::makeCodedProRes4444(in("prores3.mov"), 70, "30"));
        QVERIFY(FrameProbe::makeCodedH264(in("h264-60.mp4"), 70, "60"));
        QVERIFY(FrameProbe::makeCodedH264(in("speed2997.mp4"), 40, "30000/1001"));
        QVERIFY(FrameProbe::makeCodedProRes4444(in("extra.mov"), 10, "30"));
        QVERIFY(FrameProbe::makeCodedProRes4444(in("pr2997.mov"), 70, "30000/1001"));
        QVERIFY(FrameProbe::makeCodedH264(in("short.mp4"), 4, "30"));
        QVERIFY(TestMedia::runFfmpeg(
            {"-f", "lavfi", "-i", "sine=frequency=220:sample_rate=48000", "-t", "5", in("tone.wav")}));
        const std::map<QString, const char*> files{{"pr1", "ProRes One.mov"},
                                                   {"pr3", "prores3.mov"},
                                                   {"h3", "h264-60.mp4"},
                                                   {"sp", "speed2997.mp4"},
                                                   {"r5", "pr2997.mov"},
                                                   {"r3", "short.mp4"}};
        // The frame lists are read once and kept by asset id, since the timelines name one file by
        // different ids. extra.mov and tone.wav are missing because no test compares their frames.
        for (const auto& [asset, name] : files) {
            m_sourceFrames[asset] = FrameProbe::read(in(name));
            QVERIFY(!m_sourceFrames[asset].times.empty());
        }
        m_sourceFrames["r4"] = m_sourceFrames["h3"]; // the off-grid timeline's 60 fps file
        m_sourceFrames["r2"] = m_sourceFrames["pr1"]; // the 1.8-style timeline's long file
    }
    void cleanupTestCase() { Language::setOverride(std::nullopt); }

    // The checks go from the outside to the inside: bundle layout, registry, log, document,
    // rewritten times and at last the pictures.
    void archivesWithTheSameFrames() {
        ToolFolder tools;
        ArchiveRun run(m_folder.filePath("run"), timeline(m_media));
        // Checked again after the run: archiving may read the media and the document's folder but
        // must leave both unchanged.
        const QByteArray sourceBefore =
            checksum(m_media) + checksum(QFileInfo(run.context.sourceURL).absolutePath());
        // A separate copy loaded from disk, so the comparison below has the source's times
        // whatever the tasks do to the context's document.
        const XmlDocumentRef source = FCPXMLIO::load(run.context.sourceURL);
        run.run();
        QCOMPARE(checksum(m_media) + checksum(QFileInfo(run.context.sourceURL).absolutePath()), sourceBefore);

        // Layout, names and registry.
        QCOMPARE(QFileInfo(run.bundle()).fileName(), QStringLiteral("archiv_Frame_Test.fcpxmld"));
        QCOMPARE(filesIn(run.bundle()), (QStringList{"Info.fcpxml", "Media"}));
        QCOMPARE(filesIn(run.bundle() + "/Media"),
                 (QStringList{"ProRes One_trimmed.mov", "extra.mov", "h264-60_trimmed.mp4",
                              "prores3_trimmed.mov", "speed2997_trimmed.mp4", "tone.wav"}));
        const auto records = run.context.bundledAssets->assets();
        const std::map<QString, std::pair<QString, bool>> expectedRecords{
            {"pr1", {"ProRes One_trimmed.mov", true}},
            {"pr3", {"prores3_trimmed.mov", true}},
            {"h3", {"h264-60_trimmed.mp4", true}},
            {"sp", {"speed2997_trimmed.mp4", true}},
            {"ex", {"extra.mov", false}},
            {"tone", {"tone.wav", false}}};
        QCOMPARE(records.size(), expectedRecords.size());
        const pugi::xml_node sourceRoot = source->document_element();
        for (const auto& [asset, expected] : expectedRecords) {
            const auto& record = records.at(asset);
            QCOMPARE(record.relativePath, "./Media/" + expected.first);
            QCOMPARE(record.isTrimmed, expected.second);
            const QString xpath = QStringLiteral("//asset[@id='%1']/media-rep").arg(asset);
            QCOMPARE(record.originalSrc,
                     ArchiveXml::attribute(sourceRoot, xpath.toUtf8().constData(), "src"));
        }
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(0));

        // Report: two whole copies, four cuts, nothing unavailable.
        const QStringList lines = run.log.messages();
        for (const char* line :
             {"│  Kopiert: 2", "│  FEHLGESCHLAGEN: 0", "Trim & Archivierung erfolgreich abgeschlossen",
              "  ⊗ Clip 'Extra' (Rolle: B-Roll) übersprungen (Rolle nicht ausgewählt)",
              "Aktualisiere FCPXML-Zeitattribute (ffprobe)..."})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
        QCOMPARE(lines.filter(QStringLiteral("    ✓ Gespeichert: ")).size(), 4);
        QVERIFY(run.log.messages(LogEntryType::error).isEmpty());

        // The written document points into the bundle and names the cut files.
        const XmlDocumentRef archive = FCPXMLIO::load(QDir(run.bundle()).filePath("Info.fcpxml"));
        const pugi::xml_node root = archive->document_element();
        // The source is checked as well, so a violation found in the archive cannot stem from the
        // test's own document.
        QCOMPARE(FCPXMLContentRules::violations(*source), QStringList());
        QCOMPARE(FCPXMLContentRules::violations(*archive), QStringList());
        // The reference is relative to the bundle and percent-encoded, so the space becomes %20;
        // the loop below resolves it back to the file on disk.
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='pr1']/media-rep", "src"),
                 QStringLiteral("./Media/ProRes%20One_trimmed.mov"));
        for (const auto& [asset, expected] : expectedRecords) {
            const QString xpath = QStringLiteral("//asset[@id='%1']/media-rep").arg(asset);
            const QString src = ArchiveXml::attribute(root, xpath.toUtf8().constData(), "src");
            QCOMPARE(MediaPath::localFile(src, run.bundle()), std::optional(run.mediaFile(expected.first)));
        }
        QCOMPARE(ArchiveXml::attribute(root, "//project", "name"),
                 QStringLiteral("Frame Test (20250314_0930_archiv)"));

        // Rewritten times: segments 5..20 (pr1); 1..12, 28..39, 55..66 (pr3); 1/2..25/2,
        // 28..39, 55..66 (h3); 450 to 930 frames of 1001/30000 s (sp).
        const std::map<QString, QString> expectedStarts{{"A1", "5s"},    {"A2", "6s"},  {"P1", "5s"},
                                                        {"P2", "16s"},   {"P3", "27s"}, {"H1", "11/2s"},
                                                        {"H2", "17s"},   {"H3", "28s"}, {"S1", "1001/400s"},
                                                        {"Extra", "2s"}, {"Tone", "0s"}};
        const auto before = clipsOf(*source);
        const auto after = clipsOf(*archive);
        // Segments are joined without gaps, so a new start is the length of the segments before it
        // plus the distance into its own. P2: 11 s for 1..12, plus 33 - 28 = 5, gives 16 s. H2: 12
        // s plus 5 gives 17 s. S1 lies 150 frames into its file, 5.005 s, and halved by its speed
        // 1001/400 s. The name is appended to both sides so that a failure tells which clip it
        // was.
        for (const auto& [name, start] : expectedStarts)
            QCOMPARE(after.at(name).start.fcpxmlString() + " " + name, start + " " + name);
        QCOMPARE(ArchiveXml::attribute(root, "//asset-clip[@name='H1']", "audioStart"), QStringLiteral("5s"));
        // The trimmed file runs from frame 450 to frame 930, so 480 frames or 16.016 s, and the
        // speed map has to end exactly there.
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='sp']", "duration"),
                 ArchiveXml::attribute(root, "//asset-clip[@name='S1']/timeMap/timept[2]", "value"));

        // Times inside H2 moved with it.
        const Rational shift = after.at("H2").start - before.at("H2").start;
        // The shift is 17 - 33 = -16 s, so the marker at 67/2 s has to stand at 35/2 s.
        for (const char* xpath :
             {"//asset-clip[@name='H2']/marker", "//asset-clip[@name='H2']/chapter-marker",
              "//asset-clip[@name='H2']/keyword", "//asset-clip[@name='H2']/rating"})
            QCOMPARE(time(root, xpath, "start"), time(sourceRoot, xpath, "start") + shift);
        for (const char* xpath :
             {"(//asset-clip[@name='H2']//keyframe)[1]", "(//asset-clip[@name='H2']//keyframe)[2]"})
            QCOMPARE(time(root, xpath, "time"), time(sourceRoot, xpath, "time") + shift);
        // A connected title's offset counts in the time of the clip it hangs on, so it moves by
        // the same amount as the markers.
        QCOMPARE(time(root, "//asset-clip[@name='H2']/title", "offset"),
                 time(sourceRoot, "//asset-clip[@name='H2']/title", "offset") + shift);

        // Each clip, and the marker inside H2, shows in the archive the frame it showed
        // before: its first and its last frame, placed exactly where the document says.
        std::map<QString, FrameProbe::Frames> archiveFrames;
        for (const char* asset : kTrimmed) {
            const QString name = records.at(asset).relativePath.mid(QStringLiteral("./Media/").size());
            archiveFrames[asset] = FrameProbe::read(run.mediaFile(name));
            QVERIFY(!archiveFrames[asset].times.empty());
        }
        // Length of one media frame, taken off a clip's end to reach its last frame. Assets
        // missing here are skipped in the loop below; they were copied whole.
        const std::map<QString, Rational> frameOf{{"pr1", Rational(1, 30)},
                                                  {"pr3", Rational(1, 30)},
                                                  {"h3", Rational(1, 60)},
                                                  {"sp", Rational(1001, 30000)}};
        // A failing check inside a lambda leaves the lambda, not the test, so the remaining clips
        // are still compared and reported. The label goes into both strings to name the place in
        // the message.
        const auto compare = [&](const QString& what, const QString& asset, const Rational& sourceTime,
                                 const Rational& archiveTime) {
            const FrameProbe::Frames& was = m_sourceFrames.at(asset);
            const FrameProbe::Frames& is = archiveFrames.at(asset);
            const int wasIndex = FrameProbe::indexAt(was, sourceTime);
            const int isIndex = FrameProbe::indexAt(is, archiveTime);
            QVERIFY2(wasIndex >= 0 && isIndex >= 0, qPrintable(what));
            const QString label = what + " at " + archiveTime.fcpxmlString();
            QCOMPARE(QString::number(is.numbers[size_t(isIndex)]) + " " + label,
                     QString::number(was.numbers[size_t(wasIndex)]) + " " + label);
            // Stricter than finding the right picture: the archive time has to be the exact start
            // of a frame, with no remainder.
            QCOMPARE(is.times[size_t(isIndex)].fcpxmlString() + " " + label,
                     archiveTime.fcpxmlString() + " " + label);
        };
        for (const auto& [name, clip] : before) {
            if (!frameOf.count(clip.ref))
                continue;
            const Clip& now = after.at(name);
            const Rational frame = frameOf.at(clip.ref);
            compare(name + " first frame", clip.ref, clip.start * clip.factor, now.start * now.factor);
            // The end of a clip is exclusive, so its last frame begins one frame earlier. For S1
            // that is source frame 780 - 1 = 779 and archive frame 330 - 1 = 329, which is 779
            // less the 450 frames cut away.
            compare(name + " last frame", clip.ref, (clip.start + clip.duration) * clip.factor - frame,
                    (now.start + now.duration) * now.factor - frame);
        }
        compare("H2 marker", "h3", time(sourceRoot, "//asset-clip[@name='H2']/marker", "start"),
                time(root, "//asset-clip[@name='H2']/marker", "start"));
    }

    // Every clip of a 25 fps timeline over 60 and 29.97 fps media shows the source's frames
    // in the archive: its first and last frame, every tenth frame and each marker, each at
    // the same place within its media frame, whatever rule a player rounds with.
    void archivesOffGridClipsFrameByFrame() {
        ToolFolder tools;
        ArchiveRun run(m_folder.filePath("offgrid"), offGridTimeline(m_media), 1);
        const XmlDocumentRef source = FCPXMLIO::load(run.context.sourceURL);
        run.run();
        QVERIFY(run.log.messages(LogEntryType::error).isEmpty());
        const QStringList lines = run.log.messages();
        // With handles of 1 s, HB and HG of the 60 fps file overlap and merge, as do PS and PB of
        // the other: PS covers about 35.05 s to 36.05 s in the media, PB 36.84 s to 37.84 s. That
        // leaves three segments for each file, hence two concat runs.
        QCOMPARE(lines.filter(QStringLiteral("    Concat (3 Segmente): ffmpeg ")).size(), 2);

        const XmlDocumentRef archive = FCPXMLIO::load(QDir(run.bundle()).filePath("Info.fcpxml"));
        // Rewritten attributes keep their places, the project's renamed name too; every
        // rewritten element stands where the DTD allows it.
        QCOMPARE(attributeOrder(*archive), attributeOrder(*source));
        QCOMPARE(FCPXMLContentRules::violations(*source), QStringList());
        QCOMPARE(FCPXMLContentRules::violations(*archive), QStringList());
        QCOMPARE(ArchiveXml::attribute(archive->document_element(), "//project", "name"),
                 QStringLiteral("Off Grid (20250314_0930_archiv)"));

        const auto records = run.context.bundledAssets->assets();
        std::map<QString, FrameProbe::Frames> archiveFrames;
        for (const char* asset : {"r4", "r5"}) {
            QVERIFY(records.at(asset).isTrimmed);
            const QString name = records.at(asset).relativePath.mid(QStringLiteral("./Media/").size());
            archiveFrames[asset] = FrameProbe::read(run.mediaFile(name));
            QVERIFY(!archiveFrames[asset].times.empty());
        }
        // Counts finished comparisons for the check at the end, so that a clip or marker skipped
        // by mistake does not pass unnoticed.
        int compared = 0;
        const auto compare = [&](const QString& what, const QString& asset, const Rational& sourceTime,
                                 const Rational& archiveTime) {
            const FrameProbe::Frames& was = m_sourceFrames.at(asset);
            const FrameProbe::Frames& is = archiveFrames.at(asset);
            const int wasIndex = FrameProbe::indexAt(was, sourceTime);
            const int isIndex = FrameProbe::indexAt(is, archiveTime);
            QVERIFY2(wasIndex >= 0 && isIndex >= 0, qPrintable(what));
            const QString label = what + " at " + archiveTime.fcpxmlString();
            QCOMPARE(QString::number(is.numbers[size_t(isIndex)]) + " " + label,
                     QString::number(was.numbers[size_t(wasIndex)]) + " " + label);
            // Here clip times fall inside a frame, so the distance to the frame's start is
            // compared. HB starts at 35.28 s, frame 2116.8 of the source; that is 0.8 frames or
            // 1/75 s behind the start of frame 2116, and it has to lie just as far into its
            // archive frame.
            QCOMPARE((archiveTime - is.times[size_t(isIndex)]).fcpxmlString() + " " + label,
                     (sourceTime - was.times[size_t(wasIndex)]).fcpxmlString() + " " + label);
            ++compared;
        };

        const pugi::xml_node sourceRoot = source->document_element();
        const pugi::xml_node root = archive->document_element();
        const auto before = clipsOf(*source);
        const auto after = clipsOf(*archive);
        const Rational timelineFrame(1, 25);
        for (const auto& [name, clip] : before) {
            const Clip& now = after.at(name);
            // With a changed factor the frames would drift apart along the clip even if the start
            // were right.
            QCOMPARE(now.factor, clip.factor);
            const Rational frames = clip.duration / timelineFrame;
            // Whole timeline frames are needed, because the picks below use the numerator as the
            // frame count.
            QCOMPARE(frames.denominator(), std::int64_t(1));
            std::vector<std::int64_t> picked;
            for (std::int64_t j = 0; j < frames.numerator(); j += 10)
                picked.push_back(j);
            // The last frame is added unless the step of ten has already hit it. For HB's 41
            // frames the picks are 0, 10, 20, 30 and 40, where 40 is the last; HG's 12 give 0, 10
            // and 11. back() needs at least one pick, which a clip of one frame or more provides.
            if (picked.back() != frames.numerator() - 1)
                picked.push_back(frames.numerator() - 1);
            for (const std::int64_t j : picked) {
                const Rational local = timelineFrame * Rational(j);
                // local counts in timeline time and is scaled by the speed together with the
                // start: ten timeline frames are 0.4 s, but for PS 0.2 s in the media.
                compare(name + " frame " + QString::number(j), clip.ref, (clip.start + local) * clip.factor,
                        (now.start + local) * now.factor);
            }
            for (const char* kind : {"marker", "chapter-marker"}) {
                const QString xpath = QStringLiteral("//asset-clip[@name='%1']/%2").arg(name, kind);
                const pugi::xml_node was = ArchiveXml::select(sourceRoot, xpath.toUtf8().constData());
                // HG has no marker, and the one chapter marker is in HB.
                if (!was)
                    continue;
                const pugi::xml_node is = ArchiveXml::select(root, xpath.toUtf8().constData());
                compare(name + " " + kind, clip.ref, FCPXMLTime::time(was, "start") * clip.factor,
                        FCPXMLTime::time(is, "start") * now.factor);
            }
        }
        // Picked frames and markers by clip: HA 7+1, HB 5+2, HG 3, HC 8+1, PA 7+1, PS 6+1, PB 4+1,
        // PC 8+1. Change this sum when clips or markers are added or clip lengths change.
        QCOMPARE(compared, 56);
    }

    // Media named by the asset's own src are cut or copied like media-reps, and the
    // archive's document points its assets at them: every frame of each clip as before.
    void archivesMediaNamedByTheAssetsOwnSrc() {
        ToolFolder tools;
        ArchiveRun run(m_folder.filePath("ownsrc"), ownSrcTimeline(m_media));
        const XmlDocumentRef source = FCPXMLIO::load(run.context.sourceURL);
        run.run();
        const QStringList lines = run.log.messages();
        QVERIFY(run.log.messages(LogEntryType::error).isEmpty());
        QVERIFY(lines.filter("nicht in <resources> gefunden").isEmpty());
        QVERIFY(lines.contains("Trim & Archivierung erfolgreich abgeschlossen"));
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(0));
        QCOMPARE(filesIn(run.bundle() + "/Media"), (QStringList{"ProRes One_trimmed.mov", "short.mp4"}));

        const XmlDocumentRef archive = FCPXMLIO::load(QDir(run.bundle()).filePath("Info.fcpxml"));
        const pugi::xml_node root = archive->document_element();
        const auto records = run.context.bundledAssets->assets();
        const std::map<QString, std::pair<QString, bool>> expected{{"r2", {"ProRes One_trimmed.mov", true}},
                                                                   {"r3", {"short.mp4", false}}};
        std::map<QString, FrameProbe::Frames> archiveFrames;
        for (const auto& [id, file] : expected) {
            const pugi::xml_node asset = ArchiveXml::select(root, qPrintable("//asset[@id='" + id + "']"));
            QCOMPARE(records.at(id).isTrimmed, file.second);
            QCOMPARE(MediaPath::localFile(QString::fromUtf8(asset.attribute("src").value()), run.bundle()),
                     std::optional(run.mediaFile(file.first)));
            // The file stays on the asset's own src attribute: no media-rep is added, and the
            // bookmark child that r2 had is gone.
            QVERIFY(!asset.child("media-rep") && !asset.child("bookmark"));
            // The uid has to change exactly when the file was cut: r2 gets a new one because its
            // content is no longer that of UID-LONG, r3 keeps UID-SHORT.
            QCOMPARE(QString::fromUtf8(asset.attribute("uid").value()) != QLatin1String(id == "r2" ? "UID-LONG" : "UID-SHORT"),
                     file.second);
            archiveFrames[id] = FrameProbe::read(run.mediaFile(file.first));
            QVERIFY(!archiveFrames[id].times.empty());
        }
        // Copied whole, so it keeps the 4 s of the source document.
        QCOMPARE(ArchiveXml::attribute(root, "//asset[@id='r3']", "duration"), QStringLiteral("4s"));

        // The first and the last frame of each clip, and every tenth between them.
        const auto before = clipsOf(*source);
        const auto after = clipsOf(*archive);
        const Rational frame(1, 30);
        for (const auto& [name, clip] : before) {
            const FrameProbe::Frames& was = m_sourceFrames.at(clip.ref);
            const FrameProbe::Frames& is = archiveFrames.at(clip.ref);
            // A step of ten frames is 1/3 s, so a clip of 2 s is sampled at six places from 0 to
            // 5/3 s. The last frame, at 59/30 s, is checked again in each round. No factor is
            // applied because these clips have no speed map.
            for (Rational local; local < clip.duration; local = local + frame * Rational(10)) {
                for (const Rational& at : {local, clip.duration - frame}) {
                    const int wasIndex = FrameProbe::indexAt(was, clip.start + at);
                    const int isIndex = FrameProbe::indexAt(is, after.at(name).start + at);
                    QVERIFY2(wasIndex >= 0 && isIndex >= 0, qPrintable(name));
                    QCOMPARE(is.numbers[size_t(isIndex)], was.numbers[size_t(wasIndex)]);
                }
            }
        }
    }

    // FCPXML 1.2 keeps its resources and sequence inside a project at the root: the
    // archive finds its media there and holds them, never a bundle with nothing in it.
    void archivesTheOldestLayout() {
        ToolFolder tools;
        QString document = ownSrcTimeline(m_media);
        // Turns the 1.8 text into the old layout by plain replacement: project opens before
        // resources, and library and event go. The search strings must match the text of
        // ownSrcTimeline() down to the line break, or replace() leaves it as it is.
        document.replace("<fcpxml version=\"1.8\">\n<resources>", "<fcpxml version=\"1.2\">\n<project name=\"Old Style\">\n<resources>")
            .replace("<library><event name=\"E\"><project name=\"Old Style\">", "")
            .replace("</project></event></library>", "</project>");
        ArchiveRun run(m_folder.filePath("oldest"), document);
        // Makes sure that the first replacement took hold; without it the test would quietly run
        // on the newer layout.
        QVERIFY(run.context.xmlDocument->document_element().child("project").child("resources"));
        run.run();
        QVERIFY(run.log.messages(LogEntryType::error).isEmpty());
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(0));
        QCOMPARE(filesIn(run.bundle() + "/Media"), (QStringList{"ProRes One_trimmed.mov", "short.mp4"}));
        const XmlDocumentRef archive = FCPXMLIO::load(QDir(run.bundle()).filePath("Info.fcpxml"));
        for (const char* id : {"r2", "r3"}) {
            const QString src = ArchiveXml::attribute(archive->document_element(),
                                                      qPrintable(QStringLiteral("//asset[@id='%1']").arg(id)), "src");
            QVERIFY2(src.startsWith("./Media/") && MediaPath::localFile(src, run.bundle()), qPrintable(src));
        }
    }

    // A bundle writer that fails after the cuts (the disk is full when Info.fcpxml is
    // written) leaves a log without a success line before its failure.
    void aWriterFailingAfterTheCutsLogsNoSuccess() {
        ToolFolder tools;
        ArchiveRun run(m_folder.filePath("fullafter"), ownSrcTimeline(m_media));
        // The tasks are run one by one instead of through run(), so that the limit covers the
        // bundle writer and the cut before it succeeds.
        waitForTask(ClipTrimmingExportTask().run(run.context));
        {
            const FileSizeLimit full{0};
            // A limit that did not take effect would look like a writer that ignores errors, so
            // the two are told apart first.
            QVERIFY(full.active());
            QVERIFY_THROWS_EXCEPTION(Error, waitForTask(ArchiveBundleWriteTask().run(run.context)));
        }
        const QStringList lines = run.log.messages();
        // The long file alone is cut; the short one is copied, so one saved line is expected.
        QCOMPARE(lines.filter("    ✓ Gespeichert: ").size(), 1);
        QVERIFY2(lines.last().startsWith("  ✗ Bundle schreiben abgebrochen: "), qPrintable(lines.last()));
        QVERIFY2(lines.filter("Trim & Archivierung").isEmpty(), qPrintable(lines.join('\n')));
        QVERIFY(run.log.messages(LogEntryType::success).filter("Bundle").isEmpty());
        // No half-written bundle may stay behind under its final name.
        QVERIFY(!QFileInfo::exists(run.bundle()));
    }

    // With an ffmpeg that always fails every planned file is copied whole instead.
    void failedCutsFallBackToWholeCopies() {
        ToolFolder tools(ToolFolder::Kind::scripted);
        QVERIFY(tools.addScript("ffmpeg", "echo 'broken ffmpeg' >&2\nexit 1"));
        // ffprobe is passed on to the real tool, so it is the cutting that fails and not the
        // reading of the media.
        QVERIFY(tools.addScript("ffprobe", "exec \"$FFPROBE\" \"$@\""));

        // Failed cuts leave their temporary folders, as they should; keep them in the test's own.
        QTemporaryDir temporary;
        const QByteArray previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
        // qgetenv gives an empty array for a variable that is not set, so that case is restored by
        // unsetting it. The guard is declared after the temporary folder and therefore runs before
        // the folder is deleted, also when a check returns early.
        const auto restoreTemp = qScopeGuard([&] {
            if (previousTemp.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", previousTemp);
        });

        ArchiveRun run(m_folder.filePath("broken"), timeline(m_media));
        // Taken before the run, so the comparison holds even if the tasks change the document they
        // are given.
        const QByteArray sourceDocument = FCPXMLIO::serialize(*run.context.xmlDocument);
        const QByteArray sourceBefore =
            checksum(m_media) + checksum(QFileInfo(run.context.sourceURL).absolutePath());
        run.run();
        QCOMPARE(checksum(m_media) + checksum(QFileInfo(run.context.sourceURL).absolutePath()), sourceBefore);

        QCOMPARE(filesIn(run.bundle() + "/Media"), (QStringList{"ProRes One.mov", "extra.mov", "h264-60.mp4",
                                                                "prores3.mov", "speed2997.mp4", "tone.wav"}));
        for (const auto& [asset, record] : run.context.bundledAssets->assets())
            QVERIFY2(!record.isTrimmed, qPrintable(asset));
        QCOMPARE(run.context.bundledAssets->assets().size(), size_t(6));
        QCOMPARE(run.context.bundledAssets->offlineAssetCount(), std::int64_t(0));
        const QStringList lines = run.log.messages();
        // The four assets of kTrimmed fail, are logged with ffmpeg's own words and copied instead;
        // Extra and Tone are copied without a try at cutting.
        QCOMPARE(lines.filter("    ✗ Trim fehlgeschlagen: ffmpeg failed with status 1").size(), 4);
        QCOMPARE(lines.filter("    ✓ Fallback-Kopie: ").size(), 4);
        QCOMPARE(lines.filter("    ffmpeg stderr (tail):\nbroken ffmpeg").size(), 4);
        // With nothing cut there are no times to rewrite, so the step is not announced.
        QVERIFY(!lines.contains("Aktualisiere FCPXML-Zeitattribute (ffprobe)..."));
        QVERIFY(lines.contains("Trim & Archivierung erfolgreich abgeschlossen"));

        // The document keeps its times; only the media references changed.
        const XmlDocumentRef written = FCPXMLIO::load(QDir(run.bundle()).filePath("Info.fcpxml"));
        const XmlDocumentRef original = FCPXMLIO::parse(sourceDocument);
        QCOMPARE(ArchiveXml::canonical(ArchiveXml::select(written->document_element(), "//spine")),
                 ArchiveXml::canonical(ArchiveXml::select(original->document_element(), "//spine")));
        QCOMPARE(ArchiveXml::attribute(written->document_element(), "//asset[@id='pr1']/media-rep", "src"),
                 QStringLiteral("./Media/ProRes%20One.mov"));
        // The uid stays as well, since a whole copy has the same content as the source.
        QCOMPARE(ArchiveXml::attribute(written->document_element(), "//asset[@id='pr1']", "uid"),
                 QStringLiteral("U1"));
    }
};

COLLATIX_TEST(ArchiveEndToEndTest)
#include "tst_ArchiveEndToEnd.moc"
