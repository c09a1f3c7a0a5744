#pragma once
// Draws of the screen-space units recorded on the headless device: the
// screen at 1920 x 1080 (their targets follow it), a frame target set of
// the test's own, and one frame per draw whose branch names are collected.
#include <string>
#include <vector>

#include "render/objects/DrawScene.h"
#include "render/support/PrimitivePictureFixture.h"

class ScreenUnitFrameTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mSavedScreen[0] = render().mScreenSize[0];
        mSavedScreen[1] = render().mScreenSize[1];
        render().mScreenSize[0] = 1920;
        render().mScreenSize[1] = 1080;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            render().mScreenSize[0] = mSavedScreen[0];
            render().mScreenSize[1] = mSavedScreen[1];
        }
        PrimitivePictureFixture::TearDown();
    }
    // A frame whose context has the pass mask and the test's target set.
    void beginUnitFrame(u16 passMask) {
        beginTargetFrame(4 * kItems);
        mDraw.setPassMask(passMask);
        mDraw.setScene(&mScene);
    }
    // The names of the branches recorded so far.
    std::vector<std::string> branchNames() const {
        std::vector<std::string> names;
        for (u32 i = 0; const nDraw::BranchCommand* branch = mDraw.getBranch(i); ++i) names.emplace_back(branch->mpName);
        return names;
    }
    // Closes the frame; the draws must have left the state stack as found.
    void endUnitFrame() {
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().endFrame();
    }

    nDraw::Scene mScene;

private:
    s32 mSavedScreen[2] = {};
};
