/*
 * Times RoleCensus::countVideoRoles over a document built in memory, with 512 to 262,144 elements
 * under one spine, and has the library fit the measured times to a linear curve.
 */
#include "export/RoleCensus.h"

#include <benchmark/benchmark.h>

using namespace collatix;

// One pass over the document: the census grows linearly with its elements.
static void roleCensus(benchmark::State& state) {
    pugi::xml_document document;
    pugi::xml_node spine = document.append_child("fcpxml").append_child("spine");
    const char* roles[] = {"Interview.Interview-1", "B-Roll.B-Roll-2", "Titles"};
    for (int64_t i = 0; i < state.range(0); ++i) {
        // i % 4 is zero for elements 0, 4, 8 and so on, which become titles. As 4 and 3 share no
        // factor, both element kinds meet all three roles.
        pugi::xml_node clip = spine.append_child(i % 4 ? "asset-clip" : "title");
        clip.append_attribute("role").set_value(roles[i % 3]);
        clip.append_child("marker");
    }
    for (auto _ : state) {
        RoleCensus::RoleCounts counts;
        RoleCensus::countVideoRoles(document.document_element(), counts);
        benchmark::DoNotOptimize(counts);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(roleCensus)->RangeMultiplier(8)->Range(512, 262144)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
