/*
 * Tests how media assets are cut, from the pure functions that build argument lists, time texts
 * and log lines, through the choice between stream copy and re-encoding, to whole cuts of
 * generated clips. The whole cuts share Run, a scratch folder with its own context, log and name
 * allocator: a test makes a source there, wraps it in a plan and waits for trimAsset. After a
 * successful cut, place() has to run before the media folder is inspected. The failure cases put
 * shell scripts in place of ffmpeg or ffprobe and check that nothing is registered or left behind.
 * Log lines are compared word for word, so a changed message text in the cutter shows up here.
 */
#include "RecordingLog.h"
#include "TaskWait.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/AssetCutter.h"
#include "archive/BundleExchange.h"
#include "archive/ClipTrimmingExportTask.h"
#include "archive/FFmpegRunner.h"
#include "archive/MediaCopier.h"
#include "archive/MediaNameAllocator.h"
#include "model/MediaPath.h"
#include "model/Text.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <sys/stat.h>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::RecordingLog;
using collatix::test::TestMedia;
using collatix::test::ToolFolder;
using Task = ClipTrimmingExportTask;
using Segment = Task::Segment;
using Segments = Task::Segments;

// Lets QTest carry Segments in a data column, as addColumn<Segments> and QFETCH do below. The
// macro has to stand outside any namespace and ahead of those uses, hence the fully qualified
// name.
Q_DECLARE_METATYPE(collatix::ClipTrimmingExportTask::Segments)

namespace {

// The kinds of source the tests can generate. proResOwnEncoderTag carries the tag ap4h too and
// still has to be re-encoded, which covers the encoder part of the stream copy decision with a
// real file. The data tables store these values as int, and the tests cast them back.
enum class Media { proRes4444, proResOwnEncoderTag, h264 };

// Returns whether the clip was made, so callers wrap it in QVERIFY and stop before cutting a
// source that does not exist.
bool make(Media media, const QString& path, double seconds) {
    switch (media) {
    case Media::proRes4444:
        return TestMedia::makeProRes4444(path, seconds);
    case Media::proResOwnEncoderTag:
        return TestMedia::makeProRes(path, seconds, "4444", "ap4h", "");
    case Media::h264:
        return TestMedia::makeH264(path, seconds);
    }
    // Reached when an int from a data table was cast to a value that has no case above; the test
    // then fails at its QVERIFY.
    return false;
}

// Builds segments from bounds counted in half seconds: {1, 3} becomes 1/2 to 3/2, one second long.
// Whole numbers over 2 keep the bounds exact, so lengths can be compared as Rational without
// rounding.
Segments halves(std::initializer_list<std::pair<int, int>> halfSeconds) {
    Segments out;
    for (const auto& [a, b] : halfSeconds)
        out.emplace_back(Rational(a, 2), Rational(b, 2));
    return out;
}

// A run's context writing into a bundle in an output folder with a blank and an umlaut.
struct Run {
    // Declared first because sources is initialised from it, and members are initialised in the
    // order of declaration. It is also destroyed last, and its destructor then removes the sources
    // and the bundle together.
    QTemporaryDir dir;
    QDir sources{QDir(dir.path()).filePath("Quellen ü")};
    // Stands before context, which holds a logger obtained from it, so the log outlives the
    // context on destruction.
    RecordingLog log;
    ArchiveExportContext context;
    MediaNameAllocator names;

    // Fills the context before createProjectFolder uses it, so the output directory, the project
    // name, the logger and the registry are all set by then. A test can start cutting right after
    // construction.
    Run() {
        QDir().mkpath(sources.path());
        context.outputDirectory = QDir(dir.path()).filePath("Aus gabe");
        context.projectName = "Mein Projekt";
        context.logger = log.logger();
        context.bundledAssets = std::make_shared<BundledAssetRegistry>();
        MediaCopier(context, names).createProjectFolder();
        // Drops whatever creating the folder logged, so that tests can compare the whole log with
        // the lines of the cut alone.
        log.lines.clear();
    }
    QString media() const { return MediaCopier::mediaFolder(context); }
    // Places what the run made, as the bundle writer does before it writes Info.fcpxml.
    void place() { context.bundledAssets->placePending(BundleExchange::buildPath(context.archiveBundleURL())); }
    // Includes hidden files because the temporary names beside an output begin with a dot; a
    // leftover one would otherwise go unnoticed.
    QStringList mediaFiles() const { return QDir(media()).entryList(QDir::Files | QDir::Hidden); }
    // Builds the plan for one asset. segments and originalSegments receive the same list, so the
    // cuts made from it cover the case in which the two do not differ.
    Task::TrimPlan plan(const QString& id, const QString& path, const Segments& segments) const {
        Task::TrimPlan p;
        p.assetID = id;
        p.originalPath = path;
        p.originalSrc = MediaPath::src(path);
        p.segments = segments;
        p.originalSegments = segments;
        return p;
    }
};

// The temporary folder that the first segment's command line names.
QString temporaryFolderOf(const QStringList& lines) {
    // The name of the folder is partly random, so a test can learn it from the log alone. The
    // pattern relies on the path having no whitespace: the asset ID in it has been made safe, and
    // the system's temporary directory must not contain a blank either.
    static const QRegularExpression folder(QStringLiteral("(/\\S*/fcp-collatix-[^/\\s]+)/seg_0\\."));
    for (const QString& line : lines)
        if (const auto match = folder.match(line); match.hasMatch())
            return match.captured(1);
    // A cut in one piece names no seg_0 file and ends here, as does a run that failed before its
    // first segment. Callers tell these cases by the empty string.
    return {};
}

} // namespace

// Functions ending in _data fill the table for the test of the same name, which QTest then runs
// once per row. The other tests stand alone and build their own Run where they need files.
class CutAssetTest : public QObject {
    Q_OBJECT
private slots:
    // Arguments joined by "|", so a path with a blank stays one argument.
    void buildsTheCommandLines() {
        using P = VideoEncoderProfile::Platform;
        // Starts at 12.5 s and ends at 20 s. The -t option takes a length and not an end, so the
        // expected value is 20 - 12.5 = 7.500000. For a stream copy -ss stands before -i, which
        // makes ffmpeg seek in the input instead of decoding up to the start.
        const Segment s{Rational(25, 2), Rational(20)};
        QCOMPARE(AssetCutter::streamCopyCutArguments("/Q u/Interview.MOV", s,
                                                     "/B/Media/Interview_trimmed.MOV", "pcm_s24le")
                     .join('|'),
                 QString("-ss|12.500000|-i|/Q u/Interview.MOV|-t|7.500000|-map|0:v:0|-map|0:a?|-c:v|copy|"
                         "-c:a|pcm_s24le|-y|/B/Media/Interview_trimmed.MOV"));
        // Without audio everything is copied; other audio is written as AAC.
        QCOMPARE(AssetCutter::streamCopyCutArguments("/Q/a.mov", s, "/B/a_trimmed.mov", std::nullopt)
                     .mid(10)
                     .join('|'),
                 QString("-c|copy|-y|/B/a_trimmed.mov"));
        // mid(10) skips the part shared by all stream copies: -ss, -i, -t and two -map options
        // with a value each make ten arguments. What remains is the choice of codecs and the
        // output.
        QCOMPARE(
            AssetCutter::streamCopyCutArguments("/Q/a.mov", s, "/B/a_trimmed.mov", "aac").mid(10).join('|'),
            QString("-c:v|copy|-c:a|aac|-b:a|320k|-y|/B/a_trimmed.mov"));
        // A start that has no finite decimal form: 1001/30000 is 0.0333666..., written as
        // 0.033367, and the length 2 - 1001/30000 is written as 1.966633. The length comes from
        // the exact fractions and not from the rounded start.
        const Segment t{Rational(1001, 30000), Rational(2)};
        // When re-encoding, -ss follows -i, so ffmpeg decodes from the beginning and discards what
        // lies before the start. The ending M4V, in capitals here, calls for an explicit -f mp4;
        // the .mp4 target in the next check gets none.
        QCOMPARE(
            AssetCutter::reencodeCutArguments("/Q/Clip.M4V", t, "/B/Media/Clip_trimmed.M4V", P::linuxDesktop)
                .join('|'),
            QString("-i|/Q/Clip.M4V|-ss|0.033367|-t|1.966633|-c:v|libx265|-tag:v|hvc1|-crf|20|-b:v|0|-bf|0|"
                    "-pix_fmt|yuv420p10le|-c:a|aac|-b:a|320k|-map|0:v:0|"
                    "-map|0:a?|-f|mp4|-y|/B/Media/Clip_trimmed.M4V"));
        QCOMPARE(AssetCutter::reencodeCutArguments("/Q/Clip.mp4", t, "/T/f/seg_1.mp4", P::macOS).join('|'),
                 QString("-i|/Q/Clip.mp4|-ss|0.033367|-t|1.966633|-c:v|hevc_videotoolbox|-tag:v|hvc1|-q:v|65|"
                         "-b:v|0|-bf|0|-spatial_aq|1|-c:a|aac|-b:a|320k|"
                         "-map|0:v:0|-map|0:a?|-y|/T/f/seg_1.mp4"));
        // Counts the arguments up to and including the two -map options, without -f, -y and the
        // target, which are added afterwards. Both platforms come to 26 although their quality
        // options differ: -crf and -pix_fmt on one, -q:v and -spatial_aq on the other.
        QCOMPARE(VideoEncoderProfile::reencodeArguments("s", "0", "1", P::linuxDesktop).size(), 26);
        QCOMPARE(VideoEncoderProfile::reencodeArguments("s", "0", "1", P::macOS).size(), 26);
        // The list file is named without a folder, so ffmpeg has to run in the folder that holds
        // it. The negative map -0:d leaves data streams out of the joined file.
        QCOMPARE(AssetCutter::concatArguments("/B/Media/C_trimmed.mp4").join('|'),
                 QString("-f|concat|-i|concat_list.txt|-map|0|-map|-0:d|-ignore_unknown|-c|copy|-y|"
                         "/B/Media/C_trimmed.mp4"));
        // The first eleven arguments are the same as above; -ignore_unknown takes no value, which
        // makes the number odd. The ending m4v asks for -f mp4 here as well.
        QCOMPARE(AssetCutter::concatArguments("/B/Media/C_trimmed.m4v").mid(11).join('|'),
                 QString("-f|mp4|-y|/B/Media/C_trimmed.m4v"));
    }

    void writesTimesWithSixDecimals_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5 << "12.500000";
        QTest::newRow("1001/30000") << 1001.0 / 30000.0 << "0.033367";
        QTest::newRow("zero") << 0.0 << "0.000000";
        // Rounding must carry through to the whole seconds: 3599.9999996 becomes 3600.000000 and
        // not 3599.999999 or a text with seven decimals.
        QTest::newRow("rounds up") << 3599.9999996 << "3600.000000";
    }
    void writesTimesWithSixDecimals() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(AssetCutter::cutTimeText(seconds), text);
    }

    // The first row meets all conditions for a stream copy: codec prores, tag ap4h, the encoder
    // text and a start pts of 0. The rows after it break one or two of them and expect false, so
    // an absent value counts as not met.
    void decidesOnStreamCopy_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("encoder"); // "-": absent
        QTest::addColumn<int>("startPts");    // -1: absent
        QTest::addColumn<bool>("streamCopy");
        QTest::newRow("AVFoundation ProRes 4444") << "prores"
                                                  << "ap4h"
                                                  << "Apple ProRes 4444" << 0 << true;
        QTest::newRow("4444 XQ encoder") << "prores"
                                         << "ap4x"
                                         << "Apple ProRes 4444 XQ" << 0 << false;
        QTest::newRow("ffmpeg's encoder tag") << "prores"
                                              << "ap4h"
                                              << "Lavc59 prores_ks" << 0 << false;
        // The encoder text is compared with regard to case.
        QTest::newRow("lower-case encoder") << "prores"
                                            << "ap4h"
                                            << "apple prores 4444" << 0 << false;
        QTest::newRow("no encoder tag") << "prores"
                                        << "ap4h"
                                        << "-" << 0 << false;
        // An absent start pts is not taken for 0, so a file whose start is unknown is re-encoded.
        QTest::newRow("no start pts") << "prores"
                                      << "ap4h"
                                      << "Apple ProRes 4444" << -1 << false;
        QTest::newRow("start pts 1") << "prores"
                                     << "ap4h"
                                     << "Apple ProRes 4444" << 1 << false;
        QTest::newRow("HQ") << "prores"
                            << "apch"
                            << "Apple ProRes 4444" << 0 << false;
        QTest::newRow("H.264") << "h264"
                               << "avc1"
                               << "Apple ProRes 4444" << 0 << false;
    }
    void decidesOnStreamCopy() {
        QFETCH(QString, codec);
        QFETCH(QString, tag);
        QFETCH(QString, encoder);
        QFETCH(int, startPts);
        QFETCH(bool, streamCopy);
        // Starts with the start pts and the encoder absent and sets them only when the row has a
        // value. "-" and -1 stand for absence because the columns hold plain QString and int.
        FFProbe::ProbeResult r{codec, tag, std::nullopt, std::nullopt};
        if (encoder != "-")
            r.encoderTag = encoder;
        if (startPts >= 0)
            r.startPts = startPts;
        QCOMPARE(AssetCutter::isProRes4444FromAVFoundation(r), streamCopy);
    }

    // The cut as a value: its pieces, their files and names, and the lines before each.
    void decidesTheCut_data() {
        // Both ways of cutting are crossed with one and two segments. A single piece goes straight
        // into the pending file, while several go into numbered seg_ files that keep the ending of
        // the source. The log wording differs as well: a stream copy in one piece has its own
        // message instead of "Segment 1/1".
        QTest::addColumn<bool>("proRes4444");
        QTest::addColumn<int>("segments");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one piece, re-encoded") << false << 1 << "Trim: 2.0..5.0 into the pending file"
                                               << QStringList{"       trimSingleSegment got: 2.0..5.0"};
        QTest::newRow("one piece, stream copy")
            << true << 1 << "Trim (Stream-Copy): 2.0..5.0 into the pending file"
            << QStringList{"       → ProRes 4444 (AVFoundation) erkannt → Stream-Copy-Trim",
                           "       trimSingleSegmentStreamCopy got: 2.0..5.0"};
        QTest::newRow("segments, re-encoded")
            << false << 2 << "Segment 1/2: 2.0..5.0 into seg_0.mov; Segment 2/2: 12.0..15.0 into seg_1.mov"
            << QStringList{"       trimSingleSegment got: 2.0..5.0",
                           "       trimSingleSegment got: 12.0..15.0"};
        QTest::newRow("segments, stream copy")
            << true << 2 << "Segment 1/2: 2.0..5.0 into seg_0.mov; Segment 2/2: 12.0..15.0 into seg_1.mov"
            << QStringList{"       → Segment 1/2: ProRes 4444 (AVFoundation) → Stream-Copy",
                           "       trimSingleSegmentStreamCopy got: 2.0..5.0",
                           "       → Segment 2/2: ProRes 4444 (AVFoundation) → Stream-Copy",
                           "       trimSingleSegmentStreamCopy got: 12.0..15.0"};
    }
    // Works on values alone: the streams are handed in and the paths need not exist, so neither
    // ffprobe nor ffmpeg is run. Each piece is turned into a short text, which lets one string per
    // row describe the whole decision.
    void decidesTheCut() {
        QFETCH(bool, proRes4444);
        QFETCH(int, segments);
        QFETCH(QString, pieces);
        QFETCH(QStringList, lines);
        TrimPlan plan;
        plan.assetID = "r1";
        plan.originalPath = "/media/A.mov";
        // Gives 2..5 for the first segment and 12..15 for the second, the numbers in the expected
        // texts.
        for (int i = 0; i < segments; ++i)
            plan.segments.push_back({Rational(2 + 10 * i), Rational(5 + 10 * i)});
        const FFProbe::SourceStreams streams{
            {proRes4444 ? "prores" : "h264", proRes4444 ? "ap4h" : "avc1", 0, QString("Apple ProRes 4444")},
            QString("pcm_s16le")};
        const CutDecision cut = Cutting::decideCut(plan, streams, "/tmp/segments");
        QCOMPARE(cut.streamCopy, proRes4444);
        // The audio codec of the source is part of the decision for a stream copy only. When
        // re-encoding it stays empty, even though the source has pcm_s16le.
        QCOMPARE(cut.audioCodec, proRes4444 ? std::optional<QString>("pcm_s16le") : std::nullopt);
        QStringList described, logged;
        for (std::size_t k = 0; k < cut.pieces.size(); ++k) {
            const CutDecision::Piece& piece = cut.pieces[k];
            described << piece.label + ": " + Text::seconds(piece.segment.first.doubleValue()) + ".." +
                             Text::seconds(piece.segment.second.doubleValue()) + " into " +
                             (piece.target.isEmpty() ? "the pending file"
                                                     : QFileInfo(piece.target).fileName());
            // An empty target stands for the pending file, which has no name yet at this point, so
            // the folder is checked for segment files only.
            if (!piece.target.isEmpty())
                QCOMPARE(QFileInfo(piece.target).path(), QString("/tmp/segments"));
            // The lines are asked for piece by piece, because each belongs right before the
            // command line of its own piece.
            for (const LogLine& line : Cutting::pieceLines(cut, k))
                logged << line.message;
        }
        QCOMPARE(described.join("; "), pieces);
        QCOMPARE(logged, lines);
    }

    void driftLines() {
        // Drift is the measured length minus the nominal one: 76/25 - 3 = 76/25 - 75/25 = 1/25.
        // The index counts from 0 and the text from 1, so index 1 is logged as "Segment 2".
        QCOMPARE(
            Cutting::driftLines(1, {Rational(3), Rational(76, 25)}),
            (LogLines{{LogEntryType::info, "       Segment 2: nominal=3s, gemessen=76/25s, drift=1/25s"}}));
        // Without a measured length the line becomes an error entry, yet the drift counts as 0, so
        // the cut can go on.
        QCOMPARE(Cutting::driftLines(0, {Rational(3), std::nullopt}),
                 (LogLines{{LogEntryType::error,
                            "       Segment 1: ffprobe fehlgeschlagen → drift=0 angenommen"}}));
        QCOMPARE((Cutting::SegmentDrift{Rational(3), std::nullopt}.drift()), Rational());
    }

    void keepsTheTemporaryFolderInsideTheTemporaryDirectory_data() {
        QTest::addColumn<QString>("assetID");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "r2"
                               << "r2";
        // Each character that is not kept becomes one underscore: the two dots and the slash,
        // twice over, give six of them before "etc". With no slash left, the ID cannot lead out of
        // the temporary directory.
        QTest::newRow("climbing out") << "../../etc"
                                      << "______etc";
        QTest::newRow("blanks and umlauts") << "r 1/ü"
                                            << "r_1__";
        QTest::newRow("absolute") << "/tmp"
                                  << "_tmp";
    }
    // Checks the cleaned ID by itself and then a folder that was really created. The folder must
    // lie directly in the temporary directory, and its name must end in a UUID in capitals, which
    // keeps two cuts of the same asset apart.
    void keepsTheTemporaryFolderInsideTheTemporaryDirectory() {
        QFETCH(QString, assetID);
        QFETCH(QString, safe);
        QCOMPARE(AssetCutter::folderSafeAssetID(assetID), safe);
        const QString folder = AssetCutter::makeTempDirectory(assetID);
        const QFileInfo info(folder);
        QVERIFY(info.isDir());
        QCOMPARE(info.absolutePath(), QDir(QDir::tempPath()).absolutePath());
        QVERIFY2(QRegularExpression("^fcp-collatix-" + QRegularExpression::escape(safe) +
                                    "-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                     .match(info.fileName())
                     .hasMatch(),
                 qPrintable(info.fileName()));
        // The caller owns the folder: makeTempDirectory leaves it in place, so the test removes
        // it.
        QVERIFY(QDir(folder).removeRecursively());
    }

    // Source clips are 3 s long and bounds are in half seconds, so {{0, 1}, {2, 3}, {4, 5}} keeps
    // 0..0.5, 1..1.5 and 2..2.5. The rows mix both ways of cutting with one or more segments,
    // endings in capitals, names with blanks or umlauts and an asset ID containing "/../".
    void cutsRealMedia_data() {
        QTest::addColumn<int>("media");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("assetID");
        QTest::addColumn<Segments>("segments");
        QTest::addColumn<bool>("streamCopy");
        QTest::newRow("ProRes 4444, one piece") << int(Media::proRes4444) << "Über Clip.mov"
                                                << "r2" << halves({{1, 3}}) << true;
        QTest::newRow("ProRes 4444, three segments")
            << int(Media::proRes4444) << "Interview.MOV"
            << "r/../3 x" << halves({{0, 1}, {2, 3}, {4, 5}}) << true;
        QTest::newRow("ProRes with ffmpeg's encoder tag") << int(Media::proResOwnEncoderTag) << "b.mov"
                                                          << "r4" << halves({{1, 3}}) << false;
        QTest::newRow("H.264 mp4, three segments") << int(Media::h264) << "clip 1.mp4"
                                                   << "r5" << halves({{0, 1}, {2, 3}, {4, 5}}) << false;
        QTest::newRow("M4V, one piece") << int(Media::h264) << "Clip.M4V"
                                        << "r6" << halves({{1, 2}}) << false;
        QTest::newRow("m4v, two segments") << int(Media::h264) << "clip.m4v"
                                           << "r7" << halves({{0, 1}, {3, 4}}) << false;
    }
    // Runs a whole cut and then checks it from four sides: the name and place of the file, the
    // entry in the registry, the complete log and the streams of the result. The expected log is
    // rebuilt with the same functions that the tests above pin down by literal text.
    void cutsRealMedia() {
        QFETCH(int, media);
        QFETCH(QString, fileName);
        QFETCH(QString, assetID);
        QFETCH(Segments, segments);
        QFETCH(bool, streamCopy);
        ToolFolder tools;
        Run run;
        const QString source = run.sources.filePath(fileName);
        QVERIFY(make(Media(media), source, 3));
        const auto plan = run.plan(assetID, source, segments);

        const auto [output, drifts] = waitForTask(AssetCutter(run.context, run.names).trimAsset(plan));
        run.place();

        const QString outputName = MediaNameAllocator::plainCutName(source);
        QCOMPARE(output, QDir(run.media()).filePath(outputName));
        // Exactly one file may be there, so a forgotten temporary file fails the test as surely as
        // a missing output.
        QCOMPARE(run.mediaFiles(), QStringList{outputName});
        const auto assets = run.context.bundledAssets->assets();
        QCOMPARE(assets.size(), size_t(1));
        // The path is relative to the bundle, while the source is kept in its src form. The size
        // is read from the finished file and must agree with the one registered.
        QCOMPARE(assets.at(assetID),
                 (BundledAssetRegistry::Registration{"./Media/" + outputName, MediaPath::src(source), true,
                                                     QFileInfo(output).size()}));

        const qsizetype n = qsizetype(segments.size());
        QStringList expected;
        const auto got = [&](const Segment& s) {
            return QString(streamCopy ? "       trimSingleSegmentStreamCopy got: "
                                      : "       trimSingleSegment got: ") +
                   Text::seconds(s.first.doubleValue()) + ".." + Text::seconds(s.second.doubleValue());
        };
        // The stream copy expects pcm_s16le because that is the audio codec the cutter finds in
        // the generated ProRes clips; re-encoding writes AAC whatever the source has.
        const auto arguments = [&](const Segment& s, const QString& target) {
            return streamCopy ? AssetCutter::streamCopyCutArguments(source, s, target, QString("pcm_s16le"))
                              : AssetCutter::reencodeCutArguments(source, s, target);
        };
        Rational planned;
        // One piece has no joins and therefore no drifts: the list is empty and not a single zero.
        // No temporary folder and no concatenation appear in the log either.
        if (n == 1) {
            QVERIFY(drifts.empty());
            if (streamCopy)
                expected << "       → ProRes 4444 (AVFoundation) erkannt → Stream-Copy-Trim";
            expected << got(segments[0])
                     << (streamCopy ? "    Trim (Stream-Copy): ffmpeg " : "    Trim: ffmpeg ") +
                            FFmpegRunner::commandLineText(arguments(segments[0], output));
            planned = segments[0].second - segments[0].first;
        } else {
            const QString temporary = temporaryFolderOf(run.log.messages());
            QVERIFY(!temporary.isEmpty());
            QVERIFY2(!QFileInfo::exists(temporary),
                     "the temporary folder is removed after the concatenation");
            QCOMPARE(QFileInfo(temporary).absolutePath(), QDir(QDir::tempPath()).absolutePath());
            const QString ext = QFileInfo(source).suffix();
            QCOMPARE(qsizetype(drifts.size()), n);
            // First come all cuts in order, with the lines that announce them. The drift lines
            // follow in a loop of their own, since the lengths are logged after the last segment
            // has been cut.
            for (qsizetype i = 0; i < n; ++i) {
                const QString k = QString::number(i + 1) + '/' + QString::number(n);
                if (streamCopy)
                    expected << "       → Segment " + k + ": ProRes 4444 (AVFoundation) → Stream-Copy";
                expected << got(segments[i])
                         << "    Segment " + k + ": ffmpeg " +
                                FFmpegRunner::commandLineText(arguments(
                                    segments[i], temporary + "/seg_" + QString::number(i) + "." + ext));
                planned = planned + (segments[i].second - segments[i].first);
            }
            for (qsizetype i = 0; i < n; ++i) {
                const Rational nominal = segments[i].second - segments[i].first;
                // Stream copies count as free of drift, so there is no line per segment; one
                // summary line after the loop takes their place.
                if (streamCopy) {
                    QCOMPARE(drifts[i], Rational());
                    continue;
                }
                // The measured length is not returned, so it is recovered as nominal + drift. With
                // a nominal 1/2 and a drift of 1/30 the line must say gemessen=8/15s.
                expected << "       Segment " + QString::number(i + 1) +
                                ": nominal=" + nominal.fcpxmlString() +
                                ", gemessen=" + (nominal + drifts[i]).fcpxmlString() +
                                ", drift=" + drifts[i].fcpxmlString();
            }
            if (streamCopy)
                expected << "       ProRes 4444 (AVFoundation) Stream-Copy: Drift-Neutralisierung, alle "
                            "Segmente drift=0";
            expected << "    Concat (" + QString::number(n) + " Segmente): ffmpeg " +
                            FFmpegRunner::commandLineText(AssetCutter::concatArguments(output));
        }
        // ffmpeg writes a fresh temporary name beside the output, which takes the output's
        // name only once the cut has been checked.
        QStringList logged = run.log.messages();
        // Turns a name such as /.b_trimmed.mov.collatix-tmp-Ab12Cd.mov back into /b_trimmed.mov.
        // The second group keeps the closing quote that a path with a blank has in the log, and
        // the anchor at the end works because the output is the last argument.
        static const QRegularExpression temporaryName(
            QStringLiteral("/\\.([^/\"]+)\\.collatix-tmp-[A-Za-z0-9]{6}\\.[^./\"]+(\"?)$"));
        // Segment cuts are left alone: they are logged with their seg_ names in the temporary
        // folder. The cut in one piece and the concatenation are the lines that need the name
        // replaced.
        for (QString& line : logged)
            if (line.contains(" ffmpeg ") && !line.contains("/seg_"))
                line.replace(temporaryName, QStringLiteral("/\\1\\2"));
        QCOMPARE(logged, expected);
        QVERIFY(run.log.messages(LogEntryType::error).isEmpty());
        QCOMPARE(QDir(QFileInfo(output).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(output).fileName()});

        // The output holds the planned video, give or take a frame per segment: where the
        // joins place the frames exactly is the time rewrite's concern, not this one's.
        const auto probe = waitForTask(FFProbe::probeStreamInfo(output));
        QCOMPARE(probe.codecName, QString(streamCopy ? "prores" : "hevc"));
        const double length = waitForTask(FFProbe::probeDuration(output)).doubleValue();
        // Allows 1/30 s per segment: three segments of half a second plan 1.5 s and may differ by
        // 0.1 s. The extra 1e-9 absorbs the rounding of the doubles when the difference is exactly
        // a frame.
        QVERIFY2(std::abs(length - planned.doubleValue()) <= double(n) / 30 + 1e-9,
                 qPrintable(QString::number(length) + " for " + QString::number(planned.doubleValue())));
    }

    // The joined file goes into the bundle also when the output folder was given relative
    // to the working directory, while ffmpeg runs inside the temporary folder.
    void joinsIntoARelativeOutputFolder() {
        ToolFolder tools;
        Run run;
        const QString source = run.sources.filePath("clip.mp4");
        QVERIFY(make(Media::h264, source, 3));
        // The working directory belongs to the whole process, so it is remembered here and set
        // back for the tests that follow.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(run.dir.path()));
        // Names the same folder that Run created by its absolute path, now relative to the new
        // working directory. The project folder therefore exists already.
        run.context.outputDirectory = "Aus gabe";
        const auto [output, drifts] = waitForTask(
            AssetCutter(run.context, run.names).trimAsset(run.plan("r1", source, halves({{0, 1}, {3, 4}}))));
        // Has to happen before the working directory is set back, because the paths taken from the
        // context are relative and would then point elsewhere.
        run.place();
        QVERIFY(QDir::setCurrent(previous));
        // Checks through an absolute path, which holds whatever the working directory is. The
        // blank in the project name appears as an underscore in the bundle's name.
        QVERIFY(QFileInfo(QDir(run.dir.path())
                              .filePath(BundleExchange::buildPath("Aus gabe/archiv_Mein_Projekt.fcpxmld") +
                                        "/Media/clip_trimmed.mp4"))
                    .isFile());
        QVERIFY(run.log.messages(LogEntryType::error).isEmpty());
    }

    // A file that is merely on disk does not count as a taken name: the cut keeps a_trimmed.mov
    // instead of moving on to a numbered name. Probing the result shows that the three old bytes
    // were replaced by video.
    void overwritesAnOutputOfAnEarlierRun() {
        ToolFolder tools;
        Run run;
        const QString source = run.sources.filePath("a.mov");
        QVERIFY(TestMedia::makeProRes4444(source, 2));
        QFile old(QDir(run.media()).filePath("a_trimmed.mov"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        const auto [output, drifts] = waitForTask(
            AssetCutter(run.context, run.names).trimAsset(run.plan("r1", source, halves({{1, 2}}))));
        run.place();
        QCOMPARE(output, old.fileName());
        QCOMPARE(waitForTask(FFProbe::probeStreamInfo(output)).codecName, QString("prores"));
    }

    // C0001.MP4 from two cards: each cut keeps its own file.
    void sourcesWithTheSameNameGetTheirOwnCuts() {
        ToolFolder tools;
        Run run;
        // Two folders are needed to hold files of the same name, as one folder could not.
        QVERIFY(QDir().mkpath(run.sources.filePath("A")) && QDir().mkpath(run.sources.filePath("B")));
        const QString a = run.sources.filePath("A/C0001.MOV");
        const QString b = run.sources.filePath("B/C0001.MOV");
        QVERIFY(TestMedia::makeProRes4444(a, 1) && TestMedia::makeProRes4444(b, 2));
        // Each cut has its own AssetCutter, but both share run.names. That allocator remembers the
        // first name, so the second cut becomes C0001_trimmed_2.MOV.
        const auto first =
            waitForTask(AssetCutter(run.context, run.names).trimAsset(run.plan("r1", a, halves({{0, 1}}))))
                .first;
        const auto second =
            waitForTask(AssetCutter(run.context, run.names).trimAsset(run.plan("r2", b, halves({{1, 4}}))))
                .first;
        run.place();
        QCOMPARE(QFileInfo(first).fileName(), QString("C0001_trimmed.MOV"));
        QCOMPARE(QFileInfo(second).fileName(), QString("C0001_trimmed_2.MOV"));
        QCOMPARE(run.context.bundledAssets->assets().at("r2").relativePath,
                 QString("./Media/C0001_trimmed_2.MOV"));
        // The segments were given different lengths on purpose, 0..1/2 and 1/2..2, so a swapped or
        // overwritten file would show the wrong duration. Both are stream copies, which is why the
        // lengths are compared exactly.
        QCOMPARE(waitForTask(FFProbe::probeDuration(first)), Rational(1, 2));
        QCOMPARE(waitForTask(FFProbe::probeDuration(second)), Rational(3, 2));
    }

    void failsWithoutRegisteringOrLeavingOutput_data() {
        QTest::addColumn<QString>("ffmpeg");  // script; empty: the real one
        QTest::addColumn<QString>("ffprobe"); // script; empty: the real one
        QTest::addColumn<int>("media");
        QTest::addColumn<Segments>("segments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("absent"); // texts no log line may contain
        // The empty loop leaves the last argument in $last, which is the output path in these
        // command lines. The script then writes a few bytes there before failing, so the test can
        // see whether a partial file is removed.
        const QString writePartial =
            "for last; do :; done; echo partial > \"$last\"; echo kaputt >&2; exit 1";
        QTest::newRow("one piece fails after writing")
            << writePartial << "" << int(Media::proRes4444) << halves({{0, 2}})
            << "ffmpeg failed with status 1" << QStringList();
        // Fails on any command line that mentions seg_1., the second segment counted from 0, and
        // hands the rest to the real ffmpeg. The absent texts prove that the third segment and the
        // concatenation are not even begun.
        QTest::newRow("segment 2 of 3 fails")
            << "case \"$*\" in *seg_1.*) echo kaputt >&2; exit 1;; esac; exec \"$FFMPEG\" \"$@\""
            << "" << int(Media::proRes4444) << halves({{0, 1}, {2, 3}, {4, 5}})
            << "ffmpeg failed with status 1" << QStringList{"Segment 3/3", "Concat"};
        // Only the joining command names concat_list, so both segments are cut for real and the
        // failure comes when the temporary folder is already filled.
        QTest::newRow("concatenation fails after writing")
            << "case \"$*\" in *concat_list*) " + writePartial + ";; esac; exec \"$FFMPEG\" \"$@\""
            << "" << int(Media::h264) << halves({{0, 1}, {2, 3}}) << "ffmpeg failed with status 1"
            << QStringList();
        // ffmpeg exits 0 on a segment past the end and writes a file without frames.
        QTest::newRow("output without video")
            << ""
            << "" << int(Media::h264) << halves({{8, 10}})
            << "Geschnittene Datei enthält kein Video: v_trimmed.mp4" << QStringList();
        // The source is probed before anything is cut or logged, so neither a command line nor a
        // "got" line may appear. The message keeps the line feed that echo wrote.
        QTest::newRow("probe of the source fails")
            << ""
            << "echo 'Invalid data' >&2; exit 1" << int(Media::h264) << halves({{0, 1}})
            << "ffprobe failed (status 1): Invalid data\n"
            << QStringList{"ffmpeg", "got"};
    }
    void failsWithoutRegisteringOrLeavingOutput() {
        QFETCH(QString, ffmpeg);
        QFETCH(QString, ffprobe);
        QFETCH(int, media);
        QFETCH(Segments, segments);
        QFETCH(QString, error);
        QFETCH(QStringList, absent);
        ToolFolder tools(ToolFolder::Kind::scripted);
        // An empty column means a script that passes its arguments on unchanged, so each row
        // replaces just the tool it is about.
        QVERIFY(tools.addScript("ffmpeg", ffmpeg.isEmpty() ? "exec \"$FFMPEG\" \"$@\"" : ffmpeg));
        QVERIFY(tools.addScript("ffprobe", ffprobe.isEmpty() ? "exec \"$FFPROBE\" \"$@\"" : ffprobe));
        Run run;
        const QString source = run.sources.filePath(media == int(Media::h264) ? "v.mp4" : "v.mov");
        QVERIFY(make(Media(media), source, 3));
        try {
            waitForTask(AssetCutter(run.context, run.names).trimAsset(run.plan("r1", source, segments)));
            // Reached when the cut succeeds against expectation; without it the row would go on as
            // if the error had been seen.
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.description(), error);
        }
        QVERIFY(run.context.bundledAssets->assets().empty());
        // Looks at the media folder without calling place(), as nothing should be pending after a
        // failure.
        QCOMPARE(run.mediaFiles(), QStringList());
        for (const QString& text : absent)
            for (const QString& line : run.log.messages())
                QVERIFY2(!line.contains(text), qPrintable(line));
        // A failed cut in segments takes its temporary folder and its lock file with it.
        if (const QString temporary = temporaryFolderOf(run.log.messages()); !temporary.isEmpty()) {
            QVERIFY2(!QFileInfo::exists(temporary), qPrintable(temporary));
            QVERIFY(!QFileInfo::exists(temporary + ".lock"));
        }
    }

    void aSegmentWhoseLengthCannotBeMeasuredCountsNoDrift() {
        ToolFolder tools(ToolFolder::Kind::scripted);
        QVERIFY(tools.addScript("ffmpeg", "exec \"$FFMPEG\" \"$@\""));
        // Matches the query for duration_ts on seg_1. and nothing else, so probing the source, the
        // other segments and the finished file still works. The length of the second segment is
        // the one value that is lost.
        QVERIFY(tools.addScript(
            "ffprobe", "case \"$*\" in *duration_ts*seg_1.*) exit 1;; esac; exec \"$FFPROBE\" \"$@\""));
        Run run;
        const QString source = run.sources.filePath("v.mp4");
        QVERIFY(TestMedia::makeH264(source, 3));
        const auto [output, drifts] =
            waitForTask(AssetCutter(run.context, run.names)
                            .trimAsset(run.plan("r1", source, halves({{0, 1}, {2, 3}, {4, 5}}))));
        QCOMPARE(drifts.size(), size_t(3));
        // The failed measurement keeps its place in the list as a zero, so drifts still line up
        // with the segments by index.
        QCOMPARE(drifts[1], Rational());
        QCOMPARE(run.log.messages(LogEntryType::error),
                 QStringList{"       Segment 2: ffprobe fehlgeschlagen → drift=0 angenommen"});
        QVERIFY(run.log.messages().filter(QRegularExpression("^       Segment [13]: nominal=")).size() == 2);
        // The cut counts as successful despite the error entry. Registering is part of trimAsset
        // itself, as place() has not been called here.
        QVERIFY(run.context.bundledAssets->assets().count("r1"));
    }

    // ffprobe would wait for ever on a FIFO.
    void aSourceThatIsNoRegularFileIsNotProbed() {
        ToolFolder tools;
        Run run;
        const QString fifo = run.sources.filePath("pipe.mov");
        // mkfifo takes a path in bytes, hence encodeName; the folder has an umlaut in its name.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        try {
            waitForTask(
                AssetCutter(run.context, run.names).trimAsset(run.plan("r1", fifo, halves({{0, 1}}))));
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.description(), "Quelle ist keine lokale, reguläre Datei: " + fifo);
        }
        // The check comes before the first log line and before any tool is started; otherwise the
        // test would hang instead of failing.
        QVERIFY(run.log.lines.empty());
    }
};

// Registers the class for the test run. The moc output is included after it because a class with
// Q_OBJECT in a .cpp file needs that code in the same translation unit.
COLLATIX_TEST(CutAssetTest)
#include "tst_CutAsset.moc"
