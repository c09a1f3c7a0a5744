// The back-log bar over the sample layout: its set-up hides the bar, it
// opens only once the back log has set a range, is dragged by the pointer
// and closes again.
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"

#include <gtest/gtest.h>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObj2D.h"

namespace {

using namespace nSubPanelTest;

class SubPanelBacklogBarGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpBar = makePanel<uSubPanelBacklogBarGUI>();
    }
    void frame(const Mouse& mouse = noPointer()) {
        input(mouse);
        mpBar->move();
        mpBar->update();
        mpBar->postMove();
        place(mpBar);
    }
    uSubPanelBacklogBarGUI* mpBar = nullptr;
};

TEST_F(SubPanelBacklogBarGUITest, TheBarOpensOnlyWithARangeIsDraggedAndCloses) {
    ASSERT_NE(mpBar->mpAnimScrollBar, nullptr);
    cScrollGUI& scroll = mpBar->getScroll();
    EXPECT_EQ(scroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_OFF));
    EXPECT_FALSE(scroll.mpBarRoot->getVisible());
    auto* root = static_cast<cGUIInstNull*>(mpBar->findInstance("Null"));
    EXPECT_FLOAT_EQ(root->getPosX(), 1700.0f);
    EXPECT_FLOAT_EQ(root->getPosY(), 540.0f);

    mpBar->setShown(false);
    mpBar->showBar();
    mpBar->hideBar();
    EXPECT_FALSE(scroll.isActive()) << "no range, nothing happens";
    EXPECT_EQ(scroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_OFF));
    EXPECT_FALSE(mpBar->isShown());

    // The back log sets the range and the size.
    scroll.setRange(300, 900, 300);
    mpBar->mScrollBarSize = 0.0f;
    mpBar->mRangeSet = true;
    mpBar->showBar();
    EXPECT_TRUE(mpBar->isShown());
    EXPECT_TRUE(scroll.isOpening());
    for (u32 f = 0; f < 5; ++f) frame();
    EXPECT_EQ(scroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_SHOWN));
    EXPECT_FLOAT_EQ(scroll.getKnobPosY(), -210.0f);

    const f32 x = nSampleData::kHitSize / 2;
    frame(pointer(x, 10, true, true));
    frame(pointer(x, 11, true));
    EXPECT_TRUE(mpBar->isDragging());
    frame(pointer(x, 221, true));
    frame(pointer(x, 221, false));
    EXPECT_FALSE(mpBar->isDragging());
    EXPECT_EQ(scroll.getScrollPos(), 300);

    mpBar->hideBar();
    EXPECT_FALSE(mpBar->mRangeSet);
    for (u32 f = 0; f < 5; ++f) frame();
    EXPECT_EQ(scroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_OFF));
    EXPECT_FALSE(scroll.isActive());
}

}  // namespace
