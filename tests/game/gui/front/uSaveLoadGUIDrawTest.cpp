// The save list drawn headless over its sample layout and read back: the
// backdrop, the info line and the rows in view, each in its sequence's face,
// with the info line's and the panels' texts painted from a font generated at
// the texts' own size (32), within 2 per channel. The picture goes to a PNG.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/support/GUIDrawPicture.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MemorySaveStorage.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/support/TextPicture.h"
#include "gui_layout/GuiLayoutFixture.h"
#include "gui_text/GuiTextFixture.h"
#include "platform/gpu/SwapChain.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"
#include "sampledata/SaveLoadSamples.h"

namespace {

namespace sample = nSampleData;
using Screen = uSaveLoadGUI;

constexpr u32 kWidth = 1920, kHeight = 1080;
constexpr u32 kItems = 4096;
constexpr u32 kTextSize = 32;
// The layout's centre on the 1920 x 1080 target, one unit a pixel.
constexpr f32 kCentreX = kWidth / 2.0f, kCentreY = kHeight / 2.0f;

class SaveListDrawTest : public GUIDrawPicture {
protected:
    void SetUp() override {
        GUIDrawPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startGUISystem(4096, kWidth, kHeight);
        mpSave = kxNew<sAppSaveData>();
        mpSave->setStorage(&mStorage);
        mpSave->setup();
        const Messages saveload = sample::saveLoadMessages("jpn"), titles = sample::titleSlotMessages("jpn");
        hold(Screen::TEXTS, saveload);
        hold(Screen::TITLES, titles);
        ASSERT_TRUE(useGeneratedFont({&saveload, &titles}, kTextSize));
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, Screen::LAYOUT, nGuiLayoutFixture::build(sample::saveLoadLayout()).bytes),
                  nullptr);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        if (mpScreen != nullptr) kxDelete(mpScreen);
        if (mpGUI != nullptr) mpGUI->closeAll();
        while (mpSave != nullptr && mpSave->isBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (mpSave != nullptr) mpSave->setStorage(nullptr);
        releaseGUIResources();
        if (mpSave != nullptr) kxDelete(mpSave);
        stopGUISystem();
        GUIDrawPicture::TearDown();
    }
    void hold(const char* path, const Messages& messages) {
        const std::string name = path;
        ASSERT_TRUE(holdMessages(path, name.substr(name.rfind('\\') + 1), messages)) << path;
    }
    void frame() {
        mpScreen->update();
        mpScreen->move();
        mpScreen->updateLayout(uGUI::LayoutRect{0, 0, s32(kWidth), s32(kHeight)});
    }
    // Slots in use, each with a summary of set nVX's first episode.
    void use(std::initializer_list<u32> slots) {
        for (u32 slot : slots) {
            cSaveSlotInfo* info = mpSave->getSlotInfo(slot);
            *info = cSaveSlotInfo{};
            info->mTag = nSaveBlock::SUMMARY_TAG;
            info->mTime = 100 + slot;
            info->mSet = 1;
            info->mYear = 2026;
            info->mMonth = 3;
            info->mDay = 9 + slot;
            info->mHour = 14;
            info->mMinute = 5;
            info->mSecond = 7;
            info->mChapterNo = s32(slot);
        }
    }
    // What the layout and the font paint of the list at rest: the backdrop,
    // the info line and the four rows in view in their faces, the used rows'
    // label plates, and every text's glyphs over them, on black; the scroll
    // bar's column is not computed.
    nTextPicture::Picture listPicture() const {
        nTextPicture::Picture expected(kWidth, kHeight, 0xFF000000);
        const auto face = [&](const sample::SaveLoadRect& r, f32 x, f32 y, u32 colour) {
            paintFace(expected, s32(kCentreX + x + r.x), s32(kCentreY + y + r.y), s32(r.width), s32(r.height), colour);
        };
        face(sample::kSaveLoadBackdrop, 0, 0, sample::saveLoadFaceColour(0, mpScreen->mpBackground->getSequenceId()));
        face(sample::kSaveLoadInfo, 0, sample::kSaveLoadInfoY, sample::saveLoadFaceColour(1, mpScreen->mInfo.getSequence()));
        const sample::SaveLoadRect& text = sample::kSaveLoadInfoText;
        nTextPicture::paintShown(expected, *mpScreen->mInfo.mpText, mFont, kCentreX + text.x,
                                 kCentreY + sample::kSaveLoadInfoY + text.y, false);
        const sample::SaveLoadRect panel{-sample::kSaveLoadPanelWidth / 2.0f, -sample::kSaveLoadPanelHeight / 2.0f,
                                         sample::kSaveLoadPanelWidth, sample::kSaveLoadPanelHeight};
        for (s32 entry = 0; entry <= s32(Screen::AUTO_ENTRY); ++entry) {
            const cSaveLoadSlot& slot = mpScreen->panelOf(entry);
            const f32 y = slot.getY();
            if (!mpScreen->isRowVisible(y)) continue;
            face(panel, 0, y, sample::saveLoadFaceColour(2, slot.mpInstBase->getSequenceId()));
            const cGUIObject* label = slot.mpInstBase->getRootObject()->findById(cSaveLoadBase::EMPTY_HIDDEN_OBJECT);
            if (label != nullptr && label->getVisible()) face(sample::kSaveLoadLabel, 0, y, sample::kSaveLoadLabelColour);
            const sample::SaveLoadRect* places[] = {&sample::kSaveLoadNumber, &sample::kSaveLoadDate, &sample::kSaveLoadPlace};
            for (u32 i = 0; i < cSaveLoadSlot::TEXT_NUM; ++i) {
                if (slot.mpTexts[i] == nullptr) continue;
                nTextPicture::paintShown(expected, *slot.mpTexts[i], mFont, kCentreX + places[i]->x, kCentreY + y + places[i]->y,
                                         false);
            }
        }
        const f32 barLeft = kCentreX + sample::kSaveLoadScrollX - sample::kSaveLoadKnobWidth;
        for (u32 y = 0; y < kHeight; ++y)
            for (u32 x = u32(barLeft); x < u32(barLeft + 2.0f * sample::kSaveLoadKnobWidth); ++x)
                expected.pixels[size_t(y) * kWidth + x] = nTextPicture::kAny;
        return expected;
    }
    static std::string scratchPath(const std::string& name) { return GUIDrawPicture::scratchPath("save-list", name); }

    MemorySaveStorage mStorage;
    sAppSaveData* mpSave = nullptr;
    Screen* mpScreen = nullptr;
};

}  // namespace

// Save mode over slots 1 and 2 in use: the cursor on the free slot 0, the
// window from the auto-save row, which shows no number; the used panels show
// their numbers, dates and places, the empty ones their numbers and the
// empty slot's line.
TEST_F(SaveListDrawTest, TheSaveListsTextsAreTheFontsGlyphsOnTheRowsInView) {
    use({1, 2});
    void* block = kxAllocatorOf(&Screen::DTI)->allocTagged(sizeof(Screen), 16, Screen::DTI.getId());
    mpScreen = ::new (block) Screen();
    mpScreen->init();
    ASSERT_NE(mpScreen->getLayout(), nullptr);
    ASSERT_NE(mpScreen->mInfo.mpText, nullptr);
    mpScreen->start(Screen::MODE_SAVE, 0, true, false, Screen::NO_START_SLOT, false, false, false);
    for (u32 f = 0; f < 60 && mpScreen->getRoutine() != Screen::ROUTINE_INPUT; ++f) frame();
    ASSERT_EQ(mpScreen->getRoutine(), u32(Screen::ROUTINE_INPUT));
    for (u32 f = 0; f < 8; ++f) frame();
    ASSERT_EQ(mpScreen->mCursor, 0);
    EXPECT_FALSE(mpScreen->mSlots[1].getTexts().mDate.empty()) << "a used slot's date";
    EXPECT_FALSE(mpScreen->mSlots[0].getTexts().mPlace.empty()) << "the empty slot's line";
    EXPECT_TRUE(mpScreen->mAutoSlot.getTexts().mNumber.empty()) << "the auto-save row is not numbered";

    const std::vector<u8> picture = drawFrame(*mpGUI, *mpScreen, kWidth, kHeight, kItems, true);
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(nGpu::writePng(scratchPath("save-list.png"), nGpu::Image{kWidth, kHeight, picture}));
    EXPECT_EQ(nTextPicture::countDifferences(picture, listPicture(), "save-list.png"), 0u);
}
