// Time from the program's start to its first frame on screen. The program runs on
// the offscreen platform in a temporary home, so no stored setting or bookmark of
// the user takes part, and reports its first frame on standard output.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_StartToFirstFrame(benchmark::State& state) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("COLLATIX_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(COLLATIX_PROGRAM), {});
        bool seen = false;
        while (!seen && program.waitForReadyRead(10000))
            seen = program.readAllStandardOutput().contains("first-frame");
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        program.waitForFinished(10000);
        if (!seen) {
            state.SkipWithError("the program showed no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["limit_s"] = 1.0;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
