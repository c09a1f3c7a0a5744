// The touch edition's title shells over a layout of four null instances:
// the carousel panels' colour scales follow the slide of instance 95
// against instance 90 and stay as they are while 90 stands at x 0; the
// title routines settle; the main page's layout events show and hide its
// pair of instances; the manual closes the busy back button on deletion.
#include "game/gui/front/uIOSTitleGUIs.h"

#include <gtest/gtest.h>

#include "app/resource/sResource.h"
#include "game/gui/front/uIOSManualGUI.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/TouchPortLayouts.h"

namespace nIOSTitleTest {

using nAreaTest::Owned;
using namespace nGuiLayoutFixture;

// Null instances by id with their PosX, all at the top.
std::vector<uint8_t> nullLayout(const std::vector<std::pair<uint32_t, float>>& instances) {
    Layout layout;
    for (size_t i = 0; i < instances.size(); ++i) {
        Instance instance;
        instance.id = instances[i].first;
        instance.name = "Null" + std::to_string(instance.id);
        instance.className = "cGUIInstNull";
        instance.next = i + 1 < instances.size() ? uint32_t(i + 1) : NONE;
        instance.start = {floatParam("PosX", instances[i].second)};
        layout.instances.push_back(instance);
    }
    layout.rootFirstChild = instances.empty() ? NONE : 0;
    layout.nextInstanceId = 200;
    return build(layout).bytes;
}

class IOSTitleTest : public ::testing::Test {
protected:
    void TearDown() override { mResources.releaseAll(*mpManager); }
    uIOSTitleGUI* openTitle(float slide, float middle) {
        EXPECT_NE(mResources.load(*mpManager, &rGUI::DTI, uIOSTitleGUI::LAYOUT,
                                  nullLayout({{95, slide}, {89, 0.0f}, {85, 0.0f}, {90, middle}, {72, 0.0f}, {74, 0.0f}})),
                  nullptr);
        auto* title = kxNew<uIOSTitleGUI>();
        const u64 noFlags = 0;
        EXPECT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_GUI, title, &noFlags));
        mSystems.step();
        return title;
    }
    KxVector4 scaleOf(uIOSTitleGUI& title, u32 id) { return kxCast<cGUIInstNull>(title.getInstanceById(id))->getColorScale(); }
    void expectScale(const KxVector4& scale, float rgb) {
        EXPECT_FLOAT_EQ(scale.x, rgb);
        EXPECT_FLOAT_EQ(scale.y, rgb);
        EXPECT_FLOAT_EQ(scale.z, rgb);
        EXPECT_FLOAT_EQ(scale.w, 1.0f);
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
};

TEST_F(IOSTitleTest, PanelsBrightenWithTheCarouselsSlide) {
    const struct {
        float slide;
        float left, right, middle;
    } cases[] = {{50.0f, 0.625f, 0.625f, 0.25f}, {100.0f, 1.0f, 0.25f, 0.25f}, {0.0f, 0.25f, 1.0f, 0.25f},
                 {-50.0f, 0.25f, 0.625f, 0.625f}, {-100.0f, 0.25f, 0.25f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slide);
        uIOSTitleGUI* title = openTitle(c.slide, 100.0f);
        ASSERT_NE(title->getInstanceById(90), nullptr);
        title->applyPanelColours();
        expectScale(scaleOf(*title, 89), c.left);
        expectScale(scaleOf(*title, 85), c.right);
        expectScale(scaleOf(*title, 90), c.middle);
        title->requestDelete();
        mSystems.step();
        mResources.releaseAll(*mpManager);
    }
}

TEST_F(IOSTitleTest, AMiddlePanelAtXZeroLeavesTheColourScales) {
    uIOSTitleGUI* title = openTitle(50.0f, 0.0f);
    ASSERT_NE(title->getInstanceById(90), nullptr);
    const KxVector4 before = scaleOf(*title, 89);
    title->applyPanelColours();
    const KxVector4 after = scaleOf(*title, 89);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.w, before.w);
}

TEST_F(IOSTitleTest, TheTitleSettlesItsRoutinesAndIsIdleAfterSetUp) {
    uIOSTitleGUI* title = openTitle(0.0f, 100.0f);
    EXPECT_EQ(title->mRno, 0u);
    EXPECT_EQ(title->mNowMode, 2);
    EXPECT_TRUE(title->mIsSceLeftMove);
    for (u32 routine : {u32(uIOSTitleGUI::BUSY), u32(uIOSTitleGUI::SETTLE)}) {
        title->mRno = routine;
        mSystems.step();
        EXPECT_EQ(title->mRno, 0u) << routine << ": the list items are absent, so settled";
    }
}

TEST_F(IOSTitleTest, TheGUIManagerMakesTheThreeTouchScreens) {
    const struct {
        u32 id;
        const KxDTI* record;
    } screens[] = {{69, &uIOSTitleGUI::DTI}, {70, &uIOSTitleMainGUI::DTI}, {74, &uIOSManualGUI::DTI}};
    for (const auto& screen : screens) {
        mSystems.mpGUI->open(screen.id);
        cUnit* unit = mSystems.mpGUI->peekGUI(screen.id);
        ASSERT_NE(unit, nullptr) << screen.id;
        EXPECT_EQ(unit->getDTI(), screen.record) << screen.id;
    }
    mSystems.step();
}

TEST(IOSShellTest, ConstructionStatesAndTheMainPagesPair) {
    Owned<uIOSTitleGUI> title(kxNew<uIOSTitleGUI>());
    EXPECT_EQ(title->mRno, u32(uIOSTitleGUI::CONSTRUCTED));
    EXPECT_FALSE(title->isShown());
    Owned<uIOSTitleMainGUI> main(kxNew<uIOSTitleMainGUI>());
    EXPECT_EQ(main->mRno, 3u);
    main->onVisibleEvent();  // nothing bound: nothing to show
    EXPECT_EQ(main->getPair(0), nullptr);
}

}  // namespace nIOSTitleTest

namespace nIOSTitleTest {

// The shells on the sample data set's layouts: the title keeps every
// instance of its id list, clones its list item 31 times with both texts,
// and gives the carousel's panels the scales its slide computes; the main
// page binds its pair; the manual finds its panels and pictures.
TEST_F(IOSTitleTest, TheSampleLayoutsBindEveryPartAndTheCarouselStandsHalfway) {
    ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, uIOSTitleGUI::LAYOUT, build(nSampleData::touchTitleLayout()).bytes), nullptr);
    ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, uIOSTitleMainGUI::LAYOUT, build(nSampleData::touchTitleMainLayout()).bytes),
              nullptr);
    ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, uIOSManualGUI::LAYOUT, build(nSampleData::touchManualLayout()).bytes), nullptr);
    const u64 noFlags = 0;
    auto* title = kxNew<uIOSTitleGUI>();
    auto* main = kxNew<uIOSTitleMainGUI>();
    auto* manual = kxNew<uIOSManualGUI>();
    for (cUnit* unit : std::initializer_list<cUnit*>{title, main, manual})
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_GUI, unit, &noFlags));
    mSystems.step();
    for (u32 id : uIOSTitleGUI::INSTANCE_IDS) EXPECT_NE(title->getInstanceById(id), nullptr) << id;
    for (u32 i = 0; i < uIOSTitleGUI::ITEM_NUM; ++i) {
        const uIOSTitleGUI::Item& item = title->getItem(i);
        ASSERT_NE(item.mpInstance, nullptr) << i;
        EXPECT_NE(item.mpFirstText, nullptr) << i;
        EXPECT_NE(item.mpSecondText, nullptr) << i;
        EXPECT_TRUE(i == 0 || item.mpInstance != title->getItem(0).mpInstance) << "a clone of its own " << i;
    }
    // PosX of 95 is half that of 90: x = 0.5 gives 0.5 x 0.75 + 0.25.
    title->applyPanelColours();
    expectScale(scaleOf(*title, 89), 0.625f);
    expectScale(scaleOf(*title, 85), 0.625f);
    expectScale(scaleOf(*title, 90), 0.25f);
    EXPECT_NE(main->getPair(0), nullptr);
    EXPECT_NE(main->getPair(1), nullptr);
    for (u32 i = 0; i < uIOSManualGUI::PANEL_NUM; ++i) EXPECT_NE(manual->getPanel(i).mpInstance, nullptr) << i;
    for (u32 i = 0; i < uIOSManualGUI::IMAGE_NUM; ++i) {
        ASSERT_NE(manual->getImage(i).mpTexture, nullptr) << i;
        EXPECT_EQ(manual->getImage(i).mpTexture->getTexture(), uIOSManualGUI::IMAGE_TEXTURES[i]);
    }
    for (cUnit* unit : std::initializer_list<cUnit*>{title, main, manual}) unit->requestDelete();
    mSystems.step();
}

}  // namespace nIOSTitleTest
