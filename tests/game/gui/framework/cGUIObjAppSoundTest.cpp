// The layout's sound objects over the sound front of the sample data: the
// BGM object's play types and the SE object's play event.
#include <memory>

#include "game/gui/framework/cGUIObjAppSound.h"
#include "game/gui/front/uStartProductionGUI.h"
#include "game/sound/AppSoundFixture.h"

namespace {

class AppSoundObjectTest : public AppSoundFixture {
protected:
    void TearDown() override {
        if (mpSound != nullptr) mpSound->stopAllStreamsNow();
        kxDelete(mpOwner);
        AppSoundFixture::TearDown();
    }
    s32 slotState(u32 slot) const { return mpSound->getBgmSlot(slot).mState[sAppSound::FAMILY_QK]; }
    uGUI* mpOwner = kxNew<uStartProductionGUI>();
};

TEST_F(AppSoundObjectTest, TheBgmObjectRequestsATrackOnceAndOnlyWhenItBelongsToAGUI) {
    enterSet(sLauncher::EPISODE_QK);
    cGUIObjAppBGM bgm;
    EXPECT_EQ(bgm.getStreamType(), 8);
    EXPECT_EQ(bgm.getStreamNo(), -1);
    bgm.setPlayType(cGUIObjAppBGM::PLAY);
    EXPECT_EQ(bgm.getPlayType(), 0u) << "a value set before the object belongs to a GUI is dropped";
    bgm.mpOwner = mpOwner;
    bgm.setStreamType(0);
    bgm.setStreamNo(5);

    // Type 1 for a track already requested keeps 1 and requests nothing.
    mpSound->requestBgmQK(0, 5, 1.0f, false);
    bgm.setPlayType(cGUIObjAppBGM::PLAY_UNLESS_REQUESTED);
    for (u32 frame = 0; frame < 3; ++frame) bgm.update(1.0f);
    EXPECT_EQ(bgm.getPlayType(), 1u);
    EXPECT_EQ(slotState(1), sAppSound::BGM_STATE_FREE);
    // Type 2 requests without the check, then rests.
    bgm.setPlayType(cGUIObjAppBGM::PLAY);
    bgm.update(1.0f);
    EXPECT_EQ(bgm.getPlayType(), 0u);
    EXPECT_EQ(slotState(1), sAppSound::BGM_STATE_REQUESTED);
    // Stream types from 8 on name no track.
    bgm.setStreamType(8);
    bgm.setPlayType(cGUIObjAppBGM::PLAY);
    bgm.update(1.0f);
    EXPECT_EQ(bgm.getPlayType(), 2u);
}

TEST_F(AppSoundObjectTest, TheSeObjectsEventResetsAfterItActs) {
    enterSet(sLauncher::EPISODE_QK);
    cGUIObjAppSE se;
    EXPECT_EQ(se.getSeType(), cGUIObjAppSE::DEFAULT_TYPE_QK);
    EXPECT_EQ(se.getRequestNo(), -1);
    se.setSeType(0xFFFF);
    EXPECT_EQ(se.getSeType(), -1) << "16 bits, read back sign-extended";
    se.setSeType(0);
    // Stopping without a request number stops nothing and resets.
    se.setPlaySe(cGUIObjAppSE::SE_STOP);
    se.update(1.0f);
    EXPECT_EQ(se.getPlaySe(), 0u);
    se.setRequestNo(1);
    se.setPlaySe(cGUIObjAppSE::SE_PLAY);
    se.update(1.0f);
    EXPECT_EQ(se.getPlaySe(), 0u);
    se.setPlaySe(7);
    se.update(1.0f);
    EXPECT_EQ(se.getPlaySe(), 7u) << "other values stay";
    // The VX set's default type.
    leaveSet();
    enterSet(sLauncher::EPISODE_VX);
    cGUIObjAppSE vx;
    EXPECT_EQ(vx.getSeType(), cGUIObjAppSE::DEFAULT_TYPE_VX);
}

}  // namespace
