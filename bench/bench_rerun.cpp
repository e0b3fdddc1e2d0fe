// An archive made again over its own standing archive, whose copies are all equal: the
// run builds the new archive beside the standing one, takes every copy over by a hard
// link and exchanges the two. Side by side in every iteration: hard links of the same
// files into a fresh folder (the floor) and cp of them with a sync (what copying them
// again would cost). Closes with both ratios.
//
// Run: build/bench/bench_rerun

#include "BenchShell.h"
#include "BenchSupport.h"
#include "BenchTasks.h"

#include "archive/ArchiveBundleGuard.h"
#include "archive/ArchiveBundleWriteTask.h"
#include "archive/ClipTrimmingExportTask.h"
#include "model/LogEntry.h"
#include "model/MediaPath.h"
#include "platform/ApplicationPaths.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

using namespace collatix;

namespace {

// archive() demands exactly this many bundled assets, so makeMaterial must give every generated
// file an asset of its own in the document.
constexpr int kFiles = 8;
// Must stay a multiple of 4, because makeMaterial fills the buffer in whole quint32 words: 16 *
// 1024 * 1024 / 4 = 4,194,304. A remainder would leave uninitialized bytes at the end of each
// file.
constexpr qint64 kBytes = 16 * 1024 * 1024;

struct Material {
    QTemporaryDir dir;
    QString document;
    QStringList sources;
    // One entry per successful iteration, added to all five together. The ratios are taken within
    // an iteration, so their median may differ from the quotient of the two medians of seconds.
    std::vector<double> rerunSeconds, linkSeconds, copySeconds, linkRatios, copyRatios;
};

// Points to a local of main, which sets it before the benchmarks run; the benchmark function
// receives only its State and reaches the files through this.
Material* material = nullptr;

bool makeMaterial(Material& m) {
    QByteArray resources;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = QDir(m.dir.path()).filePath(QStringLiteral("Quellen/Ton %1.wav").arg(i));
        QDir().mkpath(QFileInfo(path).path());
        QByteArray bytes(kBytes, Qt::Uninitialized);
        // A seed per file gives the files differing contents, and the same contents again in every
        // run of the program.
        QRandomGenerator generator(quint32(i + 1));
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        m.sources << path;
        resources += "<asset id=\"t" + QByteArray::number(i) +
                     "\" start=\"0s\" duration=\"90s\" hasAudio=\"1\"><media-rep kind=\"original-media\" src=\"" +
                     MediaPath::src(path).toUtf8() + "\"/></asset>";
    }
    m.document = QDir(m.dir.path()).filePath(QStringLiteral("Bench.fcpxml"));
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml "
                           "version=\"1.11\"><resources>" +
                           resources +
                           "</resources><library><event name=\"E\"><project name=\"Bench\" uid=\"B1\"><sequence>"
                           "<spine/></sequence></project></event></library></fcpxml>\n";
    QFile file(m.document);
    return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}

using bench::quoted;
using bench::shell;

// One archive run of every file into output, as the window runs it.
bool archive(const Material& m, const QString& output) {
    // Declared before the context so that it outlives the logger stored there, which holds a
    // reference to it.
    std::vector<LogEntry> log;
    ArchiveExportContext context;
    context.sourceURL = m.document;
    context.outputDirectory = output;
    context.xmlDocument = FCPXMLIO::load(m.document);
    context.logger = [&log](LogEntryType type, const QString& message) {
        log.push_back(LogEntry::make(type, message));
    };
    // Fixed, so that the clock adds no difference between one run and the next.
    context.exportTimestamp = QStringLiteral("20250314_0930");
    context.projectName = ArchiveExportContext::projectNameOf(*context.xmlDocument);
    context.bundledAssets = std::make_shared<BundledAssetRegistry>();
    try {
        ArchiveBundleGuard::chooseBundle(context);
        bench::finish(ClipTrimmingExportTask().run(context));
        bench::finish(ArchiveBundleWriteTask().run(context));
    } catch (const Error&) {
        return false;
    }
    // A run that bundled fewer files without throwing would look fast; the count turns it into a
    // failure.
    return context.bundledAssets->assets().size() == std::size_t(kFiles);
}

void rerunSideBySide(benchmark::State& state) {
    Material& m = *material;
    const QString output = QDir(m.dir.path()).filePath(QStringLiteral("Ausgabe"));
    // The links are made from the copies inside the bundle, so this must match the name the run
    // gives the archive of the project "Bench". Otherwise ln fails and the benchmark stops with an
    // error.
    const QString media = QDir(output).filePath(QStringLiteral("archiv_Bench.fcpxmld/Media"));
    // Not timed: it makes the standing archive that the first measured run then finds.
    if (!archive(m, output)) {
        state.SkipWithError("the first archive failed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const QString links = QDir(m.dir.path()).filePath(QStringLiteral("Links %1").arg(round));
        // Only the second use advances the counter, so both folders of an iteration share a
        // number: "Links 0" and "Kopien 0", then "Links 1" and "Kopien 1".
        const QString copies = QDir(m.dir.path()).filePath(QStringLiteral("Kopien %1").arg(round++));
        std::string link = "mkdir -p " + quoted(links), copy = "mkdir -p " + quoted(copies);
        QString synced;
        for (const QString& source : m.sources) {
            const QString name = QFileInfo(source).fileName();
            link += " && ln -- " + quoted(QDir(media).filePath(name)) + ' ' + quoted(QDir(links).filePath(name));
            copy += " && /bin/cp -- " + quoted(source) + ' ' + quoted(QDir(copies).filePath(name));
            synced += u' ' + QString::fromStdString(quoted(QDir(copies).filePath(name)));
        }
        // Makes the copy's time include writing the data out; without it cp could return while the
        // data is still only in memory.
        copy += " && sync --" + synced.toStdString();
        bool ok = true;
        const double r = bench::seconds([&] { ok = archive(m, output); });
        // The command stands before ok, so it runs even after a failed step while the earlier
        // failure is kept. The links come from the bundle that the run above has just put in
        // place.
        const double l = bench::seconds([&] { ok = shell(link) && ok; });
        const double c = bench::seconds([&] { ok = shell(copy) && ok; });
        if (!ok) {
            state.SkipWithError("a run failed");
            break;
        }
        // Only the re-run counts as the benchmark's own time; the two comparisons appear through
        // the counters and the closing figures.
        state.SetIterationTime(r);
        m.rerunSeconds.push_back(r);
        m.linkSeconds.push_back(l);
        m.copySeconds.push_back(c);
        m.linkRatios.push_back(r / l);
        // Below 1 the re-run is the faster: 0.1 s against 0.4 s of copying gives 0.25.
        m.copyRatios.push_back(r / c);
        state.PauseTiming();
        QDir(links).removeRecursively();
        QDir(copies).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["links_ms"] = bench::median(m.linkSeconds) * 1e3;
    state.counters["copy_ms"] = bench::median(m.copySeconds) * 1e3;
    state.counters["x_copy"] = bench::median(m.copyRatios);
}

BENCHMARK(rerunSideBySide)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Material m;
    material = &m;
    if (!m.dir.isValid() || !makeMaterial(m)) {
        std::fprintf(stderr, "could not make the media\n");
        return 1;
    }
    ApplicationPaths::setExecutableFolderOverride(QString());
    ApplicationPaths::setResourcesFolderOverride(QStringLiteral(COLLATIX_RESOURCES_DIR));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // No sample exists when a filter on the command line left the benchmark out, for instance, and
    // the medians below need at least one.
    if (m.copyRatios.empty())
        return 0;

    // The size is printed in decimal megabytes: 16,777,216 / 1e6 appears as "16.8 MB".
    char sizes[200];
    std::snprintf(sizes, sizeof sizes, "%d copied media of %.1f MB each, all equal to the standing archive's",
                  kFiles, kBytes / 1e6);
    bench::addFigure("re-run over an archive with equal copies / cp of the media with a sync", sizes,
                     bench::median(m.copyRatios), 1.0);
    const bool met = bench::printFigures("Archive made again");
    std::printf("  re-run / hard links of the same files: %.2fx\n"
                "  (re-run %.0f ms, links %.0f ms, cp and sync %.0f ms; medians)\n",
                bench::median(m.linkRatios), bench::median(m.rerunSeconds) * 1e3,
                bench::median(m.linkSeconds) * 1e3, bench::median(m.copySeconds) * 1e3);
    return met ? 0 : 1;
}
