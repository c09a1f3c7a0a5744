// The layout's sound objects over the sound front of the sample data: the
// BGM object's play types and the SE object's play event, set directly and
// by a layout's keyed track at its frame.
#include <memory>

#include "game/gui/framework/cGUIObjAppSound.h"
#include "game/gui/framework/cGUIObjOpeningDemoMessage.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/trial/uStartProductionGUI.h"
#include "game/sound/AppSoundFixture.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "sampledata/SampleData.h"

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

// The sample data set's sound-objects layout: its BGM object is told to
// play track (0, 5) at frame 5 of its sequence: nothing is requested before
// that frame, the track once after it; the SE object's event reaches it, and
// the opening-demo object names its scenario.
TEST_F(AppSoundObjectTest, ALayoutsTrackPlaysTheBgmAtItsFrame) {
    using namespace nGuiLayoutFixture;
    enterSet(sLauncher::EPISODE_QK);
    constexpr const char* kPath = nSampleData::kSoundObjectsLayout;
    const Layout layout = nSampleData::soundObjectsLayout();
    auto* resource = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, kPath, 0, 0));
    ASSERT_NE(resource, nullptr);
    const std::vector<uint8_t> bytes = build(layout).bytes;
    ASSERT_TRUE(resource->loadImage(bytes.data(), u32(bytes.size())));
    resource->addState(cResource::STATE_LOADED);

    void* block = kxAllocatorOf(&uAppGUI::DTI)->allocTagged(sizeof(uAppGUI), 16, uAppGUI::DTI.getId());
    auto* gui = ::new (block) uAppGUI(kPath);
    gui->init();
    cGUIInstance* instance = gui->findInstance("sound");
    ASSERT_NE(instance, nullptr);
    instance->setActive(true);
    gui->setInstanceSequence(instance, 1);
    const auto requested = [&] {
        u32 count = 0;
        for (u32 slot = 0; slot < sAppSound::BGM_SLOT_NUM; ++slot) count += slotState(slot) == sAppSound::BGM_STATE_REQUESTED;
        return count;
    };
    for (u32 frame = 0; frame < 4; ++frame) gui->advanceFrame(1.0f);
    EXPECT_EQ(requested(), 0u) << "before frame 5";
    auto* se = static_cast<cGUIObjAppSE*>(gui->findChild(instance, "se"));
    ASSERT_NE(se, nullptr);
    for (u32 frame = 0; frame < 4; ++frame) gui->advanceFrame(1.0f);
    EXPECT_EQ(requested(), 1u);
    EXPECT_TRUE(mpSound->isBgmRequested(sAppSound::FAMILY_QK, 0, 5));
    EXPECT_EQ(se->getPlaySe(), 7u) << "the event's value reached the SE object";
    auto* demo = static_cast<cGUIObjOpeningDemoMessage*>(gui->findChild(instance, "demo"));
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(demo->isKindOf(&cGUIObjOpeningDemoMessage::DTI));
    EXPECT_EQ(demo->getScenarioId(), 2u);
    kxDelete(gui);
    mpResource->release(resource);
}

}  // namespace
