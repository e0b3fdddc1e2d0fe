// The archive of a 60 s 1080p ProRes 4444 file (as AVFoundation writes it, PCM audio)
// that three clips use far apart, so its plan has three segments and the cut runs by
// stream copy: the trim task and the bundle writer as the application runs them. Side
// by side in every iteration: the same three ffmpeg cuts and the concatenation typed by
// hand into a shell, and cp of the archive's cut file. Closes with both ratios.
//
// Run: build/bench/bench_cut  (makes the source with ffmpeg's lavfi sources first)

#include "BenchShell.h"
#include "BenchSupport.h"
#include "BenchTasks.h"

#include "archive/ArchiveBundleWriteTask.h"
#include "archive/AssetCutter.h"
#include "archive/ClipTrimmingExportTask.h"
#include "model/LogEntry.h"
#include "model/MediaPath.h"
#include "platform/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace collatix;
using Task = ClipTrimmingExportTask;

namespace {

// Length of the generated source. The asset's duration in makeDocument and the last segment in
// byHandCommand are written out as 60 and must change with it.
constexpr int kSeconds = 60;

// The source, the document and the measurements of the single benchmark. The temporary folder
// holds all files of the run and is removed with the object.
struct Material {
    QTemporaryDir dir;
    QString ffmpeg = QDir(QStringLiteral(COLLATIX_RESOURCES_DIR)).filePath(QStringLiteral("ffmpeg"));
    QString source;
    QString document;
    QString cutFile; // the archive's cut file, as the last run left it
    qint64 cutBytes = 0;
    // Entries at the same index belong to the same round; main relies on that when it divides one
    // list by another.
    std::vector<double> archiveSeconds, byHandSeconds, cpSeconds;
    std::vector<double> byHandRatios, cpRatios;
};

// The benchmark function receives nothing but its state, so main leaves the material here before
// it starts the benchmarks.
Material* material = nullptr;

// Makes a test picture with a 440 Hz tone and waits without a time limit. A process that does not
// start, crashes or exits with an error gives false. Standard input is the null device, so ffmpeg
// cannot wait for keys.
bool makeSource(Material& m) {
    m.source = QDir(m.dir.path()).filePath(QStringLiteral("Quelle 4444.mov"));
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    // clang-format off
    ffmpeg.start(m.ffmpeg, {"-hide_banner", "-loglevel", "error", "-y",
                            "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30",
                            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                            "-t", QString::number(kSeconds),
                            "-c:v", "prores_ks", "-profile:v", "4444", "-vtag", "ap4h", "-qscale:v", "8",
                            "-pix_fmt", "yuva444p10le", "-metadata:s:v:0", "encoder=Apple ProRes 4444",
                            "-c:a", "pcm_s16le", "-shortest", m.source});
    // clang-format on
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// Three clips of two seconds at 1 s, 29 s and 57 s: with 5 s handles and the 15 s merge
// gap they stay three segments.
bool makeDocument(Material& m) {
    m.document = QDir(m.dir.path()).filePath(QStringLiteral("Bench.fcpxml"));
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml version=\"1.11\">\n"
        "<resources><format id=\"r1\" frameDuration=\"1/30s\" width=\"1920\" height=\"1080\"/>"
        "<asset id=\"r2\" name=\"Quelle 4444\" start=\"0s\" duration=\"60s\" hasVideo=\"1\" "
        "hasAudio=\"1\" format=\"r1\"><media-rep kind=\"original-media\" src=\"" +
        MediaPath::src(m.source).toUtf8() +
        "\"/></asset></resources>\n<library><event name=\"E\"><project name=\"Bench\"><sequence "
        "format=\"r1\"><spine>";
    // The starts lie far apart in the source, while the offsets 0, 2 and 4 s place the clips end
    // to end in the timeline.
    const char* starts[] = {"1s", "29s", "57s"};
    for (int i = 0; i < 3; ++i)
        xml += "<asset-clip ref=\"r2\" name=\"c" + QByteArray::number(i) + "\" offset=\"" +
               QByteArray::number(i * 2) + "s\" start=\"" + starts[i] + "\" duration=\"2s\"/>";
    xml += "</spine></sequence></project></event></library>\n</fcpxml>\n";
    QFile file(m.document);
    return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}

using bench::quoted;
using bench::shell;

// One archive run into a fresh output folder; returns its seconds, or a negative value
// when it did not cut.
double archive(Material& m, const QString& output) {
    QDir().mkpath(output);
    std::vector<LogEntry> log;
    ArchiveExportContext context;
    context.sourceURL = m.document;
    context.outputDirectory = output;
    context.xmlDocument = FCPXMLIO::load(m.document);
    context.buffer = 5;
    context.minSegment = 20;
    context.includedRoles = {QStringLiteral("Video")};
    context.logger = [&log](LogEntryType type, const QString& message) {
        log.push_back(LogEntry::make(type, message));
    };
    context.exportTimestamp = QStringLiteral("20250314_0930");
    context.projectName = ArchiveExportContext::projectNameOf(*context.xmlDocument);
    context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    // Only the two tasks are timed; loading the document and making the folder come before. The
    // trimming must end before the bundle is written, as both work on the same context.
    const double s = bench::seconds([&] {
        bench::finish(ClipTrimmingExportTask().run(context));
        bench::finish(ArchiveBundleWriteTask().run(context));
    });
    // The registry shared through the context tells what became of r2, the document's only asset.
    // If it is absent or not marked as trimmed, the time is discarded, since it would not be that
    // of a cut.
    const auto assets = context.bundledAssets->assets();
    const auto entry = assets.find(QStringLiteral("r2"));
    if (entry == assets.end() || !entry->second.isTrimmed)
        return -1;
    m.cutFile = QDir(context.archiveBundleURL()).filePath(entry->second.relativePath);
    // The size is read now because the round's folder, with this file in it, is deleted before
    // main prints the table.
    m.cutBytes = QFileInfo(m.cutFile).size();
    return s;
}

// The same cuts and concatenation, typed into a shell.
std::string byHandCommand(const Material& m, const QString& folder) {
    const Task::Segments segments = {
        {Rational(0), Rational(8)}, {Rational(24), Rational(36)}, {Rational(52), Rational(60)}};
    std::string command = "mkdir -p " + quoted(folder) + " && cd " + quoted(folder);
    QString list;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const QString target = QStringLiteral("seg_%1.mov").arg(i);
        command += " && " + quoted(m.ffmpeg);
        for (const QString& argument :
             AssetCutter::streamCopyCutArguments(m.source, segments[i], target, QStringLiteral("pcm_s16le")))
            command += ' ' + quoted(argument);
        list += QStringLiteral("file '%1'\ninpoint 0\n").arg(target);
    }
    command += " && printf %s " + quoted(list) + " > concat_list.txt && " + quoted(m.ffmpeg);
    for (const QString& argument : AssetCutter::concatArguments(QStringLiteral("joined.mov")))
        command += ' ' + quoted(argument);
    return command;
}

void archiveSideBySide(benchmark::State& state) {
    Material& m = *material;
    int round = 0;
    for (auto _ : state) {
        const QString folder = QDir(m.dir.path()).filePath(QStringLiteral("round %1").arg(round++));
        const QString output = QDir(folder).filePath(QStringLiteral("Ausgabe"));
        const QString byHand = QDir(folder).filePath(QStringLiteral("von Hand"));
        const QString cpTarget = QDir(folder).filePath(QStringLiteral("cp copy.mov"));
        double a = 0, h = 0, c = 0;
        // The command's text is put together before the clock starts; the time covers the shell,
        // the folder, three cuts and the concatenation.
        const auto runByHand = [&] {
            const std::string command = byHandCommand(m, byHand);
            h = bench::seconds([&] {
                if (!shell(command))
                    state.SkipWithError("ffmpeg by hand failed");
            });
        };
        // The order turns each round, so no one of them always meets a warm or a cold disk.
        if (round % 2) {
            // The counter was raised when the folder was named, so it is 1 in the first round: the
            // archive goes first in rounds one, three and five, the commands by hand in two and
            // four.
            a = archive(m, output);
            runByHand();
        } else {
            runByHand();
            a = archive(m, output);
        }
        if (a < 0) {
            state.SkipWithError("the archive did not cut");
            break;
        }
        // The copy cannot take part in the alternation, because its source is the file this
        // round's archive has just made. That run has also created the folder the copy goes to.
        const std::string cp = "/bin/cp -- " + quoted(m.cutFile) + ' ' + quoted(cpTarget);
        c = bench::seconds([&] {
            if (!shell(cp))
                state.SkipWithError("cp failed");
        });
        // The benchmark's own time is the archive's; the other two appear only as counters and
        // ratios. Each ratio pairs times from the same round, so a slow spell of the machine tends
        // to touch both sides.
        state.SetIterationTime(a);
        m.archiveSeconds.push_back(a);
        m.byHandSeconds.push_back(h);
        m.cpSeconds.push_back(c);
        m.byHandRatios.push_back(a / h);
        m.cpRatios.push_back(a / c);
        state.PauseTiming();
        // Each round leaves several large video files, so they go at once instead of piling up
        // over the run.
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["by_hand_ms"] = bench::median(m.byHandSeconds) * 1e3;
    state.counters["cp_ms"] = bench::median(m.cpSeconds) * 1e3;
    state.counters["x_by_hand"] = bench::median(m.byHandRatios);
    state.counters["x_cp"] = bench::median(m.cpRatios);
}

BENCHMARK(archiveSideBySide)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Material m;
    material = &m;
    // The order is needed: makeSource sets the path that makeDocument writes into the asset, and
    // the document is not attempted when the source fails.
    if (!m.dir.isValid() || !makeSource(m) || !makeDocument(m)) {
        std::fprintf(stderr, "could not make the ProRes 4444 source\n");
        return 1;
    }
    // Set before any task runs. The resources folder is the one the ffmpeg used by hand is taken
    // from.
    ApplicationPaths::setExecutableFolderOverride(QString());
    ApplicationPaths::setResourcesFolderOverride(QStringLiteral(COLLATIX_RESOURCES_DIR));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // No round was recorded, for instance because a filter left the benchmark out, so there are no
    // medians to show.
    if (m.byHandRatios.empty())
        return 0;

    char sizes[200];
    // The 28 s are the three segments together, 8 + 12 + 8. Sizes here are in millions of bytes.
    std::snprintf(
        sizes, sizeof sizes,
        "source %.1f MB, %d s 1080p ProRes 4444 with PCM; cut file %.1f MB of three segments (28 s)",
        QFileInfo(m.source).size() / 1e6, kSeconds, m.cutBytes / 1e6);
    bench::addFigure("stream-copy archive / the same ffmpeg cuts and concatenation by hand", sizes,
                     bench::median(m.byHandRatios), 1.2);
    bench::addFigure("stream-copy archive / cp of its output", sizes, bench::median(m.cpRatios), 3.0);
    const bool met = bench::printFigures("Archive of media");
    // What no archive running these ffmpeg commands can beat.
    std::vector<double> floor;
    // Both lists grow together in each round, so the index pairs times from the same round. This
    // ratio is printed for comparison only: it has no goal and does not affect the exit code.
    for (std::size_t i = 0; i < m.byHandSeconds.size(); ++i)
        floor.push_back(m.byHandSeconds[i] / m.cpSeconds[i]);
    std::printf("  the ffmpeg cuts and concatenation by hand alone / cp of the output: %.2fx\n"
                "  (archive %.0f ms, by hand %.0f ms, cp %.0f ms; medians)\n",
                bench::median(floor), bench::median(m.archiveSeconds) * 1e3,
                bench::median(m.byHandSeconds) * 1e3, bench::median(m.cpSeconds) * 1e3);
    return met ? 0 : 1;
}
