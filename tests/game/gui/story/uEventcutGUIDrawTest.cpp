// The event-picture GUI drawn headless with the programs the build writes:
// a picture row's texture (its path in the text language) shows in the
// slot's picture object over a grey board, at half strength half-way
// through its fade in, whole once the fade ended and gone after its fade
// out; slot 1 shows its own picture beside slot 0's. The pictures are
// written as PNG files.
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
        mpEventcut = kxNew<uEventcutGUI>();
        mpEventcut->init();
        ASSERT_NE(mpEventcut->getLayout(), nullptr);
        showBoard(*mpEventcut);
    }
    void TearDown() override {
        if (mpEventcut != nullptr) kxDelete(mpEventcut);
        if (mpGUI != nullptr) kxDelete(mpGUI);
        PictureRender::TearDown();
    }
    // One move of the GUI and its picture.
    std::vector<u8> moveAndDraw() {
        mpEventcut->move();
        return drawUnit(*mpGUI, *mpEventcut);
    }

    sAppGUI* mpGUI = nullptr;
    uEventcutGUI* mpEventcut = nullptr;
};

}  // namespace

TEST_F(EventcutGUIDrawTest, ThePictureFadesInShowsAndFadesOutInItsSlot) {
    std::vector<u8> picture = moveAndDraw();
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    ASSERT_EQ(picture.size(), size_t(kWidth) * kHeight * 4);
    expectSlot0(picture, 0.0f, "before any picture");

    mpEventcut->showPicture(5, 0, kRowPath);
    mpEventcut->fade(4.0f, 0);
    mpEventcut->move();  // a quarter of the fade
    picture = moveAndDraw();
    EXPECT_FLOAT_EQ(mpEventcut->getPictureAlpha(0), 0.5f);
    writePicture(picture, "fade-in-half.png");
    expectSlot0(picture, 0.5f, "half-way through the fade in");

    for (u32 move = 0; move < 2; ++move) picture = moveAndDraw();
    EXPECT_FALSE(mpEventcut->isFading(0));
    writePicture(picture, "shown.png");
    expectSlot0(picture, 1.0f, "after the fade in");
    EXPECT_TRUE(near(pixelAt(picture, kSlot1.x + kSlot1.w / 2, kSlot1.y + kSlot1.h / 2), kGrey)) << "slot 1 is empty";

    // Slot 1 shows its own picture; slot 0 keeps its own.
    mpEventcut->showPicture(6, 1, kSecondPath);
    picture = moveAndDraw();
    writePicture(picture, "two-slots.png");
    expectSlot0(picture, 1.0f, "beside slot 1");
    EXPECT_TRUE(near(pixelAt(picture, kSlot1.x + kSlot1.w / 2, kSlot1.y + kSlot1.h / 2), kGreen));
    mpEventcut->hidePicture(1);

    // The event fader's tint darkens the picture.
    mpEventcut->setPictureColor(KxVector4{0.5f, 0.5f, 0.5f, 1.0f}, 0);
    picture = moveAndDraw();
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + kSlot0.w / 4, kSlot0.y + kSlot0.h / 2), 0xFF000080)) << "tinted red";
    mpEventcut->setPictureColor(KxVector4{1.0f, 1.0f, 1.0f, 1.0f}, 0);

    mpEventcut->fade(-2.0f, 0);
    picture = moveAndDraw();
    expectSlot0(picture, 0.5f, "half-way through the fade out");
    picture = moveAndDraw();
    EXPECT_FALSE(mpEventcut->mPictures[0].mShown);
    writePicture(picture, "faded-out.png");
    expectSlot0(picture, 0.0f, "after the fade out");
    EXPECT_TRUE(near(pixelAt(picture, kSlot1.x + kSlot1.w / 2, kSlot1.y + kSlot1.h / 2), kGrey)) << "slot 1 hidden";
}

// A picture whose file is missing leaves the slot without a texture: the
// board shows through and nothing fails.
TEST_F(EventcutGUIDrawTest, APictureWithoutItsFileDrawsNothing) {
    mpEventcut->showPicture(7, 0, "UI\\2_story\\eventcut\\tex\\missing_jpn");
    std::vector<u8> picture = moveAndDraw();
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + kSlot0.w / 4, kSlot0.y + kSlot0.h / 2), kGrey));
}

// 440's view: a pan of half the half screen to the right and a zoom of 2
// about the centre leave only the picture's blue half on the left of the
// screen; a move back over two moves passes half-way (pan 25, zoom 1.5).
TEST_F(EventcutGUIDrawTest, TheViewPansAndZoomsThePicture) {
    mpEventcut->showPicture(5, 0, kRowPath);
    mpEventcut->setView(50.0f, 0.0f, 2.0f, 0.001f, 0);
    std::vector<u8> picture = moveAndDraw();
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    EXPECT_FALSE(mpEventcut->isMoving());
    writePicture(picture, "view-zoomed.png");
    EXPECT_TRUE(near(pixelAt(picture, 100, 360), kBlue)) << "the red half left the screen";
    EXPECT_TRUE(near(pixelAt(picture, 600, 20), kBlue)) << "the picture fills the height";
    EXPECT_TRUE(near(pixelAt(picture, 700, 360), kGrey));

    mpEventcut->setView(0.0f, 0.0f, 1.0f, 2.0f, 0);
    picture = moveAndDraw();
    EXPECT_TRUE(mpEventcut->isMoving());
    writePicture(picture, "view-half-way.png");
    EXPECT_TRUE(near(pixelAt(picture, 200, 360), kRed));
    EXPECT_TRUE(near(pixelAt(picture, 600, 360), kBlue));
    EXPECT_TRUE(near(pixelAt(picture, 1000, 360), kGrey));
    EXPECT_TRUE(near(pixelAt(picture, 600, 60), kGrey));
    picture = moveAndDraw();
    EXPECT_FALSE(mpEventcut->isMoving());
    expectSlot0(picture, 1.0f, "back at the layout's place");
}
