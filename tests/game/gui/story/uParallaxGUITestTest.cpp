// The parallax test GUI over its generated layout: the null instance 3
// with depth state 1 and the side animations 2 and 4.
#include "game/gui/story/uParallaxGUITest.h"

#include <gtest/gtest.h>

#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstNull.h"
#include "sampledata/VerdictSamples.h"

namespace {

class ParallaxGUITest : public nSubPanelTest::SubPanelFixture {};

TEST_F(ParallaxGUITest, TheSetUpTakesTheNullAndBothSides) {
    EXPECT_STREQ(nGameGUILayout::PARALLAX_TEST, nSampleData::kParallaxLayout);
    addLayout(nSampleData::kParallaxLayout, nSampleData::parallaxLayout());
    auto* gui = kxNew<uParallaxGUITest>();
    gui->init();
    ASSERT_NE(gui->mpNull, nullptr);
    EXPECT_EQ(gui->mpNull->mId, uParallaxGUITest::NULL_INSTANCE);
    ASSERT_TRUE(gui->mpNull->isKindOf(&cGUIInstNull::DTI));
    EXPECT_EQ(static_cast<cGUIInstNull*>(gui->mpNull)->getDepthState(), 1u);
    ASSERT_NE(gui->mpAnim[uParallaxGUITest::SIDE_L], nullptr);
    ASSERT_NE(gui->mpAnim[uParallaxGUITest::SIDE_R], nullptr);
    EXPECT_EQ(gui->mpAnim[uParallaxGUITest::SIDE_L]->mId, 2u);
    EXPECT_EQ(gui->mpAnim[uParallaxGUITest::SIDE_R]->mId, 4u);
    kxDelete(gui);
}

}  // namespace
