// The benchmark system: a run of the viewer area measured at the nominal and
// at half the rate, the frame settings it saves and restores, and the
// command loop of a script-driven automation client with its report.
#include "app/unit/sBenchmark.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "app/area/sArea.h"
#include "game/program/aViewer.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "app/support/FakeMachine.h"
#include "app/support/FileText.h"
#include "app/support/TestedMain.h"
#include "core/io/KxRegistry.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "platform/ScratchDir.h"
#include "platform/os/CommandLine.h"

namespace {

template <class T>
struct SystemDeleter {
    void operator()(T* system) const { kxDelete(system); }
};
template <class T>
using SystemPtr = std::unique_ptr<T, SystemDeleter<T>>;

// A main system at 30 frames a second with an area system, and a scratch
// folder for scripts; the benchmark system is made by each test, after it has set the
// command line.
class sBenchmarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have left the process in a folder that is gone.
        if (getcwd(mPrevious, sizeof mPrevious) == nullptr) mPrevious[0] = '\0';
        ASSERT_EQ(chdir(mDir.path().c_str()), 0);
        setCommandLine({});
        mpMain->mFps = 30.0f;
        mpMain->mMaxFps = 30.0f;
        mpMain->setFrameWait(true);
    }
    void TearDown() override {
        mpBenchmark.reset();
        setCommandLine({});
        if (mPrevious[0] != '\0') {
            EXPECT_EQ(chdir(mPrevious), 0);
        }
    }
    static void setCommandLine(std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "kx");
        nOs::setCommandLine(int(arguments.size()), arguments.data());
    }
    sBenchmark& make() {
        mpBenchmark.reset(kxNew<sBenchmark>());
        return *mpBenchmark;
    }
    // One frame of the two systems, with the given delta.
    void frame(f32 delta = 1.0f) {
        mpMain->mDeltaTime = delta;
        mpAreas->update();
        mpBenchmark->update();
    }
    // Frames until the state is reached; the number of frames, or -1.
    s32 framesUntil(u32 state, f32 delta = 1.0f) {
        for (s32 frames = 1; frames <= 1000; ++frames) {
            frame(delta);
            if (mpBenchmark->getState() == state) return frames;
        }
        return -1;
    }

    ScratchDir mDir;
    char mPrevious[4096] = {};
    FakeMachine mMachine;
    TestedMainPtr mpMain = makeTestedMain();
    SystemPtr<sArea> mpAreas{kxNew<sArea>()};
    SystemPtr<sBenchmark> mpBenchmark;
};

TEST_F(sBenchmarkTest, AViewerRunAveragesTheNominalRateAndHalfOfItAtDoubleDelta) {
    sBenchmark& benchmark = make();
    EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_IDLE);
    ASSERT_EQ(benchmark.addBenchmark(&aViewer::DTI, 100, nullptr), 0);
    EXPECT_STREQ(benchmark.getBenchmark(0).mName, mpAreas->findOrAddAreaInfo(&aViewer::DTI)->mName);
    for (const auto& [delta, frames, fps] : {std::tuple{1.0f, 100, 30.0f}, std::tuple{2.0f, 50, 15.0f}}) {
        benchmark.selectBenchmark(0);
        ASSERT_GT(framesUntil(sBenchmark::STATE_WARM_UP, delta), 0);
        EXPECT_FALSE(mpMain->getFrameWait());
        EXPECT_FLOAT_EQ(mpMain->mMaxFps, sBenchmark::UNLIMITED_FPS);
        EXPECT_EQ(framesUntil(sBenchmark::STATE_MEASURE, delta), 21) << "a warm-up of 21 paused frames";
        EXPECT_FALSE(mpMain->mPause);
        EXPECT_EQ(framesUntil(sBenchmark::STATE_RESULT, delta), frames);
        frame(delta);
        EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_IDLE);
        EXPECT_FLOAT_EQ(benchmark.getBenchmark(0).mAvgFPS, fps);
        EXPECT_TRUE(mpMain->getFrameWait()) << "the frame settings are restored";
        EXPECT_FLOAT_EQ(mpMain->mMaxFps, 30.0f);
    }
    EXPECT_FLOAT_EQ(benchmark.getBenchmark(0).mPrevAvgFPS, 30.0f);
    KxPropertyList list;
    benchmark.buildPropertyList(list);
    const KxProperty* entries = list.findByName("BenchmarkInfo");
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->getArrayCount(), 1u);
    EXPECT_EQ(entries->getObject(), &benchmark.getBenchmark(0));
    EXPECT_TRUE(benchmark.canClose());
}

TEST_F(sBenchmarkTest, TheTableHoldsAtMost256AndAClassThatIsNoAreaFailsItsJump) {
    sBenchmark& benchmark = make();
    EXPECT_EQ(benchmark.addBenchmark(&sArea::DTI, 5, "Not an area"), 0);
    for (u32 i = 1; i < sBenchmark::BENCHMARK_MAX; ++i) benchmark.addBenchmark(&aViewer::DTI, 1, "more");
    EXPECT_EQ(benchmark.addBenchmark(&aViewer::DTI, 1, "one too many"), -1);
    EXPECT_STREQ(benchmark.getBenchmark(0).mName, "Not an area");
    benchmark.selectBenchmark(0);
    frame();
    EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_IDLE);
    EXPECT_EQ(mpAreas->getRequestArea(), nullptr);
}

TEST_F(sBenchmarkTest, AScriptListsRunsAndEndsAndIsKeptOpenWhileIdle) {
    const std::string script = mDir.host("bench.txt");
    std::ofstream(script) << "# a viewer run\nlist-benchmarks\nrun aViewer\nrun\n\nexit\n";
    setCommandLine({"--headless", "-openautomate", script.c_str()});
    sBenchmark& benchmark = make();
    ASSERT_TRUE(benchmark.isAutomated());
    EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_COMMANDS);
    benchmark.addBenchmark(&aViewer::DTI, 3, "Viewer");
    benchmark.addBenchmark(&aViewer::DTI, 3, "aViewer");
    frame();
    EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_JUMP);
    EXPECT_EQ(benchmark.mBenchmarkIndex, 1u);
    EXPECT_FALSE(benchmark.mBenchmarkAll);
    ASSERT_GT(framesUntil(sBenchmark::STATE_IDLE), 0) << "the run, then the command to run freely";
    EXPECT_FALSE(benchmark.canClose());
    EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_COMMANDS);
    frame();
    EXPECT_FALSE(benchmark.isAutomated());
    EXPECT_TRUE(mpMain->isClosing());
    const std::string report = fileText(script + ".report");
    EXPECT_EQ(report.substr(0, report.find("frame")), "benchmark Viewer\nbenchmark aViewer\nstart\n");
    EXPECT_NE(report.find("frame 2.000000\nresult AvgFPS 3 30.00000"), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 9), "end\nexit\n");
}

// The option commands over the application's items of the graphics,
// display and processor sections.
TEST_F(sBenchmarkTest, OptionCommandsDeclareReportAndSetTheApplicationsItems) {
    KxRegistry registry;
    std::optional<sApp> app;
    app.emplace();
    app->setRegistry(&registry);
    struct Settings {
        s32 mLevel = 2;
        s32 mMode = 1;
        bool mFast = true;
        f32 mScale = 0.5f;
    } settings;
    static const sApp::ValueName kModes[] = {{"Low", 0}, {"High", 1}, {nullptr, 0}};
    app->addIntItem(sApp::Item::GROUP_GRAPHICS, KxProperty::field(&settings, "Level", KX_PROP_TYPE_S32, &settings.mLevel),
                    0, 9, nullptr);
    app->addEnumItem(sApp::Item::GROUP_DISPLAY, KxProperty::field(&settings, "Mode", KX_PROP_TYPE_S32, &settings.mMode),
                     kModes, nullptr, nullptr);
    app->addBoolItem(sApp::Item::GROUP_GRAPHICS, KxProperty::field(&settings, "Fast", KX_PROP_TYPE_BOOL, &settings.mFast),
                     nullptr);
    app->addFloatItem(sApp::Item::GROUP_CPU, KxProperty::field(&settings, "Scale", KX_PROP_TYPE_F32, &settings.mScale),
                      0.0f, 1.0f, nullptr);

    const std::string script = mDir.host("options.txt");
    std::ofstream(script) << "list-options\nget-options\nset Level=7\nset Mode=Low\nset Fast=off\nset Scale=2\n"
                             "set Mode=Medium\nrun\n";
    setCommandLine({"-openautomate", ("\"" + script + "\"").c_str()});
    sBenchmark& benchmark = make();
    frame();
    EXPECT_EQ(benchmark.getState(), sBenchmark::STATE_IDLE);
    EXPECT_EQ(settings.mLevel, 7);
    EXPECT_EQ(settings.mMode, 0);
    EXPECT_FALSE(settings.mFast);
    EXPECT_FLOAT_EQ(settings.mScale, 0.5f) << "an integer value does not set a float item";
    EXPECT_EQ(fileText(script + ".report"),
              "option Level 2 0..9\noption Mode 4 Low\noption Mode 4 High\noption Fast 5\n"
              "value Level 2 2\nvalue Mode 4 High\nvalue Fast 5 1\nvalue Scale 3 0.500000\n");
    mpBenchmark.reset();
    app.reset();
}

void startWithMissingScript() {
    const char* arguments[] = {"kx", "-openautomate", "/no/such/script.txt"};
    nOs::setCommandLine(3, arguments);
    kxNew<sBenchmark>();
}

TEST(sBenchmarkDeathTest, AnUnreadableScriptEndsTheStartWithItsPath) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fprintf(stderr, "[%s]\n", message); },
                                    nullptr);
            startWithMissingScript();
        },
        ::testing::ExitedWithCode(1), "\\[/no/such/script.txt\\]");
}

}  // namespace
