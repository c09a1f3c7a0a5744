// The game's main system: the construction, one frame and the destruction
// traced against the creation table, the frame steps and the deletion order.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main/KxCallTrace.h"
#include "game/program/sSkeletonMain.h"
#include "app/support/DataFolder.h"
#include "app/support/FakeMachine.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FreshProcess.h"
#include "core/support/RecordingAllocator.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/cAppMainLink.h"
#include "game/app/area/ScreenAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/table/sAppTable.h"
#include "model/resource/rModel.h"
#include "render/device/sAppRender.h"
#include "render/material/DrawMaterial.h"
#include "render/material/rMaterial.h"
#include "render/scene/sScene.h"
#include "world/zone/sZone.h"
#include "platform/win/WindowSystem.h"

class sTracedSkeleton : public sSkeletonMain {
    KX_DECLARE_CLASS(sTracedSkeleton)

public:
    sTracedSkeleton() { mReleaseCoreOnDestroy = false; }
    void releaseCoreOnDestroy() { mReleaseCoreOnDestroy = true; }
};

KX_DEFINE_CLASS(sTracedSkeleton, sSkeletonMain, 0);

namespace {

// The pads and the input devices read the current window system.
struct ScriptedWindowSystem {
    ScriptedWindowSystem() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mpSystem = nWin::System::create(config);
    }
    std::unique_ptr<nWin::System> mpSystem;
};

using Call = std::pair<std::string, std::string>;
using Calls = std::vector<Call>;

struct Trace {
    Trace() { kxSetCallTraceSink(&Trace::note, this); }
    ~Trace() { kxSetCallTraceSink(nullptr, nullptr); }
    static void note(void* user, const char* className, const char* operation) {
        static_cast<Trace*>(user)->mCalls.emplace_back(className, operation);
    }
    Calls take() { return std::exchange(mCalls, {}); }
    Calls mCalls;
};

// Empty when equal; otherwise names the first difference.
std::string firstDifference(const Calls& expected, const Calls& actual) {
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        const std::string want = i < expected.size() ? expected[i].first + "::" + expected[i].second : "(end)";
        const std::string got = i < actual.size() ? actual[i].first + "::" + actual[i].second : "(end)";
        if (want != got) return "entry " + std::to_string(i) + ": expected " + want + ", got " + got;
    }
    return "";
}

Calls each(const std::vector<const char*>& classes, const char* operation) {
    Calls calls;
    for (const char* name : classes) calls.emplace_back(name, operation);
    return calls;
}

Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The creation table, in its order, with the environment options applied
// right after the save data; then the set-up steps.
Calls constructionTable() {
    Calls calls = each({"sLauncher", "sAppResource", "sPlatformUtil", "sAppUnit", "sAppRender", "sAppGuide",
                        "sNetwork", "sRemoteProcedure", "sAchievement", "sAppCamera", "sShader2", "sAppTool",
                        "sAppPad", "sAppSaveData"},
                       "create");
    calls.emplace_back("sAppSaveData", "applyEnvOption");
    calls = calls + each({"sAutoSave", "sMouse", "sKeyboard", "sScene", "sAppGUI", "sAppEffect", "sCollision",
                          "sCapture", "sAppArea", "sGpuParticle", "sAppSound", "sAppFade", "sAppFilter", "sAppFlag",
                          "sAppLight", "sAppVibration", "nVX::sScenario", "sInputAction", "sOption", "sAutoPlay",
                          "sResume", "sVibration", "sBenchmark", "nPhysics::System", "sAI", "sZone", "sGrass",
                          "sPrimitive", "sOccluder", "sSyncPoint", "sShadow", "sCoprocessor"},
                         "create");
    return calls + Calls{{"sBenchmark", "addBenchmark"},   {"sAppGUI", "applyLanguage"},
                         {"sAppResource", "enableArchives"}, {"sAppPad", "setup"},
                         {"sAppSaveData", "setup"},         {"sAppSound", "setup"},
                         {"sScenario", "reset"},            {"sAchievement", "setup"},
                         {"sInputAction", "activate"},         {"nQK", "registerCharacterCommands"},
                         {"sAppArea", "requestChange"},     {"sAppCamera", "setViewport"},
                         {"sAppCamera", "setViewport"},     {"sAppCamera", "setViewport"},
                         {"sAppRender", "setPresentMode"}};
}

// The 37 frame steps with their sub-calls; steps 30 and 33 by the flag.
Calls frameTable(bool renderThread, bool tables) {
    const Calls bufferEnds = {{"sAppGUI", "endFrame"}, {"sGpuParticle", "endFrame"}};
    Calls calls = {{"sMain", "frameStep"},                                                       // 1
                   {"sResume", "update"},          {"sPlatformUtil", "update"},                  // 2, 3
                   {"sAppResource", "beginFrame"}, {"sAppTool", "beginFrame"},               // 4, 5
                   {"sAppEffect", "beginFrame"},   {"sCollision", "preUpdate"},              // 6, 7
                   {"sZone", "beginFrame"},                                                      // 8
                   {"nPhysics::System", "applyRequests"}, {"nPhysics::System", "wakeThread"},      // 9
                   {"sPrimitive", "beginFrame"},   {"sGpuParticle", "beginFrame"},           // 10, 11
                   {"sAppGUI", "beginFrame"},      {"sRender", "beginFrame"},                // 12, 13
                   {"sAppUnit", "updateStageDraw"},        {"sAppEffect", "prepareFrame"}};          // 14, 15
    calls = calls + each({"sAchievement", "sAppArea", "sVibration", "sAppPad", "sMouse", "sKeyboard", "sInputAction",
                          "sAppSaveData", "sShader2", "sAI", "sOption", "sAutoPlay", "sScenario", "sAppUnit",
                          "sCollision", "sAppGUI"},
                         "update");                                                              // 16
    calls = calls + Calls{{"sAppUnit", "postMoveAll"}, {"sAppUnit", "updateAll"}, {"sAI", "updateTasks"}};
    calls = calls + each({"sAppEffect", "sGpuParticle", "sAppCamera", "sZone", "sAppSound"}, "update");  // 19
    if (tables) calls.emplace_back("sAppTable", "update");                                      // 20
    calls = calls + each({"sLauncher", "sAutoSave"}, "update") + Calls{{"sAppVibration", "step"}};
    calls = calls + each({"sAppResource", "sRemoteProcedure", "sAppGuide", "sNetwork", "sBenchmark"}, "update");
    calls = calls + Calls{{"sGrass", "update"}, {"sScene", "update"}, {"sInputAction", "updatePointer"}};
    calls = calls + each({"sShadow", "sAppTool", "sPrimitive", "sCoprocessor"}, "update");      // 27
    calls = calls + Calls{{"sCollision", "postUpdate"},                                          // 28
                          {"sRender", "drawFrame"},                                              // 29
                          {"sUnit", "updateDrawCommandCache"},
                          {"sUnit", "draw common"},
                          {"sUnit", "draw overlay"},
                          {"primitive", "beginContexts"},
                          {"sToolBase", "drawSystemMenu"},
                          {"primitive", "endContexts"}};
    if (!renderThread) calls = calls + bufferEnds;                                               // 30
    calls = calls + each({"sAppFade", "sAppFilter", "sAppFlag"}, "update") + Calls{{"sRender", "endFrame"}};
    if (renderThread) calls = calls + bufferEnds;                                                // 33
    return calls + Calls{{"sAppGUI", "releaseFinished"},
                         {"sPrimitive", "endFrame"},
                         {"nPhysics::System", "waitThread"},
                         {"sCapture", "update"}};
}

Calls destructionTable() {
    Calls calls = {{"sMain", "stopJobThreads"}, {"sRender", "flushFrame"},     {"sAppResource", "stop"},
                   {"sPlatformUtil", "delete"}, {"sAI", "clear"},              {"sNetwork", "clear"},
                   {"sSyncPoint", "delete"},    {"sPrimitive", "delete"},      {"sAppResource", "releaseAll"}};
    calls = calls + each({"sAppFlag", "sAppFilter", "sAppFade", "sAppLight", "sInputAction", "sAchievement",
                          "sLauncher", "sOption", "sAutoSave", "sAutoPlay", "sCoprocessor", "sBenchmark",
                          "sVibration", "sAppArea", "sCapture", "sCollision", "sAppPad", "sResume", "sAppSaveData",
                          "sMouse", "sKeyboard", "sAppTool", "sAppCamera", "sAppUnit", "sScenario", "sAppVibration",
                          "sGrass", "sOccluder", "sAppGUI", "sShadow", "sAppEffect", "sAppSound", "sGpuParticle",
                          "sShader2", "sScene", "sAppRender", "nPhysics::System", "sAI", "sZone",
                          "sRemoteProcedure", "sNetwork", "sAppGuide", "sAppResource"},
                         "delete");
    return calls + Calls{{"sMain", "releaseCoreMemory"}};
}

class sSkeletonMainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpMain = kxNew<sTracedSkeleton>();
        ASSERT_NE(mpMain, nullptr);
        mTrace.take();
    }
    void TearDown() override { kxDelete(mpMain); }

    DataFolderScope mData;
    FakeMachine mMachine{4};
    ScriptedWindowSystem mWindows;
    Trace mTrace;
    sSkeletonMain* mpMain = nullptr;
};

TEST(sSkeletonMainTrace, ConstructionFollowsTheCreationTableAndSetUp) {
    DataFolderScope data;
    FakeMachine machine(4);
    ScriptedWindowSystem windows;
    Trace trace;
    sSkeletonMain* main = kxNew<sTracedSkeleton>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(firstDifference(constructionTable(), trace.take()), "");
    kxDelete(main);
}

TEST_F(sSkeletonMainFrameTest, StartsAtThirtyFramesWithTheScreenCheckPendingAndThreeViewports) {
    EXPECT_FLOAT_EQ(mpMain->mFps, 30.0f);
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, 30.0f);
    EXPECT_FLOAT_EQ(mpMain->getFastForwardSpeed(), 2.0f);
    EXPECT_EQ(mpMain->getJobThreadNum(), 1u);
    EXPECT_EQ(mpMain->mpArea->getRequestArea(), &aScrnCheck::DTI);
    EXPECT_EQ(mpMain->mpCamera->mBGColor, 0xFF000000u);
    EXPECT_TRUE(mpMain->mpScene->mUseBalanceSimulatedLighting);
    ASSERT_EQ(mpMain->mpCamera->getAssignmentNum(), 3u);
    const u32 expected[3][3] = {{0, 1, 2}, {0, 0, 1}, {0, 2, 3}};
    for (u32 i = 0; i < 3; ++i) {
        const sCamera::Assignment& a = mpMain->mpCamera->getAssignment(i);
        EXPECT_EQ(a.mScene, expected[i][0]);
        EXPECT_EQ(a.mSlot, expected[i][1]);
        EXPECT_EQ(a.mViewport, expected[i][2]);
        EXPECT_EQ(a.mpCamera, nullptr);
        EXPECT_EQ(a.mLayer, 17u);
        EXPECT_EQ(a.mDrawOrder, i + 1);
        EXPECT_TRUE(a.mEnabled);
    }
    EXPECT_EQ(mpMain->mpPad->mSysRepeadNxDefault, 80u);
    EXPECT_FALSE(mpMain->mpUnit->mDrawCommandCacheEnable);
    EXPECT_EQ(mpMain->mpUnit->getMoveLineNum(), 32u);
    EXPECT_EQ(mpMain->mpUnit->getUnitGroupNum(), 64u);
    const sAppRender::DeviceParam& device = mpMain->mpRender->getDeviceParam();
    EXPECT_EQ(device.mFlags, 0x303u);
    EXPECT_EQ(device.mSceneAttributes, 574u);
}

TEST_F(sSkeletonMainFrameTest, FramesFollowTheStepTableWithTheRenderThreadFlagOffAndOn) {
    mpMain->update();
    EXPECT_EQ(firstDifference(frameTable(false, false), mTrace.take()), "");
    mpMain->mpRender->mParallelRendering = true;
    mpMain->update();
    EXPECT_EQ(firstDifference(frameTable(true, false), mTrace.take()), "");
}

TEST_F(sSkeletonMainFrameTest, EpisodeSetsReplaceTheScenarioAndTheTables) {
    auto hasProperty = [&](const char* name) {
        KxPropertyList list;
        mpMain->buildPropertyList(list);
        return list.findByName(name) != nullptr;
    };
    EXPECT_FALSE(hasProperty("mpAppTable"));
    EXPECT_TRUE(hasProperty("mpScenario"));
    ASSERT_TRUE(mpMain->getScenario()->isKindOf(&nVX::sScenario::DTI));

    mpMain->getLauncher()->changeEpisodeSet(sLauncher::EPISODE_QK);
    ASSERT_NE(mpMain->getAppTable(), nullptr);
    EXPECT_TRUE(mpMain->getScenario()->isKindOf(&nQK::sScenario::DTI));
    EXPECT_TRUE(mpMain->getAppTable()->isKindOf(&nQK::sAppTable::DTI));
    EXPECT_TRUE(hasProperty("mpAppTable"));

    sScenario* scenario = mpMain->getScenario();
    mpMain->getLauncher()->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    EXPECT_EQ(mpMain->getScenario(), scenario);
    ASSERT_NE(mpMain->getAppTable(), nullptr);
    EXPECT_TRUE(mpMain->getAppTable()->isKindOf(&nVask::sAppTable::DTI));
    mTrace.take();
    mpMain->update();
    EXPECT_EQ(firstDifference(frameTable(false, true), mTrace.take()), "");

    mpMain->getLauncher()->changeEpisodeSet(sLauncher::EPISODE_NONE);
    EXPECT_EQ(mpMain->getAppTable(), nullptr);
    mTrace.take();
    mpMain->update();
    EXPECT_EQ(firstDifference(frameTable(false, false), mTrace.take()), "");
}

// The game reaches the main system only through its link: filed from the
// start of the construction, answering as the main system does, and gone with
// it.
TEST(sSkeletonMainLink, TheGameAsksTheMainSystemThroughItsLinkWhileItExists) {
    DataFolderScope data;
    FakeMachine machine(4);
    ScriptedWindowSystem windows;
    EXPECT_EQ(cAppMainLink::getInstance(), nullptr);
    sSkeletonMain* main = kxNew<sTracedSkeleton>();
    ASSERT_NE(main, nullptr);
    cAppMainLink* link = cAppMainLink::getInstance();
    ASSERT_NE(link, nullptr);
    // The launcher switches the main system's set through the link.
    main->getLauncher()->changeEpisodeSet(sLauncher::EPISODE_QK);
    ASSERT_NE(main->getAppTable(), nullptr);
    EXPECT_EQ(link->getAppTable(), main->getAppTable());
    EXPECT_EQ(link->getScenario(), main->getScenario());
    EXPECT_EQ(link->getAchievement(), main->mpAchievement);
    EXPECT_FLOAT_EQ(link->getFastForwardSpeed(), main->getFastForwardSpeed());
    kxDelete(main);
    EXPECT_EQ(cAppMainLink::getInstance(), nullptr);
}

// Models take their materials from the material file beside them only
// while the program runs: the hook is set with the systems and taken away
// with them.
TEST(sSkeletonMainLink, ModelsBindTheMaterialFilesMaterialsWhileTheMainSystemExists) {
    DataFolderScope data;
    FakeMachine machine(4);
    ScriptedWindowSystem windows;
    ASSERT_EQ(rModel::getMaterialClass(), nullptr);
    sSkeletonMain* main = kxNew<sTracedSkeleton>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(rModel::getMaterialClass(), &rMaterial::DTI);
    rMaterial empty;
    EXPECT_EQ(rModel::findMaterial(&empty, "room"), static_cast<nDraw::Material*>(main->mpShader2->getDefaultMaterial()))
        << "a name the file does not hold binds the fallback material";
    kxDelete(main);
    EXPECT_EQ(rModel::getMaterialClass(), nullptr);
}

TEST(sSkeletonMainTrace, DestructionFollowsTheDeletionOrderDownToTheCoresTeardown) {
    DataFolderScope data;
    inFreshProcess([] {
        FakeMachine machine(4);
    ScriptedWindowSystem windows;
        sTracedSkeleton* main = kxNew<sTracedSkeleton>();
        if (main == nullptr) return false;
        main->releaseCoreOnDestroy();
        Trace trace;
        kxDelete(main);
        const std::string difference = firstDifference(destructionTable(), trace.take());
        if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
        return difference.empty();
    });
}

TEST(sSkeletonMainDeathTest, ASystemThatCannotBeMadeEndsTheStartNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fprintf(stderr, "%s\n", message); },
                                    nullptr);
            DataFolderScope data;
            FakeMachine machine(4);
            ScriptedWindowSystem windows;
            Trace trace;
            cRecordingAllocator refusing;
            refusing.mRefuse = true;
            cSlotOverride slot(KX_SLOT_TEST_UNIT + 1, &refusing);
            cRecordSlotOverride record(sZone::DTI, KX_SLOT_TEST_UNIT + 1);
            kxNew<sTracedSkeleton>();
            // No frame may run after the failure.
            for (const Call& call : trace.mCalls) {
                if (call.second == "frameStep") std::_Exit(2);
            }
        },
        ::testing::ExitedWithCode(1), "'mpZone' : Failed to allocate memory");
}

}  // namespace
