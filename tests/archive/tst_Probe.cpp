/*
 * Checks how ffprobe's JSON is turned into stream facts, durations and first video times, first on
 * literal texts and then with a real or a scripted ffprobe. The parsing tests are tables: a reader
 * runs on the row's JSON, and its answer or its ProbeError becomes one string to compare. The
 * tests with a process add the command line, the exit status and the error text. The combined
 * probes are measured against the single ones and not against fixed values.
 */
#include "TaskWait.h"
#include "TestMedia.h"
#include "TestRegistry.h"
#include "ToolFolder.h"
#include "archive/FFProbe.h"
#include "archive/FFProbeCommand.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace collatix;
using collatix::test::waitForTask;
using collatix::test::TestMedia;
using collatix::test::ToolFolder;

namespace {

// The dash stands for an optional without a value and is added here, while "unknown" comes from
// the parser. In "unknown|avc1|-|-" the codec name, the start and the encoder are all missing.
QString describe(const FFProbe::ProbeResult& r) {
    return QStringList{r.codecName, r.codecTagString, r.startPts ? QString::number(*r.startPts) : "-",
                       r.encoderTag.value_or("-")}
        .join('|');
}

// Takes a plain Rational too, which converts to the optional, so readers that throw and readers
// that return nothing share one format.
QString describe(const std::optional<Rational>& r) {
    return r ? QString::number(r->numerator()) + '/' + QString::number(r->denominator()) : QString("none");
}

// The answer of a reader, or the message of its ProbeError.
template <typename Read> QString outcome(Read read) {
    try {
        return read();
    } catch (const FFProbe::ProbeError& error) {
        // Only ProbeError becomes text. Any other exception leaves the function and fails the
        // test.
        return "error: " + error.message();
    }
}

// JSON written with single quotes, for readable tables.
QByteArray j(const char* text) {
    // Every single quote is replaced, so a value in the tables cannot contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class FFProbeTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheStreamInfo_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all four") << j("{'streams':[{'codec_name':'prores','codec_tag_string':'ap4h', "
                                       "'start_pts':0,'tags':{'encoder':'Apple ProRes 4444'}}]}")
                                  << "prores|ap4h|0|Apple ProRes 4444";
        QTest::newRow("no tags")
            << j("{'streams':[{'codec_name':'prores','codec_tag_string':'ap4h', 'start_pts':0}]}")
            << "prores|ap4h|0|-";
        // A missing name becomes "unknown" and is no error; an error needs the stream itself to be
        // missing.
        QTest::newRow("no codec name")
            << j("{'streams':[{'codec_tag_string':'avc1'}]}") << "unknown|avc1|-|-";
        // A value of the wrong JSON kind is treated as if it were absent and is not converted to
        // text.
        QTest::newRow("texts of other kinds")
            << j("{'streams':[{'codec_name':5,'codec_tag_string':null, 'tags':{'encoder':7}}]}")
            << "unknown|unknown|-|-";
        // Text is accepted as a number if it is an optional sign followed by digits and nothing
        // else; the next rows mark the limits.
        QTest::newRow("negative pts as text")
            << j("{'streams':[{'start_pts':'-1024'}]}") << "unknown|unknown|-1024|-";
        QTest::newRow("plus sign") << j("{'streams':[{'start_pts':'+12'}]}") << "unknown|unknown|12|-";
        QTest::newRow("letter after digits")
            << j("{'streams':[{'start_pts':'12a'}]}") << "unknown|unknown|-|-";
        QTest::newRow("bare sign") << j("{'streams':[{'start_pts':'-'}]}") << "unknown|unknown|-|-";
        // This is 2^63, one more than a signed 64-bit integer can hold. It is dropped instead of
        // wrapping to a negative number.
        QTest::newRow("beyond 64 bits")
            << j("{'streams':[{'start_pts':'9223372036854775808'}]}") << "unknown|unknown|-|-";
        QTest::newRow("null pts") << j("{'streams':[{'start_pts':null}]}") << "unknown|unknown|-|-";
        // -2.7 becomes -2; rounding down would give -3.
        QTest::newRow("fraction cut toward zero")
            << j("{'streams':[{'start_pts':-2.7}]}") << "unknown|unknown|-2|-";
        // 2^53 + 1, the first whole number a double cannot represent. Reading it through a double
        // would give 9007199254740992.
        QTest::newRow("large exact integer")
            << j("{'streams':[{'start_pts':9007199254740993}]}") << "unknown|unknown|9007199254740993|-";
        QTest::newRow("empty streams")
            << j("{'streams':[]}") << "error: No video stream found in ffprobe output";
        QTest::newRow("no streams") << j("{'programs':[]}")
                                    << "error: No video stream found in ffprobe output";
        QTest::newRow("stream not an object")
            << j("{'streams':[1]}") << "error: No video stream found in ffprobe output";
        QTest::newRow("not JSON") << QByteArray("Invalid data")
                                  << "error: ffprobe output not parseable as JSON";
        // Valid JSON, but not an object at the top, and so reported like text that cannot be
        // parsed.
        QTest::newRow("array at top") << QByteArray("[]") << "error: ffprobe output not parseable as JSON";
    }
    void readsTheStreamInfo() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(outcome([&] { return describe(FFProbe::parseStreamInfo(json)); }), expected);
    }

    void readsTheDuration_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // One message for every way in which the time base or the duration can be unusable, the
        // overflow included.
        const QString miss = "error: duration_ts/time_base nicht in ffprobe output gefunden";
        // 100 * 1/24 = 100/24, reduced to 25/6. Results are exact fractions in lowest terms, not
        // decimals.
        QTest::newRow("1/24 x 100") << j("{'streams':[{'time_base':'1/24','duration_ts':100}]}") << "25/6";
        // 60060/30000 reduces by 60 to 1001/500.
        QTest::newRow("duration as text")
            << j("{'streams':[{'time_base':'1/30000','duration_ts':'60060'}]}") << "1001/500";
        // The empty piece between the slashes is ignored, which leaves 1 and 24 and so 48/24 = 2.
        QTest::newRow("doubled slash") << j("{'streams':[{'time_base':'1//24','duration_ts':48}]}") << "2/1";
        QTest::newRow("signed pieces") << j("{'streams':[{'time_base':'-1/-24','duration_ts':48}]}") << "2/1";
        QTest::newRow("zero denominator") << j("{'streams':[{'time_base':'1/0','duration_ts':48}]}") << miss;
        QTest::newRow("no slash") << j("{'streams':[{'time_base':'24','duration_ts':48}]}") << miss;
        QTest::newRow("three pieces") << j("{'streams':[{'time_base':'1/2/3','duration_ts':48}]}") << miss;
        QTest::newRow("time base a number") << j("{'streams':[{'time_base':24,'duration_ts':48}]}") << miss;
        QTest::newRow("no duration") << j("{'streams':[{'time_base':'1/24'}]}") << miss;
        // The largest 64-bit value is not divisible by 5, so nothing cancels and the numerator
        // would be four times that value. The overflow counts as a missing duration.
        QTest::newRow("product beyond 64 bits")
            << j("{'streams':[{'time_base':'4/5','duration_ts':9223372036854775807}]}") << miss;
        QTest::newRow("empty streams") << j("{'streams':[]}") << miss;
        QTest::newRow("not JSON") << QByteArray("") << "error: ffprobe output not parseable as JSON";
    }
    void readsTheDuration() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(outcome([&] { return describe(FFProbe::parseDuration(json)); }), expected);
    }

    void readsTheFirstVideoTime_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // The pts wins although a dts is there: 512/15360 = 1/30, where the dts would give 0.
        QTest::newRow("pts") << j("{'packets':[{'pts':512,'dts':0}],'streams':[{'time_base':'1/15360'}]}")
                             << "1/30";
        // Without a pts the dts is used and its sign is kept: -1024/48000 = -8/375.
        QTest::newRow("dts without pts")
            << j("{'packets':[{'dts':-1024}],'streams':[{'time_base':'1/48000'}]}") << "-8/375";
        // A file without video packets is a normal answer here, not an error as it is for the
        // duration.
        QTest::newRow("no packet") << j("{'packets':[],'streams':[{'time_base':'1/15360'}]}") << "none";
        QTest::newRow("no stream") << j("{'packets':[],'streams':[]}") << "none";
    }
    void readsTheFirstVideoTime() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(outcome([&] { return describe(FFProbe::parseFirstVideoTime(json)); }), expected);
    }

    // The path is the last argument and stays a single one despite its blank. The scripted ffprobe
    // further down relies on its position.
    void commandLines() {
        QCOMPARE(FFProbeCommand::streamInfo("/a b/c.mov"),
                 (QStringList{"-v", "error", "-select_streams", "v:0", "-show_entries",
                              "stream=codec_name,codec_tag_string,start_pts:stream_tags=encoder", "-of",
                              "json", "/a b/c.mov"}));
        QCOMPARE(FFProbeCommand::duration("/a b/c.mov"),
                 (QStringList{"-v", "error", "-select_streams", "v:0", "-show_entries",
                              "stream=time_base,duration_ts:format=duration", "-of", "json", "/a b/c.mov"}));
    }

    // The real ffprobe on media made for the test, in a folder with a blank and umlauts.
    void probesRealMedia() {
        // Kept for the whole test, as this object determines which ffprobe the probes start.
        ToolFolder tools;
        QTemporaryDir dir;
        const QDir folder(QDir(dir.path()).filePath("Mein Ordner ü"));
        QVERIFY(QDir().mkpath(folder.path()));
        const QString prores = folder.filePath("Über Clip.mov");
        const QString h264 = folder.filePath("clip 2.mp4");
        const QString audio = folder.filePath("ton.m4a");
        QVERIFY(TestMedia::makeProRes4444(prores, 2));
        QVERIFY(TestMedia::makeH264(h264, 1));
        QVERIFY(TestMedia::makeAudioOnly(audio, 1));

        QCOMPARE(describe(waitForTask(FFProbe::probeStreamInfo(prores))), QString("prores|ap4h|0|Apple ProRes 4444"));
        QCOMPARE(describe(waitForTask(FFProbe::probeDuration(prores))), QString("2/1"));
        QCOMPARE(describe(waitForTask(FFProbe::probeFirstVideoTime(prores))), QString("0/1"));
        QCOMPARE(waitForTask(FFProbe::probeStreamInfo(h264)).codecName, QString("h264"));
        QCOMPARE(waitForTask(FFProbe::probeDuration(h264)), Rational(1));
        // The same audio file gives an error for the stream info but an empty answer for the first
        // video time, so callers must handle the two differently.
        QCOMPARE(outcome([&] { return describe(waitForTask(FFProbe::probeStreamInfo(audio))); }),
                 QString("error: No video stream found in ffprobe output"));
        QCOMPARE(describe(waitForTask(FFProbe::probeFirstVideoTime(audio))), QString("none"));
        // The stream copy writes the audio anew in the source's own PCM.
        QCOMPARE(waitForTask(FFProbe::probeAudioCodec(prores)), std::optional<QString>("pcm_s16le"));
        QCOMPARE(waitForTask(FFProbe::probeAudioCodec(h264)), std::optional<QString>("aac"));
        // No audio stream gives no value and does not throw.
        QCOMPARE(FFProbe::parseAudioCodec(j("{'streams':[]}")), std::nullopt);
    }

    // The combined probes give what the single ones give, from one run of ffprobe each.
    void combinedProbesAnswerAsTheSingleOnes() {
        ToolFolder tools;
        QTemporaryDir dir;
        const QStringList files{dir.filePath("prores 4444.mov"), dir.filePath("h264.mp4"),
                                dir.filePath("ton.m4a")};
        QVERIFY(TestMedia::makeProRes4444(files[0], 2));
        QVERIFY(TestMedia::makeH264(files[1], 1));
        QVERIFY(TestMedia::makeAudioOnly(files[2], 1));
        for (const QString& file : files) {
            // Both probes sit in one outcome, so for the audio file the error of the first becomes
            // the whole text. The combined probe has to fail with the same message and not return
            // the audio codec alone.
            const QString single = outcome([&] {
                return describe(waitForTask(FFProbe::probeStreamInfo(file))) + " audio " +
                       waitForTask(FFProbe::probeAudioCodec(file)).value_or("none");
            });
            const QString combined = outcome([&] {
                const FFProbe::SourceStreams streams = waitForTask(FFProbe::probeSourceStreams(file));
                return describe(streams.video) + " audio " + streams.audioCodec.value_or("none");
            });
            QCOMPARE(combined, single);
            const QString duration = outcome([&] { return describe(waitForTask(FFProbe::probeDuration(file))); });
            const FFProbe::CutFileFacts facts = waitForTask(FFProbe::probeCutFile(file));
            QCOMPARE(describe(facts.firstVideoTime), describe(waitForTask(FFProbe::probeFirstVideoTime(file))));
            // For a file without video probeDuration throws, while probeCutFile leaves the
            // duration empty. The error is therefore mapped to "none" before comparing.
            QCOMPARE(describe(facts.duration), duration.startsWith("error") ? QString("none") : duration);
        }
    }

    void aFailingFfprobeGivesItsStatusAndText() {
        ToolFolder tools(ToolFolder::Kind::scripted);
        // $9 is the path: eight arguments for options and their values come before it. The script
        // also prints valid JSON, which shows that a non-zero status outweighs usable output.
        QVERIFY(tools.addScript("ffprobe", "echo \"$9: kaputt\" >&2; echo '{}'; exit 1"));
        QCOMPARE(outcome([&] { return describe(waitForTask(FFProbe::probeStreamInfo("/x y.mov"))); }),
                 QString("error: ffprobe failed (status 1): /x y.mov: kaputt\n"));
        // The byte 255 never occurs in UTF-8. The message then ends in a single question mark in
        // place of the whole error text, line break included.
        QVERIFY(tools.addScript("ffprobe", "printf '\\377\\n' >&2; exit 3"));
        QCOMPARE(outcome([&] { return describe(waitForTask(FFProbe::probeDuration("/x.mov"))); }),
                 QString("error: ffprobe failed (status 3): ?"));
    }
};

COLLATIX_TEST(FFProbeTest)
#include "tst_Probe.moc"
