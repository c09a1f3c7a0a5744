// The event-picture GUI drawn headless with the programs the build writes:
// a picture row's texture (its path in the text language) shows in the
// slot's picture object over a grey board, at half strength half-way
// through its fade in, whole once the fade ended and gone after its fade
// out; a cross-fade hands the old picture to the cross-fade slot. The
// pictures are written as PNG files.
#include "game/gui/story/EventcutPicture.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "render/camera/sCamera.h"
#include "gui/object/cGUIObjTexture.h"
#include "sampledata/EventcutSamples.h"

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

// A shown picture draws what its texture resource holds at draw time: a
// texture handed to the resource later (as the pair reasoning's capture is
// handed to the still picture's resource) replaces the loaded one in the
// slot, with no new show.
TEST_F(EventcutGUIDrawTest, AShownPictureDrawsTheTextureItsResourceHoldsNow) {
    ASSERT_TRUE(mpEventcut->showPictureQK(5, 0, 0));
    std::vector<u8> picture = moveAndDraw();
    if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
    for (u32 frame = 0; frame < 3; ++frame) picture = moveAndDraw();
    expectSlot0(picture, 1.0f, "the loaded picture");

    sResource* manager = sResource::getInstance();
    ASSERT_NE(manager, nullptr);
    auto* shown = static_cast<rTexture*>(manager->getResource(&rTexture::DTI, kEnglishPath, sResource::OPTION_SYNC));
    auto* other = static_cast<rTexture*>(manager->getResource(&rTexture::DTI, kSecondPath, sResource::OPTION_SYNC));
    ASSERT_TRUE(shown != nullptr && other != nullptr && other->getTexture() != nullptr);
    ASSERT_TRUE(other->getTexture()->addRef());
    shown->setTexture(other->getTexture());
    picture = moveAndDraw();
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + kSlot0.w / 4, kSlot0.y + kSlot0.h / 2), kGreen));
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + 3 * kSlot0.w / 4, kSlot0.y + kSlot0.h / 2), kGreen));
    EXPECT_TRUE(near(pixelAt(picture, kSlot0.x - 20, kSlot0.y + kSlot0.h / 2), kGrey)) << "the board beside it";
    manager->release(shown);
    manager->release(other);
}

// The pair reasoning's still picture (row 124 in this set) shows only the
// part of its texture the scene is captured into: 1920 of 2048 columns from
// the left, 1080 of 2048 rows from the bottom. The picture's red left half
// then reaches past the slot's middle, where an ordinary picture's blue
// half begins.
TEST_F(EventcutGUIDrawTest, TheStillPictureShowsOnlyTheCapturedPartOfItsTexture) {
    const std::pair<KxRect, KxRect> rects[] = {{{0, 0, 2048, 2048}, {0, 968, 1920, 2048}},
                                               {{0, 0, 1024, 512}, {0, 242, 960, 512}},
                                               {{100, 50, 164, 82}, {100, 65, 160, 82}}};
    for (const auto& [whole, part] : rects) EXPECT_EQ(uEventcutGUI::stillRect(whole), part) << whole.right;

    mpTables->mEVENTCUT->list[124].path = KxString(kRowPath);
    mpTables->mEVENTCUT->list[124].topview = -1;
    const f32 pastMiddle = kSlot0.x + kSlot0.w * 0.52f, y = kSlot0.y + kSlot0.h / 2;
    for (const s32 id : {5, 124}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(mpEventcut->showPictureQK(id, 0, 0));
        std::vector<u8> picture = moveAndDraw();
        if (picture.empty()) FAIL() << "the root package has no program for the GUI's quads";
        for (u32 frame = 0; frame < 3; ++frame) picture = moveAndDraw();
        EXPECT_TRUE(near(pixelAt(picture, pastMiddle, y), id == 124 ? kRed : kBlue)) << std::hex << pixelAt(picture, pastMiddle, y);
        EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + kSlot0.w / 4, y), kRed));
        EXPECT_TRUE(near(pixelAt(picture, kSlot0.x + kSlot0.w * 0.9f, y), kBlue));
    }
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

namespace {

// The main slot's pan/zoom over a 1024 x 512 base on a 1920 x 1080 viewport.
class EventcutPanZoomTest : public EventcutGUIDrawTest {
protected:
    void SetUp() override {
        EventcutGUIDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (sCamera::getInstance() == nullptr) mpCameras = kxNew<sCamera>();
        sCamera::getInstance()->getViewport(0).mRegion = KxRect{0, 0, 1920, 1080};
        ASSERT_TRUE(mpEventcut->showPictureQK(5, 0, 0));
        mpMain->setTextureRect(KxRect{0, 0, 1024, 512});
    }
    void TearDown() override {
        if (mpCameras != nullptr) kxDelete(mpCameras);
        EventcutGUIDrawTest::TearDown();
    }
    static bool same(const KxRect& a, const KxRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    sCamera* mpCameras = nullptr;
};

}  // namespace

// The window (736, 398, 1248, 654) keeps its size and slides back inside
// the picture; a duration of 0 ends on the next update.
TEST_F(EventcutPanZoomTest, TheWindowSlidesBackInsideThePicture) {
    mpEventcut->startPanZoom(100.0f, 60.0f, 2.0f, 0.0f, 0);
    const KxRect end{512, 256, 1024, 512};
    EXPECT_TRUE(same(mpEventcut->mBaseRect, KxRect{0, 0, 1024, 512}));
    EXPECT_TRUE(same(mpEventcut->mPanZoom.mEnd, end));
    EXPECT_TRUE(mpEventcut->isPanZooming());
    mpEventcut->move();
    EXPECT_FALSE(mpEventcut->isPanZooming());
    EXPECT_TRUE(same(mpMain->getTextureRect(), end));
    mpEventcut->resetPanZoom();
    EXPECT_TRUE(same(mpMain->getTextureRect(), KxRect{0, 0, 1024, 512})) << "back to the base";
}

// Arguments outside their ranges are clamped (zoom 1..2, x -100..100, y
// -60..60), and ones that are no number count as the centre and zoom 1.
TEST_F(EventcutPanZoomTest, ArgumentsAreClampedToTheirRanges) {
    const struct {
        f32 x, y, zoom;
        KxRect end;
    } rows[] = {
        {500.0f, 600.0f, 9.0f, {512, 256, 1024, 512}},
        {-500.0f, -600.0f, 0.5f, {0, 0, 1024, 512}},
        {std::nanf(""), std::nanf(""), std::nanf(""), {0, 0, 1024, 512}},
        {0.0f, 0.0f, 2.0f, {256, 128, 768, 384}},
    };
    for (const auto& row : rows) {
        mpEventcut->startPanZoom(row.x, row.y, row.zoom, 10.0f, 3);
        EXPECT_TRUE(same(mpEventcut->mPanZoom.mEnd, row.end)) << row.x << " " << row.y << " " << row.zoom;
        mpEventcut->resetPanZoom();
    }
}

// A save during a pan/zoom stores it finished: the load restores its end
// rectangle, and ids outside the table or non-finite values restore as
// nothing shown, depth 10 and a finished pan/zoom.
TEST_F(EventcutPanZoomTest, ASaveDuringAPanZoomRestoresItsEnd) {
    mpEventcut->startPanZoom(100.0f, 60.0f, 2.0f, 30.0f, 1);
    for (u32 frame = 0; frame < 5; ++frame) mpEventcut->move();
    ASSERT_TRUE(mpEventcut->isPanZooming());
    u8 record[uEventcutGUI::RECORD_BYTES] = {};
    mpEventcut->storeToSave(record);
    mpEventcut->hidePicture(0);
    mpEventcut->resetPanZoom();
    mpEventcut->loadFromSave(record);
    EXPECT_EQ(mpEventcut->getPictureId(0), 5);
    EXPECT_FALSE(mpEventcut->isPanZooming());
    mpEventcut->move();
    EXPECT_TRUE(same(mpMain->getTextureRect(), KxRect{512, 256, 1024, 512}));

    const f32 nan = std::nanf(""), inf = INFINITY;
    const struct {
        s32 id;
        f32 depth, time, duration;
        s32 shown;
    } rows[] = {{9999, 1.0f, 1.0f, 1.0f, -1}, {-7, 1.0f, 1.0f, 1.0f, -1}, {5, nan, nan, 4.0f, 5}, {5, inf, 2.0f, inf, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::memcpy(record, &row.id, 4);
        std::memcpy(record + 4, &row.depth, 4);
        std::memcpy(record + 44, &row.time, 4);
        std::memcpy(record + 48, &row.duration, 4);
        mpEventcut->loadFromSave(record);
        EXPECT_EQ(mpEventcut->getPictureId(0), row.shown);
        if (row.shown >= 0 && !std::isfinite(row.depth)) {
            EXPECT_FLOAT_EQ(mpMain->getDepth(), 10.0f);
        }
        EXPECT_FALSE(mpEventcut->isPanZooming());
        EXPECT_TRUE(std::isfinite(mpEventcut->mPanZoom.mTime) && std::isfinite(mpEventcut->mPanZoom.mDuration));
        mpEventcut->hidePicture(0);
    }

    // Rectangles at the ends of the integer range are held within 2^24, so a
    // restored pan/zoom runs and starts again without overflowing.
    mpEventcut->startPanZoom(100.0f, 60.0f, 2.0f, 30.0f, 1);
    mpEventcut->storeToSave(record);
    const s32 extremes[4] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    for (u32 at : {12u, 28u, 52u}) std::memcpy(record + at, extremes, sizeof(extremes));
    const f32 midway = 10.0f;
    std::memcpy(record + 44, &midway, 4);
    mpEventcut->loadFromSave(record);
    for (u32 frame = 0; frame < 3; ++frame) mpEventcut->move();
    mpEventcut->startPanZoom(100.0f, 60.0f, 2.0f, 30.0f, 1);
    mpEventcut->move();
    EXPECT_LE(mpEventcut->mPanZoom.mEnd.left, mpEventcut->mPanZoom.mEnd.right);
    EXPECT_LE(std::abs(mpEventcut->mPanZoom.mStart.left), 1 << 24);
}

// A fade of 0 frames changes only the draw pass and depth state.
TEST_F(EventcutGUIDrawTest, AFadeOfNoFramesOnlyChangesTheDrawPass) {
    ASSERT_TRUE(mpEventcut->showPictureQK(5, 0, 0));
    mpMain->setFadeLevel(0.75f);
    mpMain->startFade(0.0f);
    EXPECT_EQ(mpMain->mpNull->getDrawPass(), 0u);
    EXPECT_EQ(mpMain->mpNull->getDepthState(), 3u);
    EXPECT_FLOAT_EQ(mpMain->mFadeLevel, 0.75f);
    EXPECT_EQ(mpMain->mFadeRate, 0.0f);
}

// Kind-1 pictures go to entry 30, which keeps its texture after the hide
// while the dummy goes to entry 17.
TEST_F(EventcutGUIDrawTest, AKindOnePictureKeepsEntryThirtyAfterItsHide) {
    mpTables->mEVENTCUT->list[6].type = 1;
    ASSERT_TRUE(mpEventcut->showPictureQK(6, 0, 0));
    moveAndDraw();
    rTexture* second = mpMain->getPictureTexture(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, mpMain->getPictureTexture(0)) << "entry 17 does not hold it";
    mpEventcut->hidePicture(0);
    for (u32 frame = 0; frame < 2; ++frame) moveAndDraw();
    ASSERT_FALSE(mpMain->isShown());
    EXPECT_EQ(mpMain->getPictureTexture(1), second);
    const rTexture* dummy = mpMain->getPictureTexture(0);
    ASSERT_NE(dummy, nullptr);
    EXPECT_STREQ(dummy->getPath(), uEventcutGUIImpl::DUMMY_TEXTURE);
}

namespace {

// The slots over the generated slot layout, with its five parts.
class EventcutSampleLayoutTest : public PictureRender {
protected:
    void SetUp() override {
        PictureRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mpGUI = ::new (block) sAppGUI(sGUI::Settings{4096, 65536, 16384, 1});
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, nSampleData::kEventcutLayout,
                                  build(nSampleData::eventcutLayout()).bytes),
                  nullptr);
        mpEventcut = kxNew<uEventcutGUI>();
    }
    void TearDown() override {
        if (mpEventcut != nullptr) kxDelete(mpEventcut);
        if (mpGUI != nullptr) kxDelete(mpGUI);
        PictureRender::TearDown();
    }
    sAppGUI* mpGUI = nullptr;
    uEventcutGUI* mpEventcut = nullptr;
};

}  // namespace

// Every slot finds its parts; the loupe point stays inside -960..960 by
// -540..540 and the loupe rectangle follows it, keeping its size.
TEST_F(EventcutSampleLayoutTest, TheLoupePointStaysOnTheScreen) {
    for (u32 n = 0; n < uEventcutGUI::SLOT_NUM; ++n) {
        const uEventcutGUIImpl* slot = mpEventcut->getSlot(n);
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(slot->mpNull != nullptr && slot->mpPicture != nullptr && slot->mpTexSize != nullptr &&
                    slot->mpLoupePoint != nullptr && slot->mpLoupe != nullptr)
            << "slot " << n;
    }
    const struct {
        s32 x, y, gotX, gotY;
    } rows[] = {{5000, 5000, 960, 540}, {-5000, -5000, -960, -540}, {100, -50, 100, -50}, {961, 541, 960, 540}};
    uEventcutGUIImpl& slot = *mpEventcut->getSlot(1);
    const KxVector4 before = slot.mpLoupe->getTextureRect();
    for (const auto& row : rows) {
        mpEventcut->setPicturePosX(row.x, 1);
        mpEventcut->setPicturePosY(row.y, 1);
        EXPECT_EQ(mpEventcut->getPicturePosX(1), row.gotX) << row.x;
        EXPECT_EQ(mpEventcut->getPicturePosY(1), row.gotY) << row.y;
        const KxVector4 rect = slot.mpLoupe->getTextureRect();
        EXPECT_FLOAT_EQ(rect.z - rect.x, before.z - before.x);
        // Centre (2 px + W) x 1792 / W over the 1024-wide picture.
        EXPECT_FLOAT_EQ((rect.x + rect.z) * 0.5f, (2.0f * f32(row.gotX) + 1024.0f) * 1792.0f / 1024.0f);
    }
}
