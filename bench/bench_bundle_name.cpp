// The archive bundle's name from a long project name: the work must grow linearly
// with the name (a pasted text as a project name must not freeze the window).
#include "archive/ArchiveExportContext.h"

#include <benchmark/benchmark.h>

using namespace collatix;

namespace {

// Words separated by runs of blanks and underscores, the case repeated replacing made slow.
QString longName(qsizetype size) {
    QString name;
    name.reserve(size);
    while (name.size() < size)
        name += QStringLiteral("Teil  _ 1 :  ");
    return name;
}

void bundleName(benchmark::State& state) {
    ArchiveExportContext context;
    context.outputDirectory = QStringLiteral("/exports");
    context.projectName = longName(qsizetype(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(context.archiveBundleURL());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0) * 2);
}

} // namespace

BENCHMARK(bundleName)->RangeMultiplier(4)->Range(1 << 16, 1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
