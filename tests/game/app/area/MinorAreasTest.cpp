// The minor screens, the grid areas and the developers' areas, each entered
// through the area manager's debug actions as the program offers them: the
// thank-you screen's pass to the launcher, the add-on screens' archives, the
// system screen's plane and load, the grid's background, the class check's
// walk and chain, and the test areas of both sets.
#include <gtest/gtest.h>

#include "game/support/BackLogLines.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/property/KxPropertyList.h"
#include "core/support/FileTestSupport.h"
#include "fx/filter/PostFilters.h"
#include "game/app/area/DevelopmentAreas.h"
#include "game/app/area/MinorAreas.h"
#include "game/app/sGuideSample.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/story/uParallaxGUITest.h"
#include "game/resource/sAppResource.h"
#include "game/support/MenuTestSupport.h"
#include "platform/ScratchDir.h"
#include "render/texture/rTexture.h"
#include "sound/bank/rSoundRequest.h"

namespace {

using nAreaTest::Owned;
using nMenuTest::MenuSystems;

// The area systems in a scratch start folder, with the game's resource
// manager (archives on) and camera system.
class MinorAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("nativeDX11x64/archive"));
        std::filesystem::create_directories(mDir.host("resource"));
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpSystems = std::make_unique<MenuSystems>();
        mpResource.reset(kxNew<sAppResource>());
        mpResource->setEnableArchive(true);
        mpCameras.reset(kxNew<sAppCamera>());
    }
    void TearDown() override {
        mpSystems->mpAreas->clear();
        mpSystems->frame(2);
        mpCameras.reset();
        mpSystems.reset();
        mpResource.reset();
    }
    // Fires the area manager's debug action for `record`.
    void debugEnter(const KxDTI* record) {
        KxPropertyList menu;
        mpSystems->mpAreas->buildDebugMenu(menu);
        for (KxProperty* action = menu.first(); action != nullptr; action = action->mNext) {
            if (action->mCount == reinterpret_cast<u64>(record)) {
                action->fireEvent();
                return;
            }
        }
        ADD_FAILURE() << "no debug action for " << record->getName();
    }
    // Enters through the debug action and waits until `record` has started
    // (the resource manager's loader thread settles the hosts' requests).
    cArea* enter(const KxDTI* record) {
        debugEnter(record);
        return waitFor([&] { return mpSystems->startedTop(record) != nullptr; }) ? mpSystems->startedTop(record) : nullptr;
    }
    template <class Done>
    bool waitFor(Done&& done) {
        for (u32 frame = 0; frame < 5000 && !done(); ++frame) {
            mpSystems->frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    u32 background() const { return mpCameras->mBGColor; }
    void writeEmptyArchive(const std::string& name) {
        const std::string host = mDir.host("nativeDX11x64/archive/" + name + ".arc");
        // An archive of no entries: magic, version 7, a count of 0.
        writeHostFile(host, std::string("ARC\0\x07\0\0\0", 8));
    }
    bool listHolds(u32 list, const char* path) const {
        for (u32 i = 0; i < mpResource->getListCount(list); ++i) {
            const cResource* archive = mpResource->getListArchive(list, i);
            if (archive != nullptr && std::string(archive->getPath()) == path) return true;
        }
        return false;
    }

    ScratchDir mDir;
    cCurrentDirectoryScope mScope;
    Owned<sAppResource> mpResource;
    std::unique_ptr<MenuSystems> mpSystems;
    Owned<sAppCamera> mpCameras;
};

// ---- The minor screens ----

TEST_F(MinorAreasTest, TheThanksScreenShowsTheLauncherNextAndNoThankYouGUI) {
    debugEnter(&aScrnThanks::DTI);
    const auto topIs = [&](const KxDTI* record) {
        const cArea* top = mpSystems->mpAreas->getTopArea();
        return top != nullptr && top->getDTI() == record;
    };
    ASSERT_TRUE(waitFor([&] { return topIs(&aScrnThanks::DTI); }));
    // It starts, updates once and files the launcher in one pass.
    ASSERT_TRUE(waitFor([&] { return !topIs(&aScrnThanks::DTI); }));
    EXPECT_TRUE(topIs(&aScrnLauncher::DTI));
    for (u32 line = 0; line < 32; ++line) {
        EXPECT_EQ(mpSystems->mpUnit->findUnitOfClass(line, &aScrnThanks::uThankMainGUI::DTI, 0), nullptr);
        EXPECT_EQ(mpSystems->mpUnit->findUnitOfClass(line, &aScrnThanks::uThankSubGUI::DTI, 0), nullptr);
    }
}

TEST(ThankYouGUITest, EachSetsItsKindAndPlaysFromItsSetUp) {
    MenuSystems systems;
    for (const auto& [record, kind] : {std::pair{&aScrnThanks::uThankMainGUI::DTI, 0u}, std::pair{&aScrnThanks::uThankSubGUI::DTI, 1u}}) {
        auto* gui = static_cast<uAppGUI*>(record->newInstance());
        ASSERT_NE(gui, nullptr);
        gui->init();
        const u32 value = record == &aScrnThanks::uThankMainGUI::DTI ? static_cast<aScrnThanks::uThankMainGUI*>(gui)->mKind
                                                                     : static_cast<aScrnThanks::uThankSubGUI*>(gui)->mKind;
        EXPECT_EQ(value, kind);
        kxDelete(gui);
    }
}

TEST_F(MinorAreasTest, TheAddOnScreensStartWithoutWaitingForTheirArchivesAndReleaseThemWithListThree) {
    const struct {
        const KxDTI* record;
        const char* archive;
    } cases[] = {{&aScrnDLC::DTI, "archive\\extra"}, {&aScrnDLCPurchase::DTI, "archive\\dlc_jpn"},
                 {&aScrnMystery::DTI, "archive\\msg_6_jpn"}};
    for (const char* name : {"extra", "dlc_jpn", "msg_6_jpn"}) writeEmptyArchive(name);
    for (const auto& c : cases) {
        debugEnter(c.record);
        bool requestedBeforeStart = false;
        ASSERT_TRUE(waitFor([&] {
            if (mpSystems->startedTop(c.record) != nullptr) return true;
            requestedBeforeStart = requestedBeforeStart || listHolds(sAppResource::LIST_AREA, c.archive);
            return false;
        })) << c.archive;
        EXPECT_FALSE(requestedBeforeStart) << "the archive is asked for in the step that reports ready";
        EXPECT_TRUE(listHolds(sAppResource::LIST_AREA, c.archive)) << c.archive;
        ASSERT_NE(enter(&aScrnLoad::DTI), nullptr);
        EXPECT_FALSE(listHolds(sAppResource::LIST_AREA, c.archive)) << c.archive;
    }
}

TEST_F(MinorAreasTest, TheAddOnScreenClearsTheScreenAndOpensOnlyTheGUIsThatExist) {
    auto* dlc = static_cast<aScrnDLC*>(enter(&aScrnDLC::DTI));
    ASSERT_NE(dlc, nullptr);
    EXPECT_EQ(dlc->getStep(), 0);
    EXPECT_FALSE(mpSystems->mpFade->getModelFader()->isCovering());
    auto* purchase = static_cast<aScrnDLCPurchase*>(enter(&aScrnDLCPurchase::DTI));
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getStep(), 0);
    EXPECT_TRUE(mpSystems->mpGUI->isOpen(19));
    EXPECT_TRUE(mpSystems->mpGUI->isOpen(54));
    EXPECT_FALSE(mpSystems->mpGUI->isOpen(56));
    auto* load = static_cast<aScrnLoad*>(enter(&aScrnLoad::DTI));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->getStep(), 1);
    mpSystems->frame(3);
    EXPECT_EQ(load->getStep(), 2);
    EXPECT_EQ(load->getSubStep(), 1);
}

TEST_F(MinorAreasTest, TheSystemScreensPlaneHoldsItsTextureAndACancelledLoadStays) {
    cResource* texture = mpResource->getResource(&rTexture::DTI, aScrnSystemMain::PLANE_TEXTURE, sResource::OPTION_CREATE_ONLY);
    ASSERT_NE(texture, nullptr);
    const s32 before = texture->getRefCount();
    auto* area = static_cast<aScrnSystemMain*>(enter(&aScrnSystemMain::DTI));
    ASSERT_NE(area, nullptr);
    uImagePlaneFilter* plane = area->getPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getTexture(), texture);
    EXPECT_EQ(texture->getRefCount(), before + 1) << "the plane's own reference; the area's is gone";
    EXPECT_EQ(plane->mColor.x, 0.0f);
    EXPECT_EQ(plane->mColor.w, 1.0f);
    EXPECT_EQ(plane->getMoveLine(), sAppUnit::LINE_FILTER);

    mpSystems->frame();
    auto* saveLoad = static_cast<uSaveLoadGUI*>(mpSystems->mpGUI->peekGUI(54));
    ASSERT_NE(saveLoad, nullptr);
    EXPECT_EQ(saveLoad->mMode, uSaveLoadGUI::MODE_LOAD);
    EXPECT_EQ(saveLoad->mStartSlot, 0);
    mpSystems->frame(2);
    mpSystems->press(uSaveLoadGUI::BUTTON_CANCEL);
    ASSERT_TRUE(waitFor([&] { return area->getStep() == 2; }));
    EXPECT_EQ(mpSystems->mpAreas->getRequestArea(), nullptr) << "no game was loaded";

    ASSERT_NE(enter(&aScrnLoad::DTI), nullptr);
    mpSystems->frame(2);
    EXPECT_EQ(texture->getRefCount(), before) << "released with the plane";
    mpResource->release(texture);
}

// ---- The grid areas ----

TEST_F(MinorAreasTest, AGridShowsGreyAndLeavingItRestoresTheBlackBackground) {
    for (const KxDTI* record : {&aGrid::DTI, &aGridVX::DTI, &aGridQK::DTI}) {
        mpCameras->mBGColor = 0xFF123456u;
        ASSERT_NE(enter(record), nullptr) << record->getName();
        EXPECT_EQ(background(), aGrid::GRID_BACKGROUND) << record->getName();
        ASSERT_NE(enter(&aScrnLoad::DTI), nullptr);
        EXPECT_EQ(background(), aGrid::BLACK_BACKGROUND) << record->getName();
    }
}

TEST_F(MinorAreasTest, TheQKGridKeepsItsSoundRequestAndReleasesItWhenDeleted) {
    const std::string path = "sound/se/qk_se_cmn/qk_se_cmn_jpn.srqr";
    std::filesystem::create_directories(std::filesystem::path(mDir.host("resource/" + path)).parent_path());
    // A request file whose load fails: nothing is kept.
    writeHostFile(mDir.host("resource/" + path), "not a request");
    auto* grid = static_cast<aGridQK*>(enter(&aGridQK::DTI));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getSoundRequest(), nullptr);
    EXPECT_TRUE(mpSystems->mpGUI->isOpen(19));
    EXPECT_TRUE(mpSystems->mpGUI->isOpen(54));

    // One that exists is kept with its reference until the area goes.
    cResource* request = mpResource->getResource(&rSoundRequest::DTI, aGridQK::SE_REQUEST, sResource::OPTION_CREATE_ONLY);
    ASSERT_NE(request, nullptr);
    const s32 before = request->getRefCount();
    auto* second = kxNew<aGridQK>();
    second->enter();
    EXPECT_EQ(second->getSoundRequest(), request);
    EXPECT_EQ(request->getRefCount(), before + 1);
    second->enter();
    EXPECT_EQ(request->getRefCount(), before + 1) << "a second start releases the first fetch";
    kxDelete(second);
    EXPECT_EQ(request->getRefCount(), before);
    mpResource->release(request);
}

// ---- The class check ----

TEST_F(MinorAreasTest, TheClassCheckReplacesTheWholeChainAndLeavingItBuildsFromTheRootAgain) {
    ASSERT_NE(enter(&aScrnLauncher::DTI), nullptr);
    EXPECT_EQ(mpSystems->stack().front(), &aGame::DTI);
    auto* check = static_cast<aDTICheck*>(enter(&aDTICheck::DTI));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(mpSystems->stack(), (std::vector<KxDTI*>{&aDTICheck::DTI}));
    EXPECT_GT(check->getVisited(), 1000u);
    ASSERT_NE(enter(&aScrnLoad::DTI), nullptr);
    EXPECT_EQ(mpSystems->stack(), (std::vector<KxDTI*>{&aGame::DTI, &aScrnLoad::DTI}));
}

// Records of a tree of the test's own, hung from the hidden root and kept
// for the rest of the run (the registry keeps registered records).
KxDTI* testRecord(const std::string& name, KxDTI* parent) {
    static auto* names = new std::vector<std::unique_ptr<std::string>>;
    static auto* records = new std::vector<std::unique_ptr<KxDTI>>;
    names->push_back(std::make_unique<std::string>(name));
    auto record = parent != nullptr ? std::make_unique<KxDTI>(names->back()->c_str(), parent, 4, 0, 0, 0)
                                    : std::make_unique<KxDTI>(names->back()->c_str(), nullptr, 4, 0, 0, 0);
    record->registerClass();
    records->push_back(std::move(record));
    return records->back().get();
}

TEST(DTICheckWalkTest, TheWalkSkipsTheSubtreesItMustAndSurvivesADeepTree) {
    const struct {
        const char* name;
        bool descends;
    } names[] = {{"tUnit", false},     {"cTool", false},        {"cToolBox", true}, {"cXml", false},
                 {"cXml::Node", false}, {"cXmlReader", true},    {"nXmlA::Xml", true}, {"KxObjectX", true}};
    for (const auto& n : names) EXPECT_EQ(aDTICheck::descendsInto(n.name), n.descends) << n.name;

    KxDTI* root = testRecord("DTICheckRoot", nullptr);
    u32 expected = 0;
    for (const auto& n : names) {
        testRecord("DTICheckLeaf", testRecord(n.name, root));
        expected += n.descends ? 2 : 1;
    }
    EXPECT_EQ(aDTICheck::walk(root), expected) << "every record visited, the children only of those entered";

    KxDTI* blocked = testRecord("DTICheckBlocked", nullptr);
    KxDTI* tool = testRecord("tHidden", blocked);
    testRecord("DTICheckUnder", tool);
    EXPECT_EQ(aDTICheck::walk(blocked), 1u) << "a record beginning with t is visited, not entered";

    KxDTI* deep = testRecord("DTICheckDeep", nullptr);
    KxDTI* parent = deep;
    constexpr u32 kDepth = 20000;
    for (u32 level = 0; level < kDepth; ++level) parent = testRecord("DTICheckDeep" + std::to_string(level), parent);
    EXPECT_EQ(aDTICheck::walk(deep), kDepth);
}

// ---- The test areas of both sets ----

TEST_F(MinorAreasTest, TheBackLogTestAddsItsTwoLinesOnceOnItsEleventhUpdateInEachSet) {
    const struct {
        const KxDTI* record;
        s32 set;
    } cases[] = {{&nQK::aBackLogTest::DTI, 2}, {&nVX::aBackLogTest::DTI, 1}};
    ASSERT_NE(cases[0].record, cases[1].record) << "two records of one name";
    for (const auto& c : cases) {
        auto* area = static_cast<cArea*>(enter(c.record));
        ASSERT_NE(area, nullptr);
        auto* log = static_cast<uBackLogGUI*>(mpSystems->mpGUI->peekGUI(2));
        ASSERT_NE(log, nullptr);
        // The start's frame ran the first update.
        for (u32 update = 2; update <= 10; ++update) {
            mpSystems->frame();
            EXPECT_TRUE(nBackLogTest::loggedLines(*log).empty()) << "update " << update;
        }
        mpSystems->frame();
        ASSERT_EQ(nBackLogTest::loggedLines(*log).size(), 2u);
        EXPECT_TRUE(log->isOpen());
        for (s32 message = 0; message < 2; ++message) {
            const nBackLogTest::LoggedLine line = nBackLogTest::loggedLines(*log, c.set)[size_t(message)];
            EXPECT_EQ(line.set, c.set);
            EXPECT_EQ(line.message, message);
            EXPECT_EQ(line.script, 0) << "scenario 0, script 0";
            EXPECT_EQ((std::vector<s32>{line.page, line.name, line.kind, line.param0, line.param1}), (std::vector<s32>{0, 0, 0, 0, 0}));
        }
        mpSystems->frame(20);
        EXPECT_EQ(nBackLogTest::loggedLines(*log).size(), 2u) << "exactly once";
        ASSERT_NE(enter(&aScrnLoad::DTI), nullptr);
    }
}

TEST_F(MinorAreasTest, TheGUITestAreasPutTheirGUIOnLineFifteenAndCloseEverythingWhenLeft) {
    const struct {
        const KxDTI* record;
        const KxDTI* gui;
    } cases[] = {{&nQK::aPageNoGUITest::DTI, &uPageNoGUI::DTI},
                 {&nVX::aPageNoGUITest::DTI, &uPageNoGUI::DTI},
                 {&nQK::aParallaxGUITest::DTI, &uParallaxGUITest::DTI},
                 {&nVX::aParallaxGUITest::DTI, &uParallaxGUITest::DTI}};
    for (const auto& c : cases) {
        cArea* area = enter(c.record);
        ASSERT_NE(area, nullptr) << c.record->getName();
        cUnit* gui = mpSystems->mpUnit->findUnitOfClass(sAppUnit::LINE_GUI, c.gui, 0);
        ASSERT_NE(gui, nullptr) << c.record->getName();
        EXPECT_EQ(gui->mUnitGroup, 0x80000u);
        mpSystems->mpGUI->open(19);
        ASSERT_NE(enter(&aScrnLoad::DTI), nullptr);
        mpSystems->frame();
        EXPECT_FALSE(mpSystems->mpGUI->isOpen(19)) << "every GUI closed";
        EXPECT_EQ(mpSystems->mpUnit->findUnitOfClass(sAppUnit::LINE_GUI, c.gui, 0), nullptr);
    }
    ASSERT_NE(enter(&nVX::aMessageTest::DTI), nullptr);
    ASSERT_NE(enter(&nQK::aLoadingIconGUITest::DTI), nullptr);
    EXPECT_EQ(mpSystems->stack().back()->getParent(), &nQK::aTest::DTI);
}

// ---- sGuideSample ----

TEST(GuideSampleTest, ItIsThreadedForwardsItsStepAndOffersItsAction) {
    struct Client : sGuideSample::Client {
        explicit Client(u32* count) : mpCount(count) {}
        void onNext() override { ++*mpCount; }
        u32* mpCount;
    };
    u32 steps = 0;
    Owned<sGuideSample> sample{kxNew<sGuideSample>()};
    EXPECT_TRUE(sample->isThreaded());
    EXPECT_EQ(sGuideSample::getInstance(), sample.get());
    sample->update();
    sample->hold(new Client(&steps));
    sample->update();
    sample->update();
    EXPECT_EQ(steps, 2u);
    KxPropertyList list;
    sample->buildPropertyList(list);
    KxProperty* action = list.findByName("\x93\xE0\x95\x94\x95\xB6\x8C\xBE\x82\xCC\x8F\x89\x8A\xFA\x89\xBB");
    ASSERT_NE(action, nullptr);
    action->fireEvent();
}

}  // namespace
