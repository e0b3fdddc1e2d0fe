#pragma once

// What the benchmarks share: resident memory, a silenced standard output, side-by-side
// timing of a piece of work against its floor, and the closing table of figures with
// their goals.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#endif

namespace bench {

using Stopwatch = std::chrono::steady_clock;

inline double seconds(const std::function<void()>& work) {
    const auto begin = Stopwatch::now();
    work();
    return std::chrono::duration<double>(Stopwatch::now() - begin).count();
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Resident memory of this process, from the kernel's own counters (Linux only; elsewhere
// the memory figures read 0).
struct Memory {
    static double field(const char* name) {
        std::ifstream status("/proc/self/status");
        std::string line;
        const std::string key = std::string(name) + ":";
        while (std::getline(status, line))
            if (line.rfind(key, 0) == 0)
                return std::stod(line.substr(key.size())) / 1024.0; // kB -> MB
        return 0;
    }
    // Forgets the peak so far: the next peak is that of what runs from now on.
    static double settle() {
#if defined(__linux__)
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
#endif
        return field("VmRSS");
    }
    static double peak() {
        return field("VmHWM");
    }

    // The peak above what was resident before, in MB.
    static double peakOf(const std::function<void()>& work) {
        const double resident = settle();
        work();
        return peak() - resident;
    }
};

// Standard output goes to the null device while it lives: the engine's diagnostics are
// written (and cost what they cost), but do not bury the benchmark's table.
class SilentStdout {
public:
    SilentStdout() {
        std::fflush(stdout);
        std::cout.flush();
        m_saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~SilentStdout() {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    SilentStdout(const SilentStdout&) = delete;
    SilentStdout& operator=(const SilentStdout&) = delete;

private:
    int m_saved = -1;
};

// One figure of the closing table: a ratio and its goal (the ratio must not exceed it).
struct Figure {
    std::string work;
    std::string sizes;
    double ratio = 0;
    double goal = 0;
};

inline std::vector<Figure>& figures() {
    static std::vector<Figure> all;
    return all;
}

inline void addFigure(std::string work, std::string sizes, double ratio, double goal) {
    figures().push_back({std::move(work), std::move(sizes), ratio, goal});
}

// Prints every figure with its goal; returns false when one misses it.
inline bool printFigures(const char* title) {
    bool met = true;
    std::printf("\n%s\n", title);
    for (const Figure& f : figures()) {
        const bool ok = f.ratio > 0 && f.ratio <= f.goal;
        met = met && ok;
        std::printf("  %-72s %6.2fx  (goal <= %.1fx) %s\n    %s\n", f.work.c_str(), f.ratio, f.goal,
                    ok ? "met" : "MISSED", f.sizes.c_str());
    }
    std::fflush(stdout);
    return met;
}

// Runs the work and its floor one after the other in every iteration, alternating which
// goes first, and keeps the ratio of each pair. The benchmark's time is the work's.
struct SideBySide {
    std::vector<double> ratios;
    std::vector<double> workSeconds;
    std::vector<double> floorSeconds;

    void run(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& floor) {
        bool workFirst = true;
        for (auto _ : state) {
            double w = 0;
            double f = 0;
            if (workFirst) {
                w = seconds(work);
                f = seconds(floor);
            } else {
                f = seconds(floor);
                w = seconds(work);
            }
            workFirst = !workFirst;
            state.SetIterationTime(w);
            ratios.push_back(w / f);
            workSeconds.push_back(w);
            floorSeconds.push_back(f);
        }
        state.counters["ratio"] = median(ratios);
        state.counters["floor_ms"] = median(floorSeconds) * 1e3;
    }
};

} // namespace bench
