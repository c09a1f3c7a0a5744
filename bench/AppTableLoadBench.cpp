// Loading the QK table set (165 tables, every row filled by the table
// writer) from loose files through the resource manager, as one poll of the
// set does: BM_AppTableLoadQK. BM_AppTableReadBaseline reads the same files'
// bytes. The set is to load within one frame at 30 frames a second
// (33 ms); BM_AppTableLoadQK reports its time per load as "ms" and its
// "ratio" to the raw read, measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchHeaps.h"
#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "game/table/sAppTable.h"
#include "platform/fs/FileOps.h"
#include "tools/table_writer/TableWriter.h"

namespace {

struct TableBench {
    sResource* mpManager = nullptr;
    std::vector<std::string> mFiles;
};

// A scratch start folder with the whole QK set, and a manager over it.
TableBench& bench() {
    static TableBench state = [] {
        kxBenchSetUpHeaps();
        TableBench made;
        char pattern[] = "/tmp/kx-bench-tables-XXXXXX";
        if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
        const std::string folder = std::string(pattern) + "/nativeDX11x64/table";
        std::string error;
        const auto full = [](const std::string& table) { return nTableWriter::fullRows(table, 1); };
        if (!nTableWriter::writeSet(nQK::sAppTable::DTI, folder, full, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            abort();
        }
        for (const std::string& table : nTableWriter::tableClassesOf(nQK::sAppTable::DTI)) {
            made.mFiles.push_back(folder + "/" + table.substr(table.find("::") + 2) + ".prp");
        }
        std::string engine;
        nFs::getCurrentDirectory(engine);
        kxSetCurrentDirectory(engine.c_str());
        made.mpManager = kxNew<sResource>();
        return made;
    }();
    return state;
}

// Every file's bytes, read whole; the byte count.
u64 readAll(const std::vector<std::string>& files, std::vector<char>& buffer) {
    u64 total = 0;
    for (const std::string& name : files) {
        FILE* file = std::fopen(name.c_str(), "rb");
        if (file == nullptr) continue;
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        buffer.resize(static_cast<size_t>(size));
        total += std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
    }
    return total;
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_AppTableReadBaseline(benchmark::State& run) {
    TableBench& state = bench();
    std::vector<char> buffer;
    for (auto _ : run) benchmark::DoNotOptimize(readAll(state.mFiles, buffer));
}

void BM_AppTableLoadQK(benchmark::State& run) {
    TableBench& state = bench();
    std::vector<char> buffer;
    double rawSeconds = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readAll(state.mFiles, buffer));
        const double took = secondsOf(std::chrono::steady_clock::now() - start);
        if (took < rawSeconds) rawSeconds = took;
    }
    double loadSeconds = 0;
    for (auto _ : run) {
        nQK::sAppTable* set = kxNew<nQK::sAppTable>();
        const auto start = std::chrono::steady_clock::now();
        set->loadTables();
        loadSeconds += secondsOf(std::chrono::steady_clock::now() - start);
        const bool loaded = set->mPAIR_3D_POINT_OUT != nullptr && set->mID_CHARACTER != nullptr;
        kxDelete(set);
        if (!loaded) {
            run.SkipWithError("the set did not load");
            break;
        }
    }
    const double perLoad = loadSeconds / static_cast<double>(run.iterations());
    run.counters["ms"] = perLoad * 1e3;
    run.counters["ratio"] = perLoad / rawSeconds;
}

}  // namespace

BENCHMARK(BM_AppTableReadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppTableLoadQK)->Unit(benchmark::kMillisecond);
