// Cuts a ProRes 4444 file of at least 200 MB by stream copy to about half its length and
// sets the cut's time beside a plain cp of the same output size and beside the same
// ffmpeg command line run by hand from a shell.
#include "archive/ClipTrimmingExportTask.h"
#include "archive/FFmpegRunner.h"
#include "archive/MediaNameAllocator.h"
#include "model/MediaPath.h"
#include "platform/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace collatix;
using Task = ClipTrimmingExportTask;

namespace {

constexpr qint64 kMinimumSize = 200LL * 1000 * 1000;

struct Material {
    QTemporaryDir dir;
    QString ffmpeg = QDir(QStringLiteral(COLLATIX_RESOURCES_DIR)).filePath(QStringLiteral("ffmpeg"));
    QString source;
    int seconds = 0;
    ArchiveExportContext context;
    Task::TrimPlan plan;
    QString output;
    QString byHandOutput;
    QString cpTarget;
};

Material* material = nullptr;

bool makeSource(Material& m) {
    m.source = QDir(m.dir.path()).filePath(QStringLiteral("Quelle 4444.mov"));
    for (m.seconds = 12; m.seconds <= 96; m.seconds *= 2) {
        QProcess ffmpeg;
        ffmpeg.setStandardInputFile(QProcess::nullDevice());
        ffmpeg.start(m.ffmpeg, {"-hide_banner",
                                "-loglevel",
                                "error",
                                "-y",
                                "-f",
                                "lavfi",
                                "-i",
                                "testsrc2=size=1920x1080:rate=30",
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=frequency=440:sample_rate=48000",
                                "-t",
                                QString::number(m.seconds),
                                "-c:v",
                                "prores_ks",
                                "-profile:v",
                                "4444",
                                "-vtag",
                                "ap4h",
                                "-qscale:v",
                                "1",
                                "-pix_fmt",
                                "yuva444p10le",
                                "-metadata:s:v:0",
                                "encoder=Apple ProRes 4444",
                                "-c:a",
                                "pcm_s16le",
                                "-shortest",
                                m.source});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
            return false;
        if (QFileInfo(m.source).size() >= kMinimumSize)
            return true;
    }
    return false;
}

std::string quoted(const QString& text) {
    QString q = text;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return ("'" + q + "'").toStdString();
}

int shell(const std::string& command) {
    return std::system((command + " </dev/null >/dev/null 2>&1").c_str());
}

void BM_TrimAssetStreamCopy(benchmark::State& state) {
    for (auto _ : state) {
        MediaNameAllocator names;
        benchmark::DoNotOptimize(Task::trimAsset(material->plan, material->context, names));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(material->output).size());
}

void BM_SameCommandLineByHand(benchmark::State& state) {
    const QStringList arguments =
        Task::streamCopyCutArguments(material->source, material->plan.segments.front(),
                                     material->byHandOutput, QStringLiteral("pcm_s16le"));
    std::string command = quoted(material->ffmpeg);
    for (const QString& argument : arguments)
        command += ' ' + quoted(argument);
    for (auto _ : state)
        if (shell(command) != 0)
            state.SkipWithError("ffmpeg failed");
    state.SetBytesProcessed(state.iterations() * QFileInfo(material->byHandOutput).size());
}

void BM_CpOfTheOutputSize(benchmark::State& state) {
    const std::string command = "/bin/cp -- " + quoted(material->output) + ' ' + quoted(material->cpTarget);
    for (auto _ : state)
        if (shell(command) != 0)
            state.SkipWithError("cp failed");
    state.SetBytesProcessed(state.iterations() * QFileInfo(material->output).size());
}

BENCHMARK(BM_TrimAssetStreamCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SameCommandLineByHand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CpOfTheOutputSize)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Keeps each benchmark's real time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Material m;
    material = &m;
    if (!m.dir.isValid() || !makeSource(m)) {
        std::fprintf(stderr, "could not make the ProRes 4444 source\n");
        return 1;
    }
    ApplicationPaths::setExecutableFolderOverride(QString());
    ApplicationPaths::setResourcesFolderOverride(QStringLiteral(COLLATIX_RESOURCES_DIR));

    m.context.outputDirectory = QDir(m.dir.path()).filePath(QStringLiteral("Ausgabe"));
    m.context.projectName = QStringLiteral("Bench");
    m.context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    Task::createProjectFolder(m.context);
    m.plan.assetID = QStringLiteral("r1");
    m.plan.originalPath = m.source;
    m.plan.originalSrc = MediaPath::src(m.source);
    m.plan.segments = {{Rational(m.seconds, 4), Rational(3 * m.seconds, 4)}};
    m.output = QDir(Task::mediaFolder(m.context)).filePath(MediaNameAllocator::plainCutName(m.source));
    m.byHandOutput = QDir(m.dir.path()).filePath(QStringLiteral("by hand.mov"));
    m.cpTarget = QDir(m.dir.path()).filePath(QStringLiteral("cp copy.mov"));
    {
        MediaNameAllocator names;
        Task::trimAsset(m.plan, m.context, names); // the output whose size cp copies
    }
    std::printf("source: %.1f MB, %d s; cut: %.1f MB, %d s\n", QFileInfo(m.source).size() / 1e6, m.seconds,
                QFileInfo(m.output).size() / 1e6, m.seconds / 2);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto time = [&](const char* name) {
        const auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    const double cut = time("BM_TrimAssetStreamCopy");
    const double byHand = time("BM_SameCommandLineByHand");
    const double cp = time("BM_CpOfTheOutputSize");
    if (cut > 0 && byHand > 0)
        std::printf("cut / same ffmpeg command line by hand: %.2f\n", cut / byHand);
    if (cut > 0 && cp > 0)
        std::printf("cut / cp of the output size:            %.2f\n", cut / cp);
    return 0;
}
