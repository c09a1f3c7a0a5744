// The sky unit's draw: its map branches in order, the depth maps only when
// the air changed, and nothing at all without a description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/environment/rSky.h"
#include "fx/environment/uSky.h"
#include "fx/support/FilterFrameFixture.h"
#include "render/device/DrawCommand.h"

namespace {

class SkyDrawTest : public FilterFrameTest {
protected:
    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpSky = kxNew<uSky>();
        mpSky->setResource(&mDescription);
        mpSky->init();
    }
    void TearDown() override {
        if (mpSky != nullptr) kxDelete(mpSky);
        FilterFrameTest::TearDown();
    }
    // One move and draw; the names of the branches it opened, in order.
    std::vector<std::string> drawnBranches() {
        mpSky->move();
        beginRenderFrame();
        beginContext();
        mDraw.setScene(&mScene);
        mpSky->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the sky's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        std::vector<std::string> names;
        for (u32 i = 0; mDraw.getBranch(i) != nullptr; ++i) names.emplace_back(mDraw.getBranch(i)->mpName);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return names;
    }

    rSky mDescription;
    uSky* mpSky = nullptr;
};

const std::string kDepth = "Rayleigh/Mie Depth Map";
const std::string kScatter = "Downscale Scatter Map";

TEST_F(SkyDrawTest, DepthMapsFirstThenOnlyWhenTheAirChanges) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(drawnBranches(), (Names{kDepth, kScatter})) << "first frame";
    EXPECT_FALSE(mpSky->mDepthMapDirty);
    EXPECT_EQ(drawnBranches(), (Names{kScatter})) << "an unchanged sky keeps its depth maps";
    mDescription.mEarthRadius += 1.0f;
    EXPECT_EQ(drawnBranches(), (Names{kDepth, kScatter})) << "a new earth radius";
    EXPECT_EQ(drawnBranches(), (Names{kScatter}));
    mpSky->mTime = 43200000;
    EXPECT_EQ(drawnBranches(), (Names{kScatter})) << "the time of day does not change the air";
}

TEST_F(SkyDrawTest, WithoutADescriptionNothingIsDrawn) {
    mpSky->setResource(nullptr);
    EXPECT_TRUE(drawnBranches().empty());
    EXPECT_TRUE(mpSky->mDepthMapDirty) << "the maps wait for a description";
}

}  // namespace
