// The on-screen thumbnails over their sample layout in set nQK: showing
// (again) loads the layout and puts the picture on the slot's entry; hiding
// by slot masks, with the lower pair left alone when a child is missing;
// the busy and shown tests; the cross-fade on the spare child; the saved
// records, checked as a save file's would be; the drawing switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "render/device/cDraw.h"

namespace {

using ThumbImpl = uThumbnailGUIImpl;

// Long enough for any sequence of the sample layout to end (the layout
// advances half a frame a game frame without a main system).
constexpr u32 kThumbFrames = 2 * nSampleData::kCourtRecordSequenceFrames + 2;
constexpr const char* kThumbPicture9 = "UI\\2_doc\\20_evi_QK\\tex\\item1_01_01_BM_NOMIP";
constexpr const char* kThumbPicture10 = "UI\\2_doc\\20_evi_QK\\tex\\item1_02_01_BM_NOMIP";

class ThumbnailGUITest : public CourtRecordFixture {
protected:
    void addPanelLayouts() override { addLayout(nSampleData::kThumbnailLayout, nSampleData::thumbnailLayout()); }
    void SetUp() override {
        CourtRecordFixture::SetUp();
        mpPicture9 = addTexture(kThumbPicture9);
        mpPicture10 = addTexture(kThumbPicture10);
        addTexture(ThumbImpl::PLACEHOLDER);
        mpThumbnails = kxCast<uThumbnailGUI>(gui().getGUI(7));
        ASSERT_NE(mpThumbnails, nullptr);
        playFrame();
    }
    ThumbImpl& slot(s32 n) { return *mpThumbnails->getSlot(n); }
    ThumbImpl& spare() { return *mpThumbnails->getFadeSlot(); }
    cResource* picture(ThumbImpl& child) { return entryTexture(&child, child.mEntry); }
    u32 sequence(ThumbImpl& child) { return child.mpPicture != nullptr ? child.mpPicture->getSequenceId() : 0; }
    void frames(u32 n) {
        for (u32 f = 0; f < n; ++f) playFrame();
    }
    void showAll() {
        for (s32 n = 0; n < 5; ++n) mpThumbnails->show(0, 9, n, true, false);
    }
    std::vector<u32> states() {
        std::vector<u32> out;
        for (s32 n = 0; n < 5; ++n) out.push_back(slot(n).getState());
        return out;
    }

    cResource* mpPicture9 = nullptr;
    cResource* mpPicture10 = nullptr;
    uThumbnailGUI* mpThumbnails = nullptr;
};

// A record of five words.
std::vector<u8> thumbRecord(s32 state, s32 tab, s32 slot, s32 id, s32 colour) {
    const s32 words[5] = {state, tab, slot, id, colour};
    std::vector<u8> bytes(20);
    std::memcpy(bytes.data(), words, 20);
    return bytes;
}

s32 thumbWord(const std::vector<u8>& bytes, u32 n) {
    s32 value = 0;
    std::memcpy(&value, bytes.data() + n * 4, 4);
    return value;
}

}  // namespace

TEST_F(ThumbnailGUITest, ChildrenStartHiddenOnTheirLineAndEachSlotUsesItsEntrySequencesAndScreen) {
    const struct {
        s32 slot;
        u32 entry, appearing, shown;
        u32 screen;
    } rows[] = {{0, 6, 1000010, 1000009, 0}, {1, 14, 1000007, 1000006, 0}, {2, 13, 1000051, 1000050, 0},
                {3, 12, 1000048, 1000047, 1}, {4, 11, 1000045, 1000044, 1}};
    for (const auto& row : rows) {
        ThumbImpl& child = slot(row.slot);
        EXPECT_EQ(child.getMoveLine(), u32(sAppUnit::LINE_GUI));
        EXPECT_FALSE(child.isShown());
        mpThumbnails->show(0, 9, row.slot, false, false);
        EXPECT_EQ(child.getState(), u32(ThumbImpl::STATE_APPEARING));
        EXPECT_EQ(sequence(child), row.appearing);
        EXPECT_EQ(child.mEntry, row.entry);
        EXPECT_EQ(picture(child), mpPicture9);
        EXPECT_EQ(child.getScreenLayer(), row.screen);
        EXPECT_EQ(child.getPriority(), 2u);
        EXPECT_TRUE(child.isShown());
        frames(kThumbFrames);
        EXPECT_EQ(child.getState(), u32(ThumbImpl::STATE_SHOWN)) << row.slot;
        EXPECT_EQ(sequence(child), row.shown);
    }
}

TEST_F(ThumbnailGUITest, ShowingAShownSlotLoadsItsLayoutAgainWithTheNewPicture) {
    mpThumbnails->show(0, 9, 1, true, false);
    ThumbImpl& child = slot(1);
    ASSERT_EQ(child.getState(), u32(ThumbImpl::STATE_SHOWN));
    child.mpGroup->setColorControl(0);
    mpThumbnails->show(0, 10, 1, false, true);
    EXPECT_EQ(picture(child), mpPicture10);
    EXPECT_EQ(child.getState(), u32(ThumbImpl::STATE_APPEARING)) << "not at once: the appearing sequence again";
    EXPECT_EQ(sequence(child), 1000007u);
    EXPECT_TRUE(child.isMarked());
    mpThumbnails->show(0, 9, 1, true, false);
    EXPECT_EQ(child.getState(), u32(ThumbImpl::STATE_SHOWN));
    EXPECT_EQ(picture(child), mpPicture9);
    EXPECT_FALSE(child.isMarked());
}

TEST_F(ThumbnailGUITest, ShowingAndHidingWithSequencesPlayTheirSoundsAndAtOnceNone) {
    CourtRecordSeFront front;
    ASSERT_NE(front.mFront.mpSound, nullptr);
    const struct {
        const char* what;
        bool show, immediate;
        s32 request;
    } cases[] = {
        {"show with its sequence", true, false, uThumbnailGUI::SE_SHOW},
        {"show at once", true, true, CourtRecordSeFront::NONE},
        {"hide with its sequence", false, false, uThumbnailGUI::SE_HIDE},
        {"hide at once", false, true, CourtRecordSeFront::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mpThumbnails->show(0, 9, 0, true, false);
        front.clear();
        if (c.show) mpThumbnails->show(0, 9, 0, c.immediate, false);
        else mpThumbnails->setHidden(c.immediate, 0);
        EXPECT_EQ(front.last(), c.request);
        frames(kThumbFrames);
    }
}

TEST_F(ThumbnailGUITest, HidingAddressesSlotsByTheTopBits) {
    using V = std::vector<u32>;
    const struct {
        s32 which;
        V states;
    } rows[] = {
        {uThumbnailGUI::WHICH_ALL, {0, 0, 0, 0, 0}},
        {uThumbnailGUI::WHICH_UPPER, {0, 0, 0, 3, 3}},
        {uThumbnailGUI::WHICH_LOWER, {3, 3, 3, 0, 0}},
        {static_cast<s32>(0x80000003u), {0, 0, 0, 3, 3}},  // with a top bit the low bits name nothing
        {2, {3, 3, 0, 3, 3}},
        {5, {3, 3, 3, 3, 3}},
        {0x12345, {3, 3, 3, 3, 3}},
    };
    for (const auto& row : rows) {
        showAll();
        mpThumbnails->setHidden(true, row.which);
        EXPECT_EQ(states(), row.states) << std::hex << row.which;
    }
    // Immediate hides never play the disappearing sequence and drop the layout.
    EXPECT_EQ(slot(0).getState(), 3u);
    mpThumbnails->setHidden(true, 0);
    EXPECT_EQ(slot(0).getState(), 0u);
    EXPECT_EQ(slot(0).getLayout(), nullptr);
    EXPECT_FALSE(slot(0).isShown());
}

TEST_F(ThumbnailGUITest, HidingTwiceOrWhileDisappearingChangesNothing) {
    mpThumbnails->show(0, 9, 3, true, false);
    mpThumbnails->setHidden(false, 3);
    ASSERT_EQ(slot(3).getState(), u32(ThumbImpl::STATE_DISAPPEARING));
    EXPECT_EQ(sequence(slot(3)), 1000049u);
    playFrame();
    mpThumbnails->setHidden(false, 3);
    mpThumbnails->setHidden(true, 3);
    EXPECT_EQ(slot(3).getState(), u32(ThumbImpl::STATE_DISAPPEARING)) << "an immediate hide does not cut a disappearing slot";
    frames(kThumbFrames);
    EXPECT_EQ(slot(3).getState(), u32(ThumbImpl::STATE_HIDDEN));
    EXPECT_FALSE(slot(3).isShown());
    mpThumbnails->setHidden(false, 3);
    EXPECT_EQ(slot(3).getState(), u32(ThumbImpl::STATE_HIDDEN));
}

TEST_F(ThumbnailGUITest, TheLowerPairIsLeftAloneWithoutBothChildren) {
    CourtRecordSeFront front;
    showAll();
    slot(4).requestDelete();
    playFrame();
    playFrame();
    ASSERT_EQ(mpThumbnails->getSlot(4), nullptr);
    front.clear();
    mpThumbnails->setHidden(false, uThumbnailGUI::WHICH_LOWER);
    EXPECT_EQ(slot(3).getState(), 3u);
    EXPECT_EQ(front.last(), CourtRecordSeFront::NONE) << "no sound";
    mpThumbnails->setHidden(false, uThumbnailGUI::WHICH_ALL);
    EXPECT_EQ(slot(0).getState(), u32(ThumbImpl::STATE_DISAPPEARING)) << "the upper slots were hidden first";
    EXPECT_EQ(slot(3).getState(), 3u);
    EXPECT_EQ(front.last(), CourtRecordSeFront::NONE);
    mpThumbnails->setHidden(false, 4);
    EXPECT_EQ(front.last(), CourtRecordSeFront::NONE);
}

TEST_F(ThumbnailGUITest, BusyAndShownTestsReadTheAddressedSlots) {
    mpThumbnails->show(0, 9, 1, false, false);
    mpThumbnails->show(0, 9, 3, true, false);
    const struct {
        s32 which;
        bool busy, shown;
    } rows[] = {
        {0, false, false}, {1, true, true}, {3, false, true}, {uThumbnailGUI::WHICH_UPPER, true, true},
        {uThumbnailGUI::WHICH_LOWER, true, true},  // any top bit reads all five
        {5, false, false}, {0x12345, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(mpThumbnails->isBusy(row.which), row.busy) << std::hex << row.which;
        EXPECT_EQ(mpThumbnails->isFading(row.which), row.shown) << std::hex << row.which;
    }
    mpThumbnails->setHidden(false, 3);
    EXPECT_TRUE(mpThumbnails->isBusy(3));
    EXPECT_FALSE(mpThumbnails->isFading(3));
}

TEST_F(ThumbnailGUITest, ACrossFadeCarriesTheOldPictureOutOnTheSpare) {
    mpThumbnails->show(0, 9, 2, false, false);
    mpThumbnails->crossFade(0, 10, 2, 10.0f);
    EXPECT_EQ(slot(2).getState(), u32(ThumbImpl::STATE_APPEARING)) << "an appearing slot does not cross-fade";
    EXPECT_EQ(picture(slot(2)), mpPicture9);
    EXPECT_EQ(spare().getState(), u32(ThumbImpl::STATE_HIDDEN));
    frames(kThumbFrames);
    slot(2).mpGroup->setColorControl(ThumbImpl::COLOR_MARKED);

    mpThumbnails->crossFade(0, 10, 2, 10.0f);
    EXPECT_EQ(spare().getState(), u32(ThumbImpl::STATE_FADING));
    EXPECT_EQ(spare().mEntry, ThumbImpl::FADE_ENTRY);
    EXPECT_EQ(picture(spare()), mpPicture9);
    EXPECT_EQ(sequence(spare()), 1000050u) << "the slot's place";
    EXPECT_EQ(slot(2).getState(), u32(ThumbImpl::STATE_FADING));
    EXPECT_EQ(picture(slot(2)), mpPicture10);
    EXPECT_EQ(slot(2).mSavedColorControl, s32(ThumbImpl::COLOR_MARKED)) << "the mark is kept";
    EXPECT_EQ(slot(2).mpGroup->getColorControl(), u32(ThumbImpl::COLOR_NORMAL)) << "held during the fade";
    EXPECT_TRUE(mpThumbnails->isBusy(2));
    frames(5);
    EXPECT_NEAR(spare().mpGroup->getColorScale().w, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(slot(2).mpGroup->getColorScale().w, 1.0f);
    frames(5);
    EXPECT_EQ(spare().getState(), u32(ThumbImpl::STATE_HIDDEN));
    EXPECT_EQ(slot(2).getState(), u32(ThumbImpl::STATE_SHOWN));
    EXPECT_EQ(slot(2).mpGroup->getColorControl(), u32(ThumbImpl::COLOR_MARKED)) << "put back";
    EXPECT_FALSE(mpThumbnails->isBusy(uThumbnailGUI::WHICH_ALL));
}

// The fading spare keeps the mark in its group's ColorControl, under which
// the GUI system draws no colour step: its alpha must still reach the draw.
TEST_F(ThumbnailGUITest, TheFadingSpareDrawsItsAlphaAndKeepsItsMark) {
    mpThumbnails->show(0, 9, 0, true, false);
    mpThumbnails->crossFade(0, 10, 0, 10.0f);
    frames(5);
    ASSERT_EQ(spare().getState(), u32(ThumbImpl::STATE_FADING));
    cDraw context;
    context.setViewport(cDraw::Rect{0, 0, 1280, 720});
    const auto drawnAlphas = [&](ThumbImpl& child) {
        nGUI::DrawLog log;
        child.setDrawLog(&log);
        child.draw(context);
        child.setDrawLog(nullptr);
        std::vector<f32> alphas;
        for (const nGUI::DrawLogEntry& e : log)
            if (e.mKind == nGUI::DrawLogEntry::BLOCK && e.mId == nGUI::DrawId::COLOR_BLOCK) alphas.push_back(e.mWords[3]);
        return alphas;
    };
    const std::vector<f32> alphas = drawnAlphas(spare());
    ASSERT_FALSE(alphas.empty()) << "the spare's fade is drawn";
    EXPECT_NEAR(alphas.front(), 0.5f, 1e-4f);
    EXPECT_EQ(spare().mpGroup->getColorControl(), u32(ThumbImpl::COLOR_MARKED)) << "the mark stays";
    frames(5);
    ASSERT_EQ(slot(0).getState(), u32(ThumbImpl::STATE_SHOWN));
    EXPECT_TRUE(drawnAlphas(slot(0)).empty()) << "a shown slot draws no colour step";
}

TEST_F(ThumbnailGUITest, AFadeOfNoDurationEndsInItsFirstStep) {
    mpThumbnails->show(0, 9, 0, true, false);
    mpThumbnails->crossFade(0, 10, 0, 0.0f);
    playFrame();
    EXPECT_EQ(slot(0).getState(), u32(ThumbImpl::STATE_SHOWN));
    EXPECT_EQ(spare().getState(), u32(ThumbImpl::STATE_HIDDEN));
    mpThumbnails->show(0, 9, 1, true, false);
    slot(1).startFade(ThumbImpl::FADE_IN, 0.0f);
    playFrame();
    EXPECT_EQ(slot(1).getState(), u32(ThumbImpl::STATE_SHOWN));
    EXPECT_FLOAT_EQ(slot(1).mpGroup->getColorScale().w, 1.0f);
}

TEST_F(ThumbnailGUITest, StoredRecordsHoldStateTabSlotIdAndTheActiveColourControl) {
    mpThumbnails->show(1, 20, 3, true, true);
    mpThumbnails->show(0, 9, 0, false, false);
    std::vector<u8> room(uThumbnailGUI::RECORD_BYTES, 0xCD);
    mpThumbnails->storeAll(room.data());
    const std::vector<u8> first(room.begin(), room.begin() + 20), fourth(room.begin() + 60, room.begin() + 80);
    EXPECT_EQ(first, thumbRecord(1, 0, 0, 9, 3));
    EXPECT_EQ(fourth, thumbRecord(3, 1, 3, 20, 2));
    EXPECT_EQ(thumbWord(std::vector<u8>(room.begin() + 20, room.begin() + 40), 0), 0) << "hidden";
    EXPECT_EQ(thumbWord(std::vector<u8>(room.begin() + 20, room.begin() + 40), 3), -1) << "never shown";

    // The snapshot's pair writes the first two records and keeps the rest.
    std::vector<u8> snapshot(uThumbnailGUI::DISPLAY_BYTES, 0xAB);
    mpThumbnails->storePair(snapshot.data());
    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.begin() + 40, room.begin()));
    EXPECT_TRUE(std::all_of(snapshot.begin() + 40, snapshot.end(), [](u8 b) { return b == 0xAB; }));
}

TEST_F(ThumbnailGUITest, RecordsFromSavesRestoreShownOnlyWhenEveryValueFits) {
    const struct {
        const char* what;
        std::vector<u8> record;
        u32 state;
        u32 colour;  // checked when shown
    } rows[] = {
        {"shown", thumbRecord(3, 0, 1, 9, 2), 3, 2},
        {"appearing shows at once", thumbRecord(1, 0, 1, 9, 3), 3, 3},
        {"disappearing", thumbRecord(2, 0, 1, 9, 3), 0, 0},
        {"fading", thumbRecord(4, 0, 1, 9, 3), 0, 0},
        {"state outside 0-4", thumbRecord(-3, 0, 1, 9, 3), 0, 0},
        {"tab outside 0-1", thumbRecord(3, 2, 1, 9, 3), 0, 0},
        {"slot outside 0-4", thumbRecord(3, 0, 5, 9, 3), 0, 0},
        {"negative slot", thumbRecord(3, 0, -1, 9, 3), 0, 0},
        {"id outside the table", thumbRecord(3, 0, 1, 100000, 3), 0, 0},
        {"negative id", thumbRecord(3, 1, 1, -2, 3), 0, 0},
        {"colour control outside 0-3", thumbRecord(3, 0, 1, 9, 77), 3, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mpThumbnails->show(0, 10, 0, true, true);
        slot(0).restore(row.record.data());
        EXPECT_EQ(slot(0).getState(), row.state);
        EXPECT_EQ(slot(0).isShown(), row.state == 3);
        if (row.state != 3) continue;
        EXPECT_EQ(picture(slot(0)), mpPicture9);
        EXPECT_EQ(slot(0).mpGroup->getColorControl(), row.colour);
    }
    // The pair restores slots 0 and 1 only.
    showAll();
    std::vector<u8> pair = thumbRecord(0, 0, 0, 9, 3);
    const std::vector<u8> second = thumbRecord(3, 0, 1, 10, 3);
    pair.insert(pair.end(), second.begin(), second.end());
    mpThumbnails->restorePair(pair.data());
    EXPECT_EQ(states(), (std::vector<u32>{0, 3, 3, 3, 3}));
    EXPECT_EQ(picture(slot(1)), mpPicture10);
}

TEST_F(ThumbnailGUITest, StatesRunWhileTheDetailViewIsUpAndTheDrawingSwitchesHold) {
    mpScenario->mStatus |= 1u << 5;
    mpThumbnails->show(0, 9, 0, false, false);
    frames(kThumbFrames);
    EXPECT_EQ(slot(0).getState(), u32(ThumbImpl::STATE_SHOWN));
    mpScenario->mStatus &= ~(1u << 5);
    EXPECT_TRUE(mpThumbnails->isDrawing());
    mpThumbnails->setDrawing(false);
    EXPECT_FALSE(mpThumbnails->isDrawing());
    mpThumbnails->setDrawing(true);
    EXPECT_TRUE(mpThumbnails->isDrawing());
}
