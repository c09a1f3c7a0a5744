// The event-picture GUI drawn headless with the programs the build writes:
// a picture row's texture (its path in the text language) shows in the
// slot's picture object over a grey board, at half strength half-way
// through its fade in, whole once the fade ended and gone after its fade
// out; a cross-fade hands the old picture to the cross-fade slot. The
// pictures are written as PNG files.
#include "game/gui/story/EventcutPicture.h"

namespace {

using namespace nEventcutPicture;

class EventcutGUIDrawTest : public PictureRender {
protected:
    void SetUp() override {
        PictureRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        mpGUI->setLanguage(1, false);
        loadLayoutAndPictures();
        if (HasFatalFailure()) return;
        mpTables = pictureTables<nQK::sAppTable>();
        nScriptPlayerServices::useTables(mpTables);
        mpEventcut = kxNew<uEventcutGUI>();
        mpEventcut->init();
        mpMain = mpEventcut->getSlot(0);
        ASSERT_TRUE(mpMain != nullptr && mpMain->getLayout() != nullptr);
        showBoard(*mpMain);
    }
    void TearDown() override {
        if (mpEventcut != nullptr) kxDelete(mpEventcut);
        nScriptPlayerServices::useTables(nullptr);
        if (mpTables != nullptr) kxDelete(mpTables);
        if (mpGUI != nullptr) kxDelete(mpGUI);
        PictureRender::TearDown();
    }
    // One frame of the GUI and its slots; the main slot's picture.
    std::vector<u8> moveAndDraw() {
        mpEventcut->move();
        for (u32 n = 0; n < uEventcutGUI::SLOT_NUM; ++n) mpEventcut->getSlot(n)->move();
        return drawUnit(*mpGUI, *mpMain);
    }

    sAppGUI* mpGUI = nullptr;
    nQK::sAppTable* mpTables = nullptr;
    uEventcutGUI* mpEventcut = nullptr;
    uEventcutGUIImpl* mpMain = nullptr;
};

}  // namespace

// The fade level runs per frame of the main system's delta (1 here); a
// level that lands on its end runs one more frame before the fade stops.
// The fade and the tint reach the picture through the Null's ColorScale.
TEST_F(EventcutGUIDrawTest, ThePictureFadesInShowsAndFadesOutInTheMainSlot) {
    std::vector<u8> picture = moveAndDraw();
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    expectSlot0(picture, 0.0f, "before any picture");
    ASSERT_NE(mpMain->mpNull, nullptr);

    ASSERT_TRUE(mpEventcut->showPictureQK(5, 0, 0));
    mpEventcut->fadePicture(4.0f, 0);
    EXPECT_EQ(mpMain->mpNull->getDrawPass(), 0u) << "a fade draws in pass 0";
    moveAndDraw();
    picture = moveAndDraw();  // half of the fade
    EXPECT_FLOAT_EQ(mpEventcut->getPictureAlpha(0), 0.5f);
    EXPECT_FLOAT_EQ(mpMain->mpNull->getColorScale().w, 0.5f);
    writePicture(picture, "fade-in-half.png");
    EXPECT_TRUE(mpEventcut->isTransitioning(0));

    for (u32 frame = 0; frame < 3; ++frame) picture = moveAndDraw();
    EXPECT_TRUE(mpEventcut->isTransitioning(0)) << "the level stands at 1 for one frame";
    picture = moveAndDraw();
    EXPECT_FALSE(mpEventcut->isTransitioning(0));
    EXPECT_EQ(mpMain->mpNull->getDrawPass(), 0u);
    writePicture(picture, "shown.png");
    expectSlot0(picture, 1.0f, "after the fade in");

    // The event fader's tint goes to the displayed slot's colour.
    mpEventcut->setPictureColor(KxVector4{0.5f, 0.5f, 0.5f, 1.0f}, 0);
    EXPECT_FLOAT_EQ(mpMain->mpNull->getColorScale().x, 0.5f);
    mpEventcut->setPictureColor(KxVector4{1.0f, 1.0f, 1.0f, 1.0f}, 0);

    mpEventcut->fadePicture(-2.0f, 0);
    EXPECT_EQ(mpEventcut->getPictureId(0), -1) << "forgotten as the fade out starts";
    moveAndDraw();
    EXPECT_FLOAT_EQ(mpMain->mpNull->getColorScale().w, 0.5f);
    for (u32 frame = 0; frame < 3; ++frame) picture = moveAndDraw();
    EXPECT_FALSE(mpEventcut->isSlotShown(0, 0));
    picture = moveAndDraw();
    writePicture(picture, "faded-out.png");
    expectSlot0(picture, 0.0f, "after the fade out");
}

// A picture whose file is missing is not shown and the slot stays hidden.
TEST_F(EventcutGUIDrawTest, APictureWithoutItsFileIsNotShown) {
    EXPECT_FALSE(mpEventcut->showPictureQK(7, 0, 0));
    EXPECT_FALSE(mpEventcut->showPictureQK(9999, 0, 0)) << "a row past the table";
    EXPECT_FALSE(mpEventcut->showPictureQK(-3, 0, 0));
    EXPECT_FALSE(mpEventcut->isSlotShown(0, 0));
    EXPECT_EQ(mpEventcut->getPictureId(0), -1);
}

// The cross-fade moves the old picture to slot 2, which fades out and is
// hidden once its fade ends; the main slot then holds the new picture.
TEST_F(EventcutGUIDrawTest, TheCrossFadeHandsTheOldPictureToTheCrossFadeSlot) {
    ASSERT_TRUE(mpEventcut->showPictureQK(5, 0, 0));
    moveAndDraw();
    mpEventcut->changePictureQK(6, 2.0f, 0);
    EXPECT_TRUE(mpEventcut->isTransitioning(0));
    EXPECT_TRUE(mpEventcut->isSlotShown(2, 0));
    EXPECT_EQ(mpEventcut->getPictureId(0), 6);
    for (u32 frame = 0; frame < 4; ++frame) moveAndDraw();
    EXPECT_FALSE(mpEventcut->isTransitioning(0));
    EXPECT_FALSE(mpEventcut->isSlotShown(2, 0));
    std::vector<u8> picture = moveAndDraw();
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + kSlot0.w / 4, kSlot0.y + kSlot0.h / 2), kGreen));
}
