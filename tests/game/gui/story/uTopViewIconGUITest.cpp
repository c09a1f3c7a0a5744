// The top view's icons over the sample layout: placement on the viewport,
// the looks, the fifth icon, showing and hiding the set, and the record.
#include "game/gui/story/uTopViewIconGUI.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "game/app/sAppGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/camera/sCamera.h"
#include "sampledata/TopViewSamples.h"

namespace {

using namespace nSubPanelTest;
using G = uTopViewIconGUI;

class TopViewIconGUITest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLayout = holdLayout(*mpResource, G::LAYOUT, nSampleData::topViewIconLayout());
        ASSERT_NE(mpLayout, nullptr);
        mpCameras = kxNew<sCamera>();
        viewport(1920, 1080);
        mpIcons = kxNew<G>();
        mpIcons->init();
    }
    void TearDown() override {
        if (mpIcons != nullptr) kxDelete(mpIcons);
        kxDelete(mpCameras);
        mpResource->release(mpLayout);
        AppResourceFixture::TearDown();
    }
    void viewport(s32 width, s32 height) { mpCameras->getViewport(0).mRegion = KxRect{0, 0, width, height}; }
    const cGUIInstNull& instance(s32 i) const { return *mpIcons->getIcon(i).mpInst; }
    KxVector4 rect(s32 i) const { return mpIcons->getIcon(i).mpObj->getTextureRect(); }
    static bool sameRect(const KxVector4& a, const KxVector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    rGUI* mpLayout = nullptr;
    sCamera* mpCameras = nullptr;
    G* mpIcons = nullptr;
};

}  // namespace

// Four distinct icons exist after set-up, hidden, at the icon scale.
TEST_F(TopViewIconGUITest, SetUpBindsFourHiddenIcons) {
    EXPECT_FALSE(mpIcons->isShown());
    for (s32 i = 0; i < G::ICON_NUM; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(mpIcons->getIcon(i).mpInst, nullptr);
        ASSERT_NE(mpIcons->getIcon(i).mpObj, nullptr);
        for (s32 j = 0; j < i; ++j) EXPECT_NE(mpIcons->getIcon(i).mpInst, mpIcons->getIcon(j).mpInst);
        EXPECT_FALSE(instance(i).getVisible());
        EXPECT_FLOAT_EQ(instance(i).getSclX(), 1.2f);
        EXPECT_FLOAT_EQ(instance(i).getSclY(), 1.2f);
    }
}

// Screen pixels scale to the 1920 x 1080 layout; a viewport without size
// leaves the icon where it was, still counted.
TEST_F(TopViewIconGUITest, APointLandsInLayoutUnitsOfItsViewport) {
    const struct {
        s32 width, height, x, y;
        f32 layoutX, layoutY;
    } cases[] = {
        {1280, 720, 640, 360, 960.0f, 540.0f},
        {1920, 1080, 100, 200, 100.0f, 200.0f},
        {3840, 2160, 3840, 0, 1920.0f, 0.0f},
        {0, 720, 640, 360, 0.0f, 0.0f},
        {1280, 0, 640, 360, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        mpIcons->resetIcons();
        viewport(c.width, c.height);
        mpIcons->addIcon(c.x, c.y, 0);
        EXPECT_EQ(mpIcons->getIconCount(), 1);
        EXPECT_FLOAT_EQ(instance(0).getPosX(), c.layoutX);
        EXPECT_FLOAT_EQ(instance(0).getPosY(), c.layoutY);
        const_cast<cGUIInstNull&>(instance(0)).setPosX(0.0f);
        const_cast<cGUIInstNull&>(instance(0)).setPosY(0.0f);
    }
}

// Looks 0 and 1 pick their rectangles; another look is kept but leaves the
// rectangle it had. A fifth icon changes nothing.
TEST_F(TopViewIconGUITest, LooksAndTheFifthIcon) {
    const G::cIcon& any = mpIcons->getIcon(0);
    const KxVector4 before = rect(3);
    mpIcons->addIcon(10, 10, 1);
    mpIcons->addIcon(20, 20, 0);
    mpIcons->addIcon(30, 30, 1);
    mpIcons->addIcon(40, 40, 2);
    EXPECT_TRUE(sameRect(rect(0), any.mLookB));
    EXPECT_TRUE(sameRect(rect(1), any.mLookA));
    EXPECT_TRUE(sameRect(rect(2), any.mLookB));
    EXPECT_EQ(mpIcons->getIcon(3).mLook, 2);
    EXPECT_TRUE(sameRect(rect(3), before)) << "look 2 keeps the rectangle";
    mpIcons->addIcon(50, 50, 1);
    EXPECT_EQ(mpIcons->getIconCount(), 4);
    for (s32 i = 0; i < G::ICON_NUM; ++i) EXPECT_NE(instance(i).getPosX(), 50.0f) << i;
}

// Icons added while the set is hidden stay hidden until it is shown;
// hiding keeps the count; a reset hides all and places from icon 0 again.
TEST_F(TopViewIconGUITest, ShowingHidingAndResetting) {
    mpIcons->addIcon(10, 10, 0);
    mpIcons->addIcon(20, 20, 0);
    EXPECT_FALSE(instance(0).getVisible());
    EXPECT_FALSE(instance(1).getVisible());
    mpIcons->showIcons();
    EXPECT_TRUE(mpIcons->isShown());
    EXPECT_TRUE(instance(0).getVisible());
    EXPECT_TRUE(instance(1).getVisible());
    EXPECT_FALSE(instance(2).getVisible()) << "only placed icons show";
    mpIcons->addIcon(30, 30, 0);
    EXPECT_TRUE(instance(2).getVisible()) << "added while shown";
    mpIcons->hideIcons();
    EXPECT_FALSE(instance(2).getVisible());
    EXPECT_EQ(mpIcons->getIconCount(), 3);
    mpIcons->showIcons();
    mpIcons->resetIcons();
    EXPECT_EQ(mpIcons->getIconCount(), 0);
    for (s32 i = 0; i < G::ICON_NUM; ++i) EXPECT_FALSE(instance(i).getVisible()) << i;
    mpIcons->addIcon(5, 6, 0);
    EXPECT_FLOAT_EQ(instance(0).getPosX(), 5.0f);
}

// The record keeps places to whole layout units, looks, visibility and the
// display bit; a count outside 0-4 loads as none placed.
// Places past the s32 range store saturated.
TEST_F(TopViewIconGUITest, PlacesPastTheRecordsRangeStoreSaturated) {
    auto* inst = const_cast<cGUIInstNull*>(&instance(0));
    const struct {
        f32 x;
        s32 stored;
    } cases[] = {{3.0e9f, 2147483520}, {-3.0e9f, INT32_MIN}, {12.9f, 12}};
    for (const auto& c : cases) {
        inst->setPosX(c.x);
        std::array<u8, G::RECORD_BYTES> record{};
        mpIcons->storeToSave(record.data());
        s32 stored = 0;
        std::memcpy(&stored, record.data() + 8, 4);
        EXPECT_EQ(stored, c.stored) << c.x;
    }
}

TEST_F(TopViewIconGUITest, TheRecordRoundTripsAndBoundsItsCount) {
    viewport(1280, 720);
    mpIcons->showIcons();
    mpIcons->addIcon(641, 361, 1);
    mpIcons->addIcon(100, 50, 0);
    std::array<u8, G::RECORD_BYTES> record{};
    mpIcons->storeToSave(record.data());
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[1], 0);
    EXPECT_EQ(record[2], 1);
    EXPECT_EQ(record[4], 1);
    EXPECT_EQ(record[8], u8(961)) << "961.5 truncated";
    EXPECT_EQ(record[9], u8(961 >> 8));
    EXPECT_EQ(record[40], 1);
    EXPECT_EQ(record[42], 0);

    kxDelete(mpIcons);
    mpIcons = kxNew<G>();
    mpIcons->init();
    mpIcons->loadFromSave(record.data());
    EXPECT_EQ(mpIcons->getIconCount(), 2);
    EXPECT_TRUE(mpIcons->isShown());
    EXPECT_FLOAT_EQ(instance(0).getPosX(), 961.0f);
    EXPECT_FLOAT_EQ(instance(0).getPosY(), 541.0f);
    EXPECT_EQ(mpIcons->getIcon(0).mLook, 1);
    EXPECT_TRUE(sameRect(rect(0), mpIcons->getIcon(0).mLookB));
    EXPECT_TRUE(instance(1).getVisible());
    EXPECT_FALSE(instance(2).getVisible());
    std::array<u8, G::RECORD_BYTES> again{};
    mpIcons->storeToSave(again.data());
    EXPECT_EQ(again, record);

    for (const u16 count : {u16(5), u16(0xFFFF), u16(0x7FFF)}) {
        SCOPED_TRACE(count);
        record[0] = u8(count);
        record[1] = u8(count >> 8);
        mpIcons->loadFromSave(record.data());
        EXPECT_EQ(mpIcons->getIconCount(), 0);
        mpIcons->addIcon(1, 1, 0);
        EXPECT_EQ(mpIcons->getIconCount(), 1);
    }
}

// A load that reopens the GUI hands it the record before its set-up; the
// set-up's hidden display bit must not undo the record.
TEST_F(TopViewIconGUITest, ARecordLoadedBeforeTheSetUpHoldsAfterIt) {
    std::array<u8, G::RECORD_BYTES> record{};
    record[0] = 1;
    record[2] = 1;
    record[4] = 1;
    record[8] = 100;
    record[40] = 1;
    kxDelete(mpIcons);
    mpIcons = kxNew<G>();
    mpIcons->loadFromSave(record.data());
    mpIcons->init();
    EXPECT_EQ(mpIcons->getIconCount(), 1);
    EXPECT_TRUE(mpIcons->isShown());
    EXPECT_FLOAT_EQ(instance(0).getPosX(), 100.0f);
    EXPECT_TRUE(instance(0).getVisible());
    EXPECT_TRUE(sameRect(rect(0), mpIcons->getIcon(0).mLookB));
}

// Closing the icons tells the scenario that its map is no longer active.
TEST_F(TopViewIconGUITest, DeletionClosesTheScenariosIconMode) {
    auto* scenario = kxNew<nQK::sScenario>();
    scenario->setIconMode(1);
    kxDelete(mpIcons);
    mpIcons = nullptr;
    EXPECT_EQ(scenario->mIconMode, nQK::sScenario::ICON_MODE_CLOSED);
    kxDelete(scenario);
}
