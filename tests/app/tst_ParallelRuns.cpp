/*
 * Runs two ContentViewModels through an archive at the same time in one thread and records the
 * order of their events. The first one's log starts the second, whose medium is three times as
 * long, so a first run that waited for the second's children would end too late and change the
 * recorded order. Afterwards both archives are read back, and the frames at the edges of each clip
 * are compared with the source by their numbers.
 */
#include "AppTestEnvironment.h"
#include "FrameProbe.h"
#include "TestDocuments.h"
#include "TestRegistry.h"
#include "app/ContentViewModel.h"
#include "model/FCPXMLIO.h"
#include "model/MediaPath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace collatix;
using namespace collatix::test;

namespace {

// One H.264 medium with a clip every 30 s of it, each cut again (encoded anew), so a
// run's length grows with the number of clips.
QString document(const QString& medium, int clips) {
    // The asset's duration follows the clip count: 1 clip gives 30 s and 3 clips give 90 s, the
    // same values the media are made with in initTestCase.
    const QString resources =
        QStringLiteral(R"(<asset id="r2" name="take" start="0s" duration="%1s" hasVideo="1" hasAudio="1" )"
                       R"(format="r1" audioSources="1" audioChannels="1" audioRate="48000">)"
                       R"(<media-rep kind="original-media" src="%2"/></asset>)")
            .arg(clips * 30)
            .arg(MediaPath::src(medium));
    QString spine;
    // Clip i sits at 2i on the timeline and starts at 30i + 15 in the medium. For i = 1 that is
    // offset 2 s, name C2 and start 45 s, in the middle of the second 30 s.
    for (int i = 0; i < clips; ++i)
        spine += QStringLiteral(
                     R"(<asset-clip ref="r2" offset="%1s" name="C%2" start="%3s" duration="2s" format="r1" videoRole="Interview"/>)")
                     .arg(2 * i)
                     .arg(i + 1)
                     .arg(30 * i + 15);
    return TestDocuments::document(spine, resources);
}

// The start and duration are in the time of the file the clip refers to, as the archive's document
// states them.
struct ShownClip {
    Rational start;
    Rational duration;
    QString file;
};

// Each clip of an archive's document, with the file it shows.
std::map<QString, ShownClip> clipsOf(const QString& documentPath) {
    // Keyed by clip name. The names C1, C2 and so on are distinct, so the map's size is the number
    // of clips; two clips of one name would collapse into one entry.
    std::map<QString, ShownClip> clips;
    const XmlDocumentRef document = FCPXMLIO::load(documentPath);
    const QString folder = QFileInfo(documentPath).absolutePath();
    for (const auto& found : document->select_nodes("//asset-clip")) {
        const pugi::xml_node clip = found.node();
        const QString ref = QString::fromUtf8(clip.attribute("ref").value());
        // Follows the clip's ref to the asset with that id and takes its media-rep. If there is
        // none, the node is empty, its src reads as an empty string, and the test's check on the
        // file path fails.
        const pugi::xml_node rep =
            document->select_node(QStringLiteral("//asset[@id='%1']/media-rep").arg(ref).toUtf8().constData())
                .node();
        // The document's own folder is passed along as the base for a src that is relative to the
        // bundle.
        const auto file = MediaPath::localFile(QString::fromUtf8(rep.attribute("src").value()), folder);
        clips[QString::fromUtf8(clip.attribute("name").value())] = {
            Rational::parse(QString::fromUtf8(clip.attribute("start").value())).value_or(Rational()),
            Rational::parse(QString::fromUtf8(clip.attribute("duration").value())).value_or(Rational()),
            file.value_or(QString())};
    }
    return clips;
}

} // namespace

// Two windows' archive runs at the same time: each run waits only for its own children.
class ParallelRunsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }

private slots:
    void initTestCase() {
        AppTestEnvironment::prepare();
        QVERIFY(FrameProbe::makeCodedH264(path("short.mp4"), 30, "30"));
        QVERIFY(FrameProbe::makeCodedH264(path("long.mp4"), 90, "30"));
    }
    void init() { AppTestEnvironment::reset(); }

    // The second run starts while the first one's cut runs and has three times its work.
    // The first run ends before the second has finished its cut, and both archives
    // show every clip's frames.
    void runsOverlapWithoutWaitingForEachOther() {
        const struct {
            const char* name;
            const char* medium;
            int clips;
        } runs[] = {{"first", "short.mp4", 1}, {"second", "long.mp4", 3}};
        ContentViewModel first;
        ContentViewModel second;
        ContentViewModel* viewModels[] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            const QString folder = path(runs[i].name);
            QVERIFY(QDir().mkpath(folder + "/out"));
            QVERIFY(TestDocuments::write(folder + "/Reise.fcpxml",
                                         document(path(runs[i].medium), runs[i].clips)));
            viewModels[i]->loadFile(folder + "/Reise.fcpxml");
            viewModels[i]->setOutputDirectory(folder + "/out");
            viewModels[i]->setBuffer(5);
        }

        // The handlers append in the order things happen, so one list comparison at the end checks
        // the whole sequence.
        QStringList events;
        connect(&first, &ContentViewModel::runFinished, this, [&] { events << "first ended"; });
        connect(&second, &ContentViewModel::runFinished, this, [&] { events << "second ended"; });
        // The handler runs inside the first run's logging. Looking for the recorded event as well
        // as isProcessing keeps a later trim line from starting the second run again after it has
        // ended.
        connect(&first, &ContentViewModel::logEntriesChanged, this, [&] {
            // The second run starts right before the first one's cut.
            if (first.logEntries().back().message.startsWith("    Trim: ffmpeg ") && !second.isProcessing() &&
                !events.contains("second started")) {
                events << "second started";
                second.startArchiving();
            }
        });
        // The expected list holds this event once, although the second document has three clips:
        // they share one medium and come out as one saved file.
        connect(&second, &ContentViewModel::logEntriesChanged, this, [&] {
            const QString& line = second.logEntries().back().message;
            if (line.startsWith("    ✓ Gespeichert: "))
                events << "second cut saved";
        });

        first.startArchiving();
        // Waiting for the first turns the event loop that the second depends on too, so both make
        // progress here.
        QVERIFY(AppTestEnvironment::waitUntilIdle(first));
        QVERIFY(AppTestEnvironment::waitUntilIdle(second));

        // The place of "first ended" before "second cut saved" is the proof: the first run got
        // through its end while the second was still cutting.
        QCOMPARE(events, (QStringList{"second started", "first ended", "second cut saved", "second ended"}));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(AppTestEnvironment::logLines(*viewModels[i]).filter("Pipeline abgeschlossen"),
                     QStringList{"✅ Pipeline abgeschlossen"});
            QCOMPARE(viewModels[i]->archivingStatus().kind, ActionStatus::Kind::SuccessWithNote);
            const FrameProbe::Frames source = FrameProbe::read(path(runs[i].medium));
            QVERIFY(!source.times.empty());
            const auto clips = clipsOf(path(runs[i].name) + "/out/archiv_Reise.fcpxmld/Info.fcpxml");
            QCOMPARE(int(clips.size()), runs[i].clips);
            for (const auto& [name, clip] : clips) {
                // Turns the name back into the loop index of document(): C2 gives 1, and so a
                // start of 45 s in the source.
                const int index = name.mid(1).toInt() - 1;
                const Rational wasStart(30 * index + 15);
                QVERIFY2(clip.file.contains("/archiv_Reise.fcpxmld/Media/"), qPrintable(clip.file));
                const FrameProbe::Frames archived = FrameProbe::read(clip.file);
                QVERIFY(!archived.times.empty());
                const Rational frame(1, 30);
                // Compares the first and the last frame of the clip. The end of a 2 s clip is
                // exclusive, so its last frame begins one frame earlier: for C2 at 30 frames per
                // second these are 45 s and 46 29/30 s.
                for (const auto& [was, is] : {std::pair{wasStart, clip.start},
                                              std::pair{wasStart + Rational(2) - frame,
                                                        clip.start + clip.duration - frame}}) {
                    // A negative index means that no frame was found for the time, and it must be
                    // ruled out before it is used as a subscript.
                    const int wasIndex = FrameProbe::indexAt(source, was);
                    const int isIndex = FrameProbe::indexAt(archived, is);
                    QVERIFY(wasIndex >= 0 && isIndex >= 0);
                    // The indexes differ, since the archived file holds a cut of the source. The
                    // frame numbers are what must agree.
                    QCOMPARE(archived.numbers[size_t(isIndex)], source.numbers[size_t(wasIndex)]);
                }
            }
        }
    }
};

COLLATIX_TEST(ParallelRunsTest)
#include "tst_ParallelRuns.moc"
