// The archive engine's work on the document alone, without ffmpeg, ffprobe or cp: load,
// used-range analysis, trim plan, time rewrite and save of a synthetic timeline, each
// timed against loading and saving the same document with pugixml alone. Every stage
// also reports the peak memory it needs above what was resident before it, per MB of
// document, and the whole road from load to save and the read-back check of what was
// saved runs once more as one piece.
//
// Run: build/bench/bench_archive  (stages at 10,000 and 100,000 clips over 500 assets; the
// whole road side by side with pugixml at 10,000, 100,000 and 300,000 clips, closing with
// the ratio and the growth check). "Time" is the stage alone; the CPU column also holds
// the stages it needs done first.

#include "BenchSupport.h"
#include "BenchTasks.h"

#include "archive/ArchiveBundleWriteTask.h"
#include "archive/ClipTrimmingExportTask.h"
#include "model/AssetMedia.h"
#include "archive/TimeRewriter.h"
#include "archive/UsedRangeAnalysis.h"
#include "model/FCPXMLIO.h"
#include "model/LogEntry.h"
#include "model/MediaPath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace collatix;
using Task = ClipTrimmingExportTask;
using Stopwatch = std::chrono::steady_clock;

namespace {

constexpr int kAssets = 500;

using bench::Memory;

// A timeline of clips spread over the assets, each asset used at up to 24 places an
// hour apart from the next at 150 s steps, so the plans have many segments. Every clip
// has a marker and two keyframes, every tenth a split edit and a connected title,
// every 25th plays at half speed.
QByteArray syntheticTimeline(int clips, const QString& mediaFolder) {
    QByteArray xml;
    xml.reserve(qsizetype(clips) * 700);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml "
           "version=\"1.11\">\n<resources>\n"
           "<format id=\"f25\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>\n";
    for (int a = 0; a < kAssets; ++a) {
        const QString src = MediaPath::src(QDir(mediaFolder).filePath(QStringLiteral("clip_%1.mov").arg(a)));
        xml += "<asset id=\"a" + QByteArray::number(a) + "\" name=\"clip " + QByteArray::number(a) +
               "\" start=\"0s\" duration=\"3600s\" hasVideo=\"1\" hasAudio=\"1\" format=\"f25\">"
               "<media-rep kind=\"original-media\" src=\"" +
               src.toUtf8() + "\"/></asset>\n";
    }
    xml += "</resources>\n<library><event name=\"E\"><project name=\"Synthetic\"><sequence "
           "format=\"f25\"><spine>\n";
    for (int i = 0; i < clips; ++i) {
        const int asset = i % kAssets;
        const int place = (i / kAssets) % 24;
        const QByteArray start = QByteArray::number(10 + place * 150 + (i / (kAssets * 24)) % 40);
        const QByteArray offset = QByteArray::number(i * 5);
        xml += "<asset-clip name=\"c" + QByteArray::number(i) + "\" ref=\"a" + QByteArray::number(asset) +
               "\" offset=\"" + offset + "s\" start=\"" + start + "s\" duration=\"5s\"";
        if (i % 10 == 0)
            xml += " audioStart=\"" + QByteArray::number(start.toInt() - 1) + "s\" audioDuration=\"7s\"";
        xml += i % 3 == 0 ? ">" : " videoRole=\"Interview.Interview-1\">";
        if (i % 25 == 0)
            xml += "<timeMap><timept time=\"0s\" value=\"0s\" interp=\"smooth2\"/><timept time=\"3600s\" "
                   "value=\"1800s\" interp=\"smooth2\"/></timeMap>";
        xml += "<marker start=\"" + start +
               "s\" duration=\"1/25s\" value=\"m\"/>"
               "<adjust-transform><param name=\"position\"><keyframeAnimation><keyframe time=\"" +
               start + "s\" value=\"0 0\"/><keyframe time=\"" + QByteArray::number(start.toInt() + 4) +
               "s\" value=\"10 0\"/></keyframeAnimation></param></adjust-transform>";
        if (i % 10 == 0)
            xml += "<title name=\"t\" lane=\"1\" offset=\"" + start + "s\" duration=\"2s\"/>";
        xml += "</asset-clip>\n";
    }
    xml += "</spine></sequence></project></event></library>\n</fcpxml>\n";
    return xml;
}

struct Material {
    QTemporaryDir folder;
    QString document;
    QString output;
    QString bundle;
    double megabytes = 0;
    double baselineSeconds = 0; // pugixml load + save alone

    explicit Material(int clips) {
        const QString media = folder.filePath(QStringLiteral("media"));
        QDir().mkpath(media);
        // The plan takes only sources that are regular local files.
        for (int a = 0; a < kAssets; ++a)
            QFile(QDir(media).filePath(QStringLiteral("clip_%1.mov").arg(a))).open(QIODevice::WriteOnly);
        document = folder.filePath(QStringLiteral("Synthetic.fcpxml"));
        // The road writes an archive's document: into a bundle whose Media holds the files.
        bundle = folder.filePath(QStringLiteral("archiv_Synthetic.fcpxmld"));
        QDir().mkpath(QDir(bundle).filePath(QStringLiteral("Media")));
        for (int a = 0; a < kAssets; ++a)
            QFile(QDir(bundle).filePath(QStringLiteral("Media/clip_%1.mov").arg(a))).open(QIODevice::WriteOnly);
        output = QDir(bundle).filePath(QStringLiteral("Info.fcpxml"));
        QFile file(document);
        file.open(QIODevice::WriteOnly);
        const QByteArray xml = syntheticTimeline(clips, media);
        file.write(xml);
        megabytes = double(xml.size()) / (1024.0 * 1024.0);

        // The best of three, so one slow run does not skew every ratio.
        for (int run = 0; run < 3; ++run) {
            const auto begin = Stopwatch::now();
            pugiLoadAndSave();
            const double seconds = std::chrono::duration<double>(Stopwatch::now() - begin).count();
            if (run == 0 || seconds < baselineSeconds)
                baselineSeconds = seconds;
        }
    }

    void pugiLoadAndSave() const {
        pugi::xml_document xml;
        xml.load_file(QFile::encodeName(document).constData(), FCPXMLIO::kParseOptions);
        xml.save_file(QFile::encodeName(output).constData(), "    ", pugi::format_indent);
    }

    ArchiveExportContext context(const XmlDocumentRef& xml) const {
        ArchiveExportContext c;
        c.sourceURL = document;
        c.outputDirectory = folder.path();
        c.xmlDocument = xml;
        c.buffer = 10;
        c.minSegment = 20;
        c.includedRoles = {"Interview", "Video"};
        // The lines become log entries, as the view model keeps them.
        c.logger = [log = std::make_shared<std::vector<LogEntry>>()](LogEntryType type,
                                                                     const QString& message) {
            log->push_back(LogEntry::make(type, message));
        };
        c.projectName = QStringLiteral("Synthetic");
        c.bundledAssets = std::make_shared<BundledAssetRegistry>();
        return c;
    }
};

Material& material(int clips) {
    static std::map<int, std::unique_ptr<Material>> made;
    auto& slot = made[clips];
    if (!slot)
        slot = std::make_unique<Material>(clips);
    return *slot;
}

// What each stage finds ready: the stages before it, done outside the timing.
struct Prepared {
    XmlDocumentRef document;
    ArchiveExportContext context;
    UsedRangeAnalysis::UsedIntervals used;
    Task::PlanTable plans;
};

enum class Stage { load, analysis, plan, rewrite, save, wholeRoad };

Prepared prepare(const Material& m, Stage stage) {
    Prepared p;
    if (stage == Stage::load || stage == Stage::wholeRoad)
        return p;
    p.document = FCPXMLIO::load(m.document);
    p.context = m.context(p.document);
    if (stage == Stage::analysis || stage == Stage::save)
        return p;
    p.used = UsedRangeAnalysis(*p.document, p.context).collectUsedIntervals();
    if (stage == Stage::plan)
        return p;
    p.plans = TrimPlanner(p.context).buildTrimPlans(p.used, TrimPlanner(p.context).effectiveBuffer());
    return p;
}

// Every planned asset counts as cut, its file exactly as long as planned.
void rewrite(const Prepared& p) {
    TimeRewriter::CutFiles cutFiles;
    for (const auto& [id, plan] : p.plans)
        cutFiles[id] = id + QStringLiteral("_trimmed.mov");
    const TimeRewriter::DurationProbe planned = [&](const QString& url) {
        const Task::TrimPlan& plan = p.plans.at(url.chopped(QStringLiteral("_trimmed.mov").size()));
        Rational sum;
        for (const auto& [start, end] : plan.segments)
            sum = sum + (end - start);
        return sum;
    };
    bench::finish(TimeRewriter(p.context).updateTimeAttributes(p.plans, cutFiles, {}, planned));
}

void run(const Material& m, Stage stage, Prepared& p) {
    switch (stage) {
    case Stage::load:
        benchmark::DoNotOptimize(FCPXMLIO::load(m.document));
        break;
    case Stage::analysis:
        benchmark::DoNotOptimize(UsedRangeAnalysis(*p.document, p.context).collectUsedIntervals());
        break;
    case Stage::plan:
        benchmark::DoNotOptimize(
            TrimPlanner(p.context).buildTrimPlans(p.used, TrimPlanner(p.context).effectiveBuffer()));
        break;
    case Stage::rewrite:
        rewrite(p);
        break;
    case Stage::save:
        FCPXMLIO::save(*p.document, m.output);
        break;
    case Stage::wholeRoad: {
        Prepared road;
        road.document = FCPXMLIO::load(m.document);
        road.context = m.context(road.document);
        road.used = UsedRangeAnalysis(*road.document, road.context).collectUsedIntervals();
        road.plans =
            TrimPlanner(road.context).buildTrimPlans(road.used, TrimPlanner(road.context).effectiveBuffer());
        rewrite(road);
        // As the bundle writer points the assets at their files and checks what it wrote.
        for (pugi::xml_node asset : AssetMedia::resources(road.document->document_element()).children("asset"))
            AssetMedia::pointAt(asset, QStringLiteral("./Media/") +
                                           QFileInfo(*AssetMedia::originalSrc(asset)).fileName());
        FCPXMLIO::save(*road.document, m.output);
        benchmark::DoNotOptimize(ArchiveBundleWriteTask::checkWrittenMedia(m.bundle));
        break;
    }
    }
}

void measure(benchmark::State& state, Stage stage) {
    const int clips = int(state.range(0));
    const Material& m = material(clips);
    double ratio = 0;
    double peakPerMegabyte = 0;
    std::size_t cutAssets = 0;
    for (auto _ : state) {
        Prepared p = prepare(m, stage);
        cutAssets = p.plans.size();
        const double resident = Memory::settle();
        const auto begin = Stopwatch::now();
        run(m, stage, p);
        const double seconds = std::chrono::duration<double>(Stopwatch::now() - begin).count();
        state.SetIterationTime(seconds);
        ratio += seconds / m.baselineSeconds;
        peakPerMegabyte = std::max(peakPerMegabyte, (Memory::peak() - resident) / m.megabytes);
    }
    state.counters["x_pugixml_load_save"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB_per_doc_MB"] = peakPerMegabyte;
    state.counters["doc_MB"] = m.megabytes;
    if (stage == Stage::rewrite)
        state.counters["cut_assets"] = double(cutAssets);
    state.counters["us_per_clip"] =
        benchmark::Counter(ratio * m.baselineSeconds * 1e6 / clips, benchmark::Counter::kAvgIterations);
    state.SetComplexityN(clips);
}

void pugixmlLoadAndSave(benchmark::State& state) {
    const Material& m = material(int(state.range(0)));
    double peakPerMegabyte = 0;
    for (auto _ : state) {
        const double resident = Memory::settle();
        const auto begin = Stopwatch::now();
        m.pugiLoadAndSave();
        state.SetIterationTime(std::chrono::duration<double>(Stopwatch::now() - begin).count());
        peakPerMegabyte = std::max(peakPerMegabyte, (Memory::peak() - resident) / m.megabytes);
    }
    state.counters["peak_MB_per_doc_MB"] = peakPerMegabyte;
    state.counters["doc_MB"] = m.megabytes;
    state.SetComplexityN(state.range(0));
}

void load(benchmark::State& s) {
    measure(s, Stage::load);
}
void analysis(benchmark::State& s) {
    measure(s, Stage::analysis);
}
void plan(benchmark::State& s) {
    measure(s, Stage::plan);
}
void timeRewrite(benchmark::State& s) {
    measure(s, Stage::rewrite);
}
void save(benchmark::State& s) {
    measure(s, Stage::save);
}

// The whole road, side by side with pugixml loading and saving the same document.
std::map<int, bench::SideBySide> roads;

void archiveDocumentWork(benchmark::State& state) {
    const int clips = int(state.range(0));
    const Material& m = material(clips);
    roads[clips].run(
        state,
        [&] {
            Prepared p;
            run(m, Stage::wholeRoad, p);
        },
        [&] { m.pugiLoadAndSave(); });
    state.counters["doc_MB"] = m.megabytes;
}

std::string sizes(int clips) {
    char text[160];
    std::snprintf(text, sizeof text, "%d clips over %d assets, document %.1f MB", clips, kAssets,
                  material(clips).megabytes);
    return text;
}

} // namespace

#define ARCHIVE_BENCHMARK(name)                                                                              \
    BENCHMARK(name)                                                                                          \
        ->Arg(10000)                                                                                         \
        ->Arg(100000)                                                                                        \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Complexity(benchmark::oN)

ARCHIVE_BENCHMARK(pugixmlLoadAndSave);
ARCHIVE_BENCHMARK(load);
ARCHIVE_BENCHMARK(analysis);
ARCHIVE_BENCHMARK(plan);
ARCHIVE_BENCHMARK(timeRewrite);
ARCHIVE_BENCHMARK(save);

BENCHMARK(archiveDocumentWork)->Arg(10000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(archiveDocumentWork)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(archiveDocumentWork)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (roads.size() < 3)
        return 0; // a filtered run has no table

    bench::addFigure("archive document work (load, analysis, plan, rewrite, save, check) / pugixml load and save",
                     sizes(100000), bench::median(roads[100000].ratios), 3.0);
    const double t10 = bench::median(roads[10000].workSeconds);
    const double t100 = bench::median(roads[100000].workSeconds);
    const double t300 = bench::median(roads[300000].workSeconds);
    char growth[160];
    std::snprintf(growth, sizeof growth, "10,000 clips %.0f ms, 100,000 clips %.0f ms, 300,000 clips %.0f ms",
                  t10 * 1e3, t100 * 1e3, t300 * 1e3);
    bench::addFigure("growth 10,000 -> 100,000 clips / ten times", growth, t100 / (10 * t10), 1.2);
    bench::addFigure("growth 10,000 -> 300,000 clips / thirty times", growth, t300 / (30 * t10), 1.2);
    return bench::printFigures("Archive, document work") ? 0 : 1;
}
