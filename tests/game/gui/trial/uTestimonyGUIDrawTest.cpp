// The testimony caption drawn headless over the generated layout: shown,
// its band carries the colour the generator gives its sequence; while the
// scenario's caption-hidden bit is set nothing is drawn though the band
// keeps animating, and clearing the bit shows it again.
#include "game/gui/story/EventcutPicture.h"

#include <initializer_list>

#include "game/app/sLauncher.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/TrialSamples.h"

namespace {

using namespace nEventcutPicture;

class TestimonyGUIDrawTest : public PictureRender {
protected:
    void SetUp() override {
        PictureRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, uTestimonyGUI::LAYOUT,
                                  build(nSampleData::courtCaptionLayout()).bytes),
                  nullptr);
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpScenario = kxNew<nQK::sScenario>();
        mpCaption = kxNew<uTestimonyGUI>();
        mpCaption->init();
        ASSERT_NE(mpCaption->mpCaption, nullptr);
    }
    void TearDown() override {
        for (KxObject* object : std::initializer_list<KxObject*>{mpCaption, mpScenario, mpLauncher, mpGUI})
            if (object != nullptr) kxDelete(object);
        PictureRender::TearDown();
    }
    // A point inside the band whether or not the layout is scaled onto the
    // smaller target: the band's centre scaled.
    u32 bandPixel(const std::vector<u8>& picture) const {
        const f32 scaleX = f32(kWidth) / f32(nSampleData::kTrialLayoutWidth);
        const f32 scaleY = f32(kHeight) / f32(nSampleData::kTrialLayoutHeight);
        return pixelAt(picture, (nSampleData::kCaptionX + nSampleData::kCaptionWidth / 2) * scaleX,
                       (nSampleData::kCaptionY + nSampleData::kCaptionHeight / 2) * scaleY);
    }

    sAppGUI* mpGUI = nullptr;
    sLauncher* mpLauncher = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    uTestimonyGUI* mpCaption = nullptr;
};

}  // namespace

// The target is not cleared between draws, so the hidden frames come first.
TEST_F(TestimonyGUIDrawTest, TheCaptionHiddenBitKeepsTheBandFromBeingDrawn) {
    mpCaption->setCaption(uTestimonyGUI::KIND_SECOND, 1);
    const u32 band = nSampleData::trialFaceColour(nSampleData::TrialLayout::CourtCaption, uTestimonyGUI::SEQUENCE_SECOND);
    mpScenario->setDisplayFlag(sScenario::DISPLAY_CAPTION_HIDDEN, true);
    std::vector<u8> picture = drawUnit(*mpGUI, *mpCaption);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    EXPECT_FALSE(near(bandPixel(picture), band)) << "hidden while the bit is set";
    picture = drawUnit(*mpGUI, *mpCaption);
    EXPECT_FALSE(near(bandPixel(picture), band));
    EXPECT_EQ(mpCaption->mpCaption->getSequenceId(), uTestimonyGUI::SEQUENCE_SECOND) << "the band keeps animating";

    mpScenario->setDisplayFlag(sScenario::DISPLAY_CAPTION_HIDDEN, false);
    picture = drawUnit(*mpGUI, *mpCaption);
    writePicture(picture, "caption-shown.png");
    EXPECT_TRUE(near(bandPixel(picture), band)) << std::hex << bandPixel(picture);
}
