// The colour grading of a synthetic timeline as the application runs it (load, role
// census, title texts, effect injection for two roles, renaming and atomic save), side
// by side with pugixml alone loading and saving the same document, at 10,000, 100,000
// and 300,000 clips. Closes with the table of ratios, the peak memory against the
// document's size and the growth check.
//
// Run: build/bench/bench_colorGrading

#include "BenchSupport.h"
#include "BenchTasks.h"

#include "export/FCPXMLWriteTask.h"
#include "export/RoleCensus.h"
#include "export/RoleEffectExportTask.h"
#include "export/TitleTextReader.h"
#include "model/FCPXMLIO.h"
#include "model/LogEntry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace collatix;

namespace {

// Clip i refers to asset i % kAssets, so clip 500 uses the first asset again.
constexpr int kAssets = 500;

// Clips over 500 assets, laid out as the real exports among the test fixtures are: times
// on a 30000 time base, a colour-conform adjustment in every clip, a marker in every
// third, four blanks of indentation a level. Two in three carry an Interview role, the
// others play in the default video role; every tenth has a connected title, every
// twentieth is a clip with a video inside. A NOTRIX1 title opens the timeline.
QByteArray syntheticTimeline(int clips) {
    QByteArray xml;
    // A rough guess of the bytes each clip takes, to spare repeated growth and copying; the array
    // still grows if the text turns out longer.
    xml.reserve(qsizetype(clips) * 420);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n\n<fcpxml version=\"1.11\">\n"
           "    <resources>\n"
           "        <format id=\"r1\" name=\"FFVideoFormat1080p2997\" frameDuration=\"1001/30000s\" "
           "width=\"1920\" height=\"1080\" colorSpace=\"1-1-1 (Rec. 709)\"/>\n"
           "        <effect id=\"r2\" name=\"NOTRIX1\" uid=\".../Titles.localized/NOTRIX1.moti\"/>\n";
    // Ids start at r10, clear of the format r1 and the effect r2; the clips below add the same 10
    // to find their asset. The uid is a hexadecimal count, so asset 10 gets 5A3F000A.
    for (int a = 0; a < kAssets; ++a)
        xml += "        <asset id=\"r" + QByteArray::number(a + 10) + "\" name=\"A001_C" +
               QByteArray::number(a) + "\" uid=\"" + QByteArray::number(0x5A3F0000 + a, 16).toUpper() +
               "\" start=\"0s\" duration=\"108108000/30000s\" hasVideo=\"1\" format=\"r1\" hasAudio=\"1\" "
               "audioSources=\"1\" audioChannels=\"2\" audioRate=\"48000\">\n            <media-rep "
               "kind=\"original-media\" src=\"file:///Volumes/Media/A001_C" +
               QByteArray::number(a) + ".mov\"/>\n        </asset>\n";
    xml +=
        "    </resources>\n    <library>\n        <event name=\"E\">\n            <project "
        "name=\"Synthetic\">\n                <sequence format=\"r1\" duration=\"0s\" tcStart=\"0s\" "
        "tcFormat=\"NDF\" audioLayout=\"stereo\" audioRate=\"48k\">\n                    <spine>\n"
        "                        <title ref=\"r2\" offset=\"0s\" name=\"NOTRIX1\" "
        "duration=\"150150/30000s\">\n"
        "                            <text>\n                                <text-style ref=\"ts1\">Eine "
        "Überschrift</text-style>\n                            </text>\n                        </title>\n";
    // Built once, since the same text goes into both kinds of clip below.
    const QByteArray conform =
        "                            <adjust-colorConform enabled=\"1\" autoOrManual=\"manual\" "
        "conformType=\"conformNone\" peakNitsOfPQSource=\"1000\" "
        "peakNitsOfSDRToPQSource=\"203\"/>\n";
    for (int i = 0; i < clips; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray ref = "r" + QByteArray::number(i % kAssets + 10);
        // Every clip lasts 150150/30000 s, that is 5.005 s. The i + 1 leaves the first slot to the
        // opening title, so clip 0 begins where that title ends. The product needs 64 bits:
        // 300,000 * 150150 is about 45 billion.
        const QByteArray offset = QByteArray::number(qint64(i + 1) * 150150) + "/30000s";
        // The start wraps after 3000 clips to stay inside the asset: the largest is 3009 * 30030 =
        // 90,360,270, and with the clip's 150150 added it is still below the asset's 108,108,000.
        const QByteArray start = QByteArray::number(qint64(i % 3000 + 10) * 30030) + "/30000s";
        // Clips 19, 39, 59 and so on take this nested form and skip the rest of the loop, so they
        // get no role, marker or title. No connected title is lost by that, as those belong to
        // multiples of ten.
        if (i % 20 == 19) {
            xml += "                        <clip name=\"A001_C" + n + "\" offset=\"" + offset +
                   "\" duration=\"150150/30000s\" tcFormat=\"NDF\">\n" + conform +
                   "                            <video ref=\"" + ref + "\" offset=\"" + start +
                   "\" duration=\"150150/30000s\"/>\n                        </clip>\n";
            continue;
        }
        xml += "                        <asset-clip ref=\"" + ref + "\" offset=\"" + offset +
               "\" name=\"A001_C" + n + "\" start=\"" + start +
               "\" duration=\"150150/30000s\" tcFormat=\"NDF\" audioRole=\"dialogue\"";
        // Clip 30, for example, gets no videoRole here, but a marker and a connected title below;
        // clip 31 gets only the role.
        if (i % 3 != 0)
            xml += " videoRole=\"Interview.Interview-1\"";
        xml += ">\n" + conform;
        if (i % 3 == 0)
            xml += "                            <marker start=\"" + start +
                   "\" duration=\"1001/30000s\" value=\"Marker " + n + "\"/>\n";
        if (i % 10 == 0)
            xml += "                            <title ref=\"r2\" lane=\"1\" offset=\"" + start +
                   "\" name=\"Bauchbinde\" duration=\"60060/30000s\" role=\"Titles.Titles-1\"/>\n";
        xml += "                        </asset-clip>\n";
    }
    xml += "                    </spine>\n                </sequence>\n            </project>\n        "
           "</event>\n    </library>\n</fcpxml>\n";
    return xml;
}

// The synthetic document of one size on disk, with the two pieces of work compared on it. Its
// files live in a temporary folder that goes when the object is destroyed, so the paths are good
// only as long as the object is.
struct Material {
    QTemporaryDir folder;
    QString document;
    QString pugiOutput;
    double megabytes = 0;

    // Writes the document once, outside any timing. A short write ends the program, so no figure
    // can come from a truncated document. The file is closed when the constructor returns, before
    // the first load reads it.
    explicit Material(int clips) {
        document = folder.filePath(QStringLiteral("Synthetic.fcpxml"));
        pugiOutput = folder.filePath(QStringLiteral("pugixml.fcpxml"));
        QDir().mkpath(folder.filePath(QStringLiteral("out")));
        const QByteArray xml = syntheticTimeline(clips);
        QFile file(document);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            std::abort();
        megabytes = double(xml.size()) / (1024.0 * 1024.0);
    }

    // The floor of the comparison. It parses with the options the application's loader offers and
    // writes to a file of its own, apart from the folder that the colour grading gets.
    void pugiLoadAndSave() const {
        pugi::xml_document xml;
        xml.load_file(QFile::encodeName(document).constData(), FCPXMLIO::kParseOptions);
        xml.save_file(QFile::encodeName(pugiOutput).constData(), "    ", pugi::format_indent);
    }

    // The colour-grading run of the application: the census when the file is chosen,
    // then the run's tasks on a fresh load. Log lines are made as the view model makes
    // them.
    void colorGrading() const {
        // The logger holds a reference to this list, so the list must outlive both tasks;
        // bench::finish sees each of them to its end before this function returns.
        std::vector<LogEntry> log;
        const Logger logger = [&log](LogEntryType type, const QString& message) {
            log.push_back(LogEntry::make(type, message));
        };
        // This one load serves the census, the title reader and both tasks, and each call starts
        // again from the file, so no run sees what an earlier one did to the document in memory.
        const XmlDocumentRef xml = FCPXMLIO::load(document);
        RoleCensus::RoleCounts counts;
        RoleCensus::countVideoRoles(xml->document_element(), counts);
        const auto [notrix1, notrix2] = TitleTextReader::extractNotrixTitleTexts(*xml);

        ExportContext context;
        context.sourceURL = document;
        context.outputDirectory = folder.filePath(QStringLiteral("out"));
        context.originalFileName = QStringLiteral("Synthetic.fcpxml");
        context.xmlDocument = xml;
        context.notrix1Text = notrix1;
        context.notrix2Text = notrix2;
        context.logger = logger;
        // The two effects cover both source types used here: the plug-in has no file, hence
        // nullopt, while the motion template carries the URL of its file.
        EffectReference look{QStringLiteral("Look"), QStringLiteral("FFLook"), std::nullopt,
                             EffectReference::SourceType::fxPlug};
        EffectReference warm{QStringLiteral("Warm"), QStringLiteral(".../Effects.localized/Warm.moef"),
                             QStringLiteral("file:///Users/u/Movies/Motion%20Templates/Warm.moef"),
                             EffectReference::SourceType::motionTemplate};
        context.roleEffectMappings = {{QStringLiteral("Interview"), look}, {QStringLiteral("video"), warm}};
        // A clock that stands still, so nothing the write task takes from it can differ between
        // iterations.
        const Clock clock = [] { return QDateTime(QDate(2025, 3, 14), QTime(9, 30)); };
        // The order matters: both tasks get the same context, and the effects task has ended
        // before the write task starts.
        bench::finish(RoleEffectExportTask(QStringLiteral("Rollen-Effekte"), true).run(context));
        bench::finish(FCPXMLWriteTask(QStringLiteral("FCPXML schreiben"), true, clock).run(context));
    }
};

// Builds the material of a size at the first call and hands out the same one afterwards, so the
// benchmark, the peak measurement and the table speak of the same document. The map holds
// pointers, and references stay valid when further sizes are added.
Material& material(int clips) {
    static std::map<int, std::unique_ptr<Material>> made;
    auto& slot = made[clips];
    if (!slot)
        slot = std::make_unique<Material>(clips);
    return *slot;
}

// Measurements by clip count, kept outside the benchmark function because main needs them once all
// benchmarks are over. An entry appears when a size runs, which is how main tells a full run from
// a filtered one.
std::map<int, bench::SideBySide> measured;

// Fetches the material before the timed loop, so building it is not measured. Output is silenced
// for the work and the floor alike and comes back on return, before the library prints the row.
void colorGrading(benchmark::State& state) {
    const int clips = int(state.range(0));
    const Material& m = material(clips);
    bench::SilentStdout silent; // the injector's per-clip diagnostics
    // The first callable is the work and the second the floor; swapping them would turn every
    // ratio upside down and report pugixml's time as the benchmark's.
    measured[clips].run(
        state, [&] { m.colorGrading(); }, [&] { m.pugiLoadAndSave(); });
    state.counters["doc_MB"] = m.megabytes;
    state.SetComplexityN(clips);
}

// Larger documents get fewer iterations to bound the running time. The counts are odd, so each
// median is a ratio that was really measured, not the mean of two. Manual time makes the library
// report the work alone, without the floor run beside it.
BENCHMARK(colorGrading)->Arg(10000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(colorGrading)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(colorGrading)->Arg(300000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string sizes(int clips) {
    char text[160];
    std::snprintf(text, sizeof text, "%d clips, document %.1f MB", clips, material(clips).megabytes);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // This check must come before the lookups below: operator[] would add an empty entry for a
    // size that did not run, and its median would be 0.
    if (measured.size() < 3)
        return 0; // a filtered run has no table

    const Material& m = material(100000);
    bench::addFigure("colour grading (load, census, inject, save) / pugixml load and save", sizes(100000),
                     bench::median(measured[100000].ratios), 2.0);
    // The peaks come from one extra run of each, apart from the timed ones. Each is counted above
    // what was resident just before, so memory held by the materials does not enter. The block
    // ends the silence before the table is printed.
    double peak = 0;
    double pugiPeak = 0;
    {
        bench::SilentStdout silent;
        peak = bench::Memory::peakOf([&] { m.colorGrading(); });
        pugiPeak = bench::Memory::peakOf([&] { m.pugiLoadAndSave(); });
    }
    char pugi[120];
    std::snprintf(pugi, sizeof pugi, "%s; peak %.1f MB (pugixml alone %.1f MB, %.2fx)", sizes(100000).c_str(),
                  peak, pugiPeak, pugiPeak / m.megabytes);
    // The ratio is MB of peak per MB of document: a peak of 360 MB for a document of 120 MB gives
    // 3.0 and meets the goal. pugixml's own ratio stands in the text only and is not judged.
    bench::addFigure("colour grading's peak memory / document size", pugi, peak / m.megabytes, 4.0);

    const double t10 = bench::median(measured[10000].workSeconds);
    const double t100 = bench::median(measured[100000].workSeconds);
    const double t300 = bench::median(measured[300000].workSeconds);
    char growth[160];
    std::snprintf(growth, sizeof growth, "10,000 clips %.0f ms, 100,000 clips %.0f ms, 300,000 clips %.0f ms",
                  t10 * 1e3, t100 * 1e3, t300 * 1e3);
    // Linear growth gives 1.0. With 50 ms at 10,000 clips, 550 ms at 100,000 gives 550 / 500 = 1.1
    // and meets the goal, while 650 ms gives 1.3 and misses it.
    bench::addFigure("growth 10,000 -> 100,000 clips / ten times", growth, t100 / (10 * t10), 1.2);
    bench::addFigure("growth 10,000 -> 300,000 clips / thirty times", growth, t300 / (30 * t10), 1.2);
    // The exit code carries the verdict, so a script can tell a missed goal without reading the
    // table.
    return bench::printFigures("Colour grading") ? 0 : 1;
}
