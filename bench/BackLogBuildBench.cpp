// The back log's opening: buildLog of 50 lines spread over five generated
// script files lying as loose files (BM_BackLogBuild): each of its passes
// loads one file through the resource manager, from disk, and lays out that
// file's lines in the sample layout. The baseline loads the same five files
// alone, by the same path, and releases them (BM_BackLogFileLoad).
// BM_BackLogBuild times one load pass and one build with the same clock in
// each iteration (the closing's clearing of the texts between two builds
// is left out) and reports the build's milliseconds and its "ratio" to
// the load (within 3 is wanted, and under 16 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "BenchHeaps.h"
#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "platform/fs/FileOps.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ScriptSample.h"
#include "tools/gui_layout/GuiLayoutFixture.h"
#include "tools/gui_text/GuiTextFixture.h"

namespace {

constexpr s32 kBenchFiles = 5;
constexpr s32 kBenchLines = 50;

std::string benchScriptPath(s32 file) { return "msg\\backlog_bench_" + std::to_string(file); }

// Scripts 1-5 are the generated files.
class sBackLogBenchScenario : public nQK::sScenario {
    KX_DECLARE_CLASS(sBackLogBenchScenario)

public:
    const char* getScriptNameText(s32 file) const override {
        static std::string names[kBenchFiles + 1];
        if (file < 1 || file > kBenchFiles) return "";
        names[file] = benchScriptPath(file);
        return names[file].c_str();
    }
    s32 getScriptNo() const override { return 1; }
};

}  // namespace

KX_DEFINE_CLASS(sBackLogBenchScenario, nQK::sScenario, 0);

namespace {

struct BackLogBench {
    std::string mStartFolder;
    std::vector<uint8_t> mLayout;
    std::vector<uint8_t> mFont;
    uBackLogGUI* mpLog = nullptr;
    sAppUnit* mpUnits = nullptr;
};

// A script file of 40 messages, each a line of dialogue with a tag or two.
std::vector<uint8_t> benchScript(s32 file) {
    nGuiTextFixture::MessageSet set;
    set.name = "backlog_bench_" + std::to_string(file);
    for (u32 n = 0; n < 40; ++n)
        set.messages.push_back("Line " + std::to_string(n) + " of file " + std::to_string(file) +
                               ": the defence looks at the evidence once more, <S688> then speaks.");
    return nGuiTextFixture::writeGmd(set);
}

// The layout, held by the manager as a loaded entry.
void enterLayout(sResource& manager, const char* path, std::vector<uint8_t>& bytes) {
    auto* entry = static_cast<rGUI*>(manager.createEntry(&rGUI::DTI, path, 0, 0));
    if (entry == nullptr || !entry->loadImage(bytes.data(), u32(bytes.size()))) abort();
    entry->addState(cResource::STATE_LOADED);
}

// The five scripts as loose files of a scratch start folder, which the
// engine's file layer then reads from.
void writeBenchScripts(BackLogBench& made) {
    char pattern[] = "/tmp/kx-bench-backlog-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
    const std::string folder = std::string(pattern) + "/nativeDX11x64/msg";
    std::error_code madeError;
    std::filesystem::create_directories(folder, madeError);
    if (madeError) abort();
    for (s32 file = 1; file <= kBenchFiles; ++file) {
        const std::vector<uint8_t> bytes = benchScript(file);
        const std::string name = folder + "/backlog_bench_" + std::to_string(file) + ".gmd";
        FILE* out = std::fopen(name.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) abort();
        std::fclose(out);
    }
    nFs::getCurrentDirectory(made.mStartFolder);
    kxSetCurrentDirectory(made.mStartFolder.c_str());
}

BackLogBench& bench() {
    static BackLogBench state = [] {
        kxBenchSetUpHeaps();
        BackLogBench made;
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        auto* gui = ::new (block) sAppGUI(sGUI::Settings{32768, 4096, 4096, 0});
        // The manager takes its roots from the current folder.
        writeBenchScripts(made);
        auto* resources = kxNew<sResource>();
        made.mpUnits = kxNew<sAppUnit>();
        kxNew<sLauncher>()->changeEpisodeSet(sLauncher::EPISODE_QK);
        kxNew<sAppFlag>();
        kxNew<sBackLogBenchScenario>()->setRunning();
        made.mFont = nSampleData::scriptSampleFont();
        rGUIFont* font = kxNew<rGUIFont>();
        KxMemoryStream stream;
        stream.attach(made.mFont.data(), u32(made.mFont.size()), KxMemoryStream::READABLE);
        if (!font->load(stream)) abort();
        // The game hands its fonts to the GUI system's slots.
        gui->setFontSlot(font, 0);
        KxPropertyList properties;
        gui->buildPropertyList(properties);
        if (KxProperty* useSystemFont = properties.findByName("UseSystemFont")) useSystemFont->setU8(1);
        made.mLayout = nGuiLayoutFixture::build(nSampleData::backLogLayout()).bytes;
        enterLayout(*resources, nSampleData::kBackLogLayout, made.mLayout);
        gui->open(2);
        made.mpUnits->update();
        made.mpLog = static_cast<uBackLogGUI*>(gui->peekGUI(2));
        if (made.mpLog == nullptr) abort();
        // Lines alternate over the five files, so every pass loads one.
        for (s32 i = 0; i < kBenchLines; ++i) made.mpLog->addLineQK(1 + i % kBenchFiles, i % 40, 0, 3 + i % 7, 0, 0, 0, 0);
        return made;
    }();
    return state;
}

// Loads the five files from disk through the resource manager, as the
// build's passes do, and releases them, so the next load reads them again.
u32 loadFiles(BackLogBench& state) {
    kxSetCurrentDirectory(state.mStartFolder.c_str());
    u32 messages = 0;
    for (s32 file = 1; file <= kBenchFiles; ++file) {
        rGUIMessage* loaded = nAppMessageFile::load(benchScriptPath(file).c_str());
        if (loaded == nullptr) abort();
        messages += loaded->getMessageCount();
        nAppMessageFile::release(loaded);
    }
    return messages;
}

void buildLog(BackLogBench& state) {
    kxSetCurrentDirectory(state.mStartFolder.c_str());
    state.mpLog->buildLog();
}

// What the log's closing does before the next opening, outside the clock.
void clearLog(BackLogBench& state) {
    state.mpLog->clearLineTexts();
    const_cast<cTutorialButtonIconList&>(state.mpLog->getIconList()).clear();
}

double secondsOf(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

void BM_BackLogFileLoad(benchmark::State& run) {
    BackLogBench& state = bench();
    for (auto _ : run) benchmark::DoNotOptimize(loadFiles(state));
}

void BM_BackLogBuild(benchmark::State& run) {
    BackLogBench& state = bench();
    double load = 0;
    double build = 0;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loadFiles(state));
        const auto middle = std::chrono::steady_clock::now();
        buildLog(state);
        const auto end = std::chrono::steady_clock::now();
        load += secondsOf(middle - start);
        build += secondsOf(end - middle);
        run.PauseTiming();
        clearLog(state);
        run.ResumeTiming();
    }
    if (load <= 0 || run.iterations() == 0) return;
    run.counters["build_ms"] = build * 1e3 / double(run.iterations());
    run.counters["ratio"] = build / load;
}

}  // namespace

BENCHMARK(BM_BackLogFileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackLogBuild)->Unit(benchmark::kMicrosecond);
