// The start-up and exit screens and the host areas under them: when the
// screen check leaves and for where, the logo's skip, the save-data screen's
// pause, slot and free-space rules and its dialogs, the chains the host
// areas build, and what every area's loading, start and leaving do.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/input/sKeyboard.h"
#include "app/main/sMain.h"
#include "app/support/FakeMachine.h"
#include "core/object/KxDefineClass.h"
#include "game/resource/sAppResource.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/MemorySaveStorage.h"
#include "platform/win/WindowSystem.h"

// A main system whose frames are one nominal frame; deleting it leaves the core.
class sAreaTestMain : public sMain {
    KX_DECLARE_CLASS(sAreaTestMain)

public:
    sAreaTestMain() {
        mReleaseCoreOnDestroy = false;
        setFixedStep(true);
    }
};

namespace {

// A screen of the QK game host, standing for a scenario area.
class aTestQKScreen : public aAppArea {
    KX_DECLARE_CLASS(aTestQKScreen)

public:
    KxDTI* getParentArea() override { return &aQKInGame::DTI; }
};

// A screen that shows the loading indicator and asks for its archives.
class aTestIconScreen : public aAppArea {
    KX_DECLARE_CLASS(aTestIconScreen)

public:
    bool usesLoadingIcon() override { return true; }
    bool requestAreaArchives() override {
        ++mRequests;
        return true;
    }
    static u32 mRequests;
};
u32 aTestIconScreen::mRequests = 0;

}  // namespace

KX_DEFINE_CLASS(sAreaTestMain, sMain, 0);
KX_DEFINE_CLASS(aTestQKScreen, aAppArea, 0);
KX_DEFINE_CLASS(aTestIconScreen, aAppArea, 0);

namespace {

using namespace nAreaTest;

u64 gFreeBytes = 0;
bool testFreeSpace(u64& bytes) {
    bytes = gFreeBytes;
    return true;
}

class ScreenAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpMain.reset(kxNew<sAreaTestMain>());
        mSystems.mpSave->setFreeSpaceQuery(&testFreeSpace);
        gFreeBytes = 1u << 30;
    }
    // A game frame: the main system's step, the areas and the units.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mpMain->frameStep();
            mSystems.frame();
        }
    }
    // Frames until `done` holds (at most `limit`); the frames taken.
    template <class Done>
    u32 frameUntil(Done&& done, u32 limit = 400) {
        u32 frames = 0;
        while (!done() && frames < limit) {
            frame();
            ++frames;
        }
        return frames;
    }
    KxDTI* top() const {
        const cArea* area = mSystems.mpAreas->getTopArea();
        return area != nullptr ? area->getDTI() : nullptr;
    }
    bool topStarted() const {
        const cArea* area = mSystems.mpAreas->getTopArea();
        return area != nullptr && area->mInit;
    }
    template <class Area>
    Area* topAs() const {
        cArea* area = mSystems.mpAreas->getTopArea();
        return area != nullptr && area->getDTI() == &Area::DTI ? static_cast<Area*>(area) : nullptr;
    }

    FakeMachine mMachine;
    Owned<sMain> mpMain;
    AreaSystems mSystems;
};

// ---- aScrnCheck ----

TEST_F(ScreenAreasTest, TheScreenCheckLeavesOnItsThirdUpdateForTheMarkedScreen) {
    struct Case {
        u8 viaSaving;
        u8 toLauncher;
        KxDTI* next;
    };
    const Case cases[] = {{1, 1, &aScrnSaving::DTI}, {0, 0, &aScrnLogo::DTI}, {0, 1, &aScrnLauncher::DTI}};
    for (const Case& c : cases) {
        mSystems.mpAreas->clear();
        mSystems.request().mViaSaving = c.viaSaving;
        mSystems.request().mReturnToLauncher = c.toLauncher;
        mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
        frameUntil([&] { return topStarted(); });
        ASSERT_EQ(top(), &aScrnCheck::DTI);
        EXPECT_EQ(topAs<aScrnCheck>()->getStep(), c.viaSaving != 0 ? 2 : 3) << "the first update ran with the start";
        frame();
        EXPECT_EQ(top(), &aScrnCheck::DTI);
        frame();
        EXPECT_EQ(top(), c.next) << c.next->getName();
        EXPECT_EQ(mSystems.request().mViaSaving, 0);
        EXPECT_EQ(mSystems.request().mReturnToLauncher, c.next == &aScrnSaving::DTI ? 1 : 0);
    }
}

// ---- aScrnLogo ----

TEST_F(ScreenAreasTest, TheLogoIgnoresButtonsForFifteenFramesAndAButtonLaterFadesOutAtOnce) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    Owned<sKeyboard> keyboard(kxNew<sKeyboard>());
    Owned<uTestStartupTitle> title(kxNew<uTestStartupTitle>());
    Owned<uTestLogo> logo(kxNew<uTestLogo>());
    mSystems.mpGUI->setGUI(26, title.get());
    mSystems.mpGUI->setGUI(28, logo.get());
    const auto gameFrame = [&](bool press) {
        keyboard->Trg[0] = press ? 1u : 0u;
        frame();
        keyboard->Trg[0] = 0;
        logo->tick();
    };
    mSystems.mpAreas->requestChange(&aScrnLogo::DTI);
    u32 frames = 0;
    while ((topAs<aScrnLogo>() == nullptr || topAs<aScrnLogo>()->getStep() != 9) && frames++ < 200) gameFrame(false);
    ASSERT_NE(topAs<aScrnLogo>(), nullptr);
    ASSERT_EQ(topAs<aScrnLogo>()->getStep(), 9u);
    EXPECT_TRUE(logo->isShown());
    EXPECT_EQ(logo->mLength, 45.0f);
    while (logo->mElapsed < 14.0f) gameFrame(true);
    EXPECT_EQ(topAs<aScrnLogo>()->getStep(), 9u) << "no skip before 15 frames";
    gameFrame(false);
    gameFrame(true);
    EXPECT_EQ(topAs<aScrnLogo>()->getStep(), 10u);
    EXPECT_EQ(mSystems.master()->getAlphaByte(), 255) << "faded out at once";
    frame(2);
    EXPECT_EQ(top(), &aScrnLoading::DTI);
    EXPECT_EQ(mSystems.stack()[1], &aVaskInGame::DTI);
}

TEST_F(ScreenAreasTest, WithoutButtonsTheLogoRunsItsLengthAndFadesOut) {
    Owned<uTestStartupTitle> title(kxNew<uTestStartupTitle>());
    Owned<uTestLogo> logo(kxNew<uTestLogo>());
    mSystems.mpGUI->setGUI(26, title.get());
    mSystems.mpGUI->setGUI(28, logo.get());
    mSystems.mpAreas->requestChange(&aScrnLogo::DTI);
    u32 shown = 0;
    u32 frames = 0;
    while (top() != &aScrnLoading::DTI && frames++ < 400) {
        frame();
        logo->tick();
        if (topAs<aScrnLogo>() != nullptr && topAs<aScrnLogo>()->getStep() == 9) ++shown;
    }
    EXPECT_EQ(top(), &aScrnLoading::DTI);
    EXPECT_EQ(shown, 46u) << "45 frames of the logo and the frame that sees it end";
}

// ---- aScrnLoading ----

class LoadingScreenTest : public ScreenAreasTest {
protected:
    void SetUp() override {
        ScreenAreasTest::SetUp();
        mpDialog.reset(kxNew<uTestDialog>());
        mpSaveData.reset(kxNew<uTestSaveData>());
        mSystems.mpGUI->setGUI(20, mpDialog.get());
        mSystems.mpGUI->setGUI(19, mpSaveData.get());
        restart();
    }
    // A fresh loading screen, started.
    void restart() {
        mSystems.mpAreas->clear();
        mpDialog->mMessages.clear();
        mSystems.mpAreas->requestChange(&aScrnLoading::DTI);
        frameUntil([&] { return topStarted(); });
        ASSERT_NE(topAs<aScrnLoading>(), nullptr);
    }
    aScrnLoading* loading() const { return topAs<aScrnLoading>(); }
    bool shown(s32 message) const {
        return std::find(mpDialog->mMessages.begin(), mpDialog->mMessages.end(), message) != mpDialog->mMessages.end();
    }

    Owned<uTestDialog> mpDialog;
    Owned<uTestSaveData> mpSaveData;
};

TEST_F(LoadingScreenTest, NothingAdvancesWhileTheMainSystemIsPaused) {
    mpMain->mPause = true;
    frame(100);
    EXPECT_EQ(loading()->getStep(), 0);
    EXPECT_EQ(loading()->getSubStep(), 0);
    mpMain->mPause = false;
    const u32 frames = frameUntil([&] { return loading()->getStep() != 0; });
    EXPECT_GE(frames, 29u) << "the 30 frames of wait still lie ahead";
    EXPECT_LE(frames, 31u);
}

TEST_F(LoadingScreenTest, EachMissingSlotNeedsAnotherBlockOfFreeSpace) {
    struct Case {
        u32 foundSlots;
        u64 freeBytes;
        bool passes;
    };
    const u32 all = (1u << 21) - 1;
    const Case cases[] = {{all, 1, true}, {all, 0, false}, {all & ~7u, 3 * 65536, false}, {all & ~7u, 3 * 65536 + 1, true}};
    for (const Case& c : cases) {
        restart();
        mpSaveData->mSystemFound = true;
        mpSaveData->mFoundSlots = c.foundSlots;
        gFreeBytes = c.freeBytes;
        frameUntil([&] { return loading()->getStep() > 3 || shown(34); });
        EXPECT_EQ(shown(34), !c.passes) << c.freeBytes;
        EXPECT_EQ(loading()->getMissingSlots(), c.foundSlots == all ? 0 : 3);
        if (c.passes) {
            EXPECT_EQ(loading()->getStep(), 5) << "a first start";
        }
    }
}

TEST_F(LoadingScreenTest, AFirstStartShowsItsDialogsAndGoesToTheLauncher) {
    frameUntil([&] { return top() == &aScrnLauncher::DTI; });
    EXPECT_EQ(top(), &aScrnLauncher::DTI);
    const std::vector<s32> expected = {6, 6, 83, 86, 76};
    EXPECT_EQ(mpDialog->mMessages, expected);
    EXPECT_EQ(mpSaveData->mRoutines.front(), 2);
    EXPECT_EQ(mpSaveData->mRoutines[1], 9) << "no system file: it is made";
    EXPECT_EQ(std::count(mpSaveData->mRoutines.begin(), mpSaveData->mRoutines.end(), 3), 21);
    EXPECT_EQ(mSystems.mpLauncher->getEpisodeSet(), 0) << "the launcher's host sets the set as it loads";
    frame(2);
    EXPECT_EQ(mSystems.mpLauncher->getEpisodeSet(), 3);
}

// A failed read of a system file that is still there (kept by the player,
// or unreadable) does not have it overwritten by a fresh one.
TEST_F(LoadingScreenTest, AFailedReadCreatesTheSystemFileOnlyWhenNoneIsThere) {
    MemorySaveStorage storage;
    mSystems.mpSave->setStorage(&storage);
    mSystems.mpSave->setup();  // the file names
    for (const bool there : {true, false}) {
        if (there) storage.put(mSystems.mpSave->getSystemFileName(), std::vector<u8>(200, 0x5A));
        if (!there) storage.remove(mSystems.mpSave->getSystemFileName());
        restart();
        mpSaveData->mRoutines.clear();
        mpSaveData->mFailed = true;
        frameUntil([&] { return loading()->getStep() >= 3; });
        const bool created = std::count(mpSaveData->mRoutines.begin(), mpSaveData->mRoutines.end(), 9) != 0;
        EXPECT_EQ(created, !there) << there;
        EXPECT_EQ(storage.exists(mSystems.mpSave->getSystemFileName()), there) << there;
    }
    mpSaveData->mFailed = false;
    mSystems.mpSave->setStorage(nullptr);
}

// ---- Host areas and the area base ----

TEST_F(ScreenAreasTest, AGameFromTheLauncherKeepsTheCommonHostsAndExchangesTheSetHost) {
    mSystems.mpAreas->requestChange(&aScrnLauncher::DTI);
    frameUntil([&] { return topStarted(); });
    ASSERT_EQ(mSystems.stack(),
              (std::vector<KxDTI*>{&aGame::DTI, &aVaskInGame::DTI, &aLauncherInGame::DTI, &aScrnLauncher::DTI}));
    EXPECT_EQ(mSystems.mpLauncher->getEpisodeSet(), 3);
    cArea* game = mSystems.mpAreas->getArea(0);
    cArea* vask = mSystems.mpAreas->getArea(1);

    mSystems.mpAreas->requestChange(&aTestQKScreen::DTI);
    frame();
    EXPECT_EQ(mSystems.stack(), (std::vector<KxDTI*>{&aGame::DTI, &aVaskInGame::DTI, &aQKInGame::DTI, &aTestQKScreen::DTI}));
    EXPECT_EQ(mSystems.mpLauncher->getEpisodeSet(), 0) << "the launcher's host left its set";
    frameUntil([&] { return topStarted(); });
    EXPECT_TRUE(topStarted());
    EXPECT_EQ(mSystems.mpLauncher->getEpisodeSet(), 2);
    EXPECT_EQ(mSystems.mpAreas->getArea(0), game);
    EXPECT_EQ(mSystems.mpAreas->getArea(1), vask);
    EXPECT_EQ(mSystems.mpGUI->getCommonMessageState(), sAppGUI::LOAD_DONE)
        << "the common messages stay loaded";
}

TEST_F(ScreenAreasTest, TheLoadingIndicatorIsAskedOnceAndArchivesAreAwaitedOnlyWhenRequestsAreOn) {
    Owned<sAppResource> resource(kxNew<sAppResource>());
    // The root's start files the game's own indicator: the stand-in goes in after it.
    mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
    frameUntil([&] { return topStarted(); });
    Owned<uTestLoadingIcon> icon(kxNew<uTestLoadingIcon>());
    mSystems.mpGUI->setLoadingIconGUI(icon.get());
    for (bool enabled : {true, false}) {
        resource->setEnableArchive(enabled);
        aTestIconScreen::mRequests = 0;
        icon->mShows = icon->mHides = 0;
        mSystems.mpAreas->requestChange(&aTestIconScreen::DTI);
        frame();
        frameUntil([&] { return topStarted(); });
        ASSERT_TRUE(topStarted());
        frame(3);
        EXPECT_EQ(icon->mShows, 1u) << enabled;
        EXPECT_EQ(icon->mHides, 1u) << enabled;
        EXPECT_EQ(aTestIconScreen::mRequests, enabled ? 1u : 0u);
        EXPECT_EQ(topAs<aTestIconScreen>()->getLoadStep(), enabled ? 2 : 1);
    }
    mSystems.mpAreas->clear();
}

TEST_F(ScreenAreasTest, LeavingAnAreaKeepsTheUnitsThatLiveAcrossAreas) {
    cUnit* kept = kxNew<uTestLoadingIcon>();
    cUnit* dropped = kxNew<uTestLoadingIcon>();
    sUnit* units = mSystems.mpUnit.get();
    ASSERT_TRUE(units->addUnit(5, kept, 0x10000));
    ASSERT_TRUE(units->addUnit(5, dropped, 0x80000));
    cUnitRef keptRef;
    cUnitRef droppedRef;
    keptRef.set(kept);
    droppedRef.set(dropped);
    mSystems.mpAreas->requestChange(&aScrnCheck::DTI);
    frameUntil([&] { return topStarted(); });
    mSystems.mpAreas->requestChange(&aTestIconScreen::DTI);
    frame(4);
    EXPECT_NE(keptRef.get(), nullptr);
    EXPECT_EQ(droppedRef.get(), nullptr);
    mSystems.mpAreas->clear();
}

}  // namespace
