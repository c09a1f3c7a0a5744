// The message window over a generated layout: the window sequence and the
// name tag's visibility that follow the speaker in both variants and sets,
// the caption that setSpeaker shows or hides, the instant hide and the flash.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

using namespace nGuiLayoutFixture;

constexpr u32 kFrames = 3;
constexpr const char* kLayout = "UI\\0_system\\01_window\\sys_msg";

Animation animationOf(u32 id, std::initializer_list<u32> sequences) {
    Animation animation;
    animation.id = id;
    animation.name = "a" + std::to_string(id);
    for (u32 sequence : sequences) animation.sequences.push_back({sequence, kFrames, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.sets.resize(animation.sequences.size());
    animation.objects = {root};
    return animation;
}

// Both windows share the window animation; the flash has its own.
Layout windowLayout() {
    Layout layout;
    layout.animations = {animationOf(1, {1, 10012, 1000000, 1000001, 1000013, 1000014, 1000015, 1000016, 1000017}),
                         animationOf(2, {1, 10012}),
                         animationOf(3, {10012, 1000003, 1000004, 1000005, 1000006, 1000012})};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {Instance{2, "i_window", "cGUIInstAnimation", 1, NONE, {intParam("AnimationId", 1)}, {}},
                        Instance{3, "i_sub_window", "cGUIInstAnimation", 2, NONE, {intParam("AnimationId", 1)}, {}},
                        Instance{4, "i_flash", "cGUIInstAnimation", 3, NONE, {intParam("AnimationId", 2)}, {}},
                        Instance{5, "i_testimony", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 3)}, {}}};
    return layout;
}

// Writes the scenario's statement count, which only the script commands fill.
struct StatementCount : nQK::sScenario {
    static void set(nQK::sScenario& scenario, u32 count) { scenario.*(&StatementCount::mStatementCount) = count; }
};

template <class T, class... Args>
T* makeUnit(Args... args) {
    void* block = kxAllocatorOf(&T::DTI)->allocTagged(sizeof(T), 32, T::DTI.getId());
    return ::new (block) T(args...);
}

class MsgWndGUIStyleTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        addLayout(kLayout, windowLayout());
    }
    void TearDown() override {
        for (uMsgWndGUI* window : {mpWindows[0], mpWindows[1]}) {
            if (window == nullptr) continue;
            kxDelete(window->getCaption());
            kxDelete(window->getNameTag());
            window->requestDelete();
        }
        mpUnits->update();
        mpUnits->update();
        for (cResource* held : mHeld) mpResource->release(held);
        kxDelete(mpUnits);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_NONE);
        AppResourceFixture::TearDown();
    }
    void addLayout(const char* path, const Layout& layout) {
        auto* entry = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, path, 0, 0));
        ASSERT_NE(entry, nullptr);
        const std::vector<uint8_t> bytes = build(layout).bytes;
        ASSERT_TRUE(entry->loadImage(bytes.data(), u32(bytes.size())));
        entry->addState(cResource::STATE_LOADED);
        mHeld.push_back(entry);
    }
    uMsgWndGUI* window(s32 variant, s32 set) {
        mpLauncher->changeEpisodeSet(set);
        uMsgWndGUI* w = makeUnit<uMsgWndGUI>(variant);
        w->attachChildren(makeUnit<uNameTagGUI>(w, variant), nullptr, variant == 0 ? makeUnit<uMsgCaptionGUI>(w) : nullptr);
        const u64 mask = 0;
        EXPECT_TRUE(mpUnits->addUnit(16, w, &mask));
        mpUnits->update();
        mpWindows[variant] = w;
        return w;
    }
    static u32 sequenceOf(const cGUIInstAnimation* instance) { return instance != nullptr ? instance->getSequenceId() : 0; }

    sAppUnit* mpUnits = nullptr;
    uMsgWndGUI* mpWindows[2] = {};
    std::vector<cResource*> mHeld;
};

TEST_F(MsgWndGUIStyleTest, SetUpTakesTheInstancesOfItsVariant) {
    uMsgWndGUI* w = window(1, sLauncher::EPISODE_QK);
    ASSERT_NE(w->mpInstAnim, nullptr);
    EXPECT_EQ(w->mpInstAnim, w->findInstance("i_sub_window"));
    EXPECT_EQ(sequenceOf(w->mpInstAnim), uMsgWndGUI::SEQ_HIDDEN);
    EXPECT_NE(w->mpInstFlash, nullptr);
    EXPECT_EQ(w->getPriority(), 500u);
}

TEST_F(MsgWndGUIStyleTest, TheStyleFollowsTheNameTagsId) {
    const struct {
        s32 variant, set, id;
        u32 sequence;
        bool tagShown;
    } rows[] = {
        {0, 1, 68, 1, false},          {0, 1, 74, 1, false},          {0, 1, 49, 1000000, true},
        {0, 1, 1, 1000000, true},      {0, 2, 49, 1, false},          {0, 2, 53, 1, false},
        {0, 2, 68, 1000000, true},     {1, 2, 50, 10012, false},      {1, 2, 55, 1000001, false},
        {1, 1, 74, 1000001, false},    {1, 2, 3, 10012, false},
    };
    for (const auto& row : rows) {
        uMsgWndGUI* w = mpWindows[row.variant] != nullptr ? mpWindows[row.variant] : window(row.variant, row.set);
        mpLauncher->changeEpisodeSet(row.set);
        uNameTagGUI* tag = w->getNameTag();
        tag->setShown(row.variant == 1 ? false : !row.tagShown);
        tag->mNameTagID = row.id;
        w->setStyle(uMsgWndGUI::STYLE_FOLLOW);
        mpUnits->update();  // style sub-state 3 applies the style every frame
        EXPECT_EQ(sequenceOf(w->mpInstAnim), row.sequence) << row.variant << " " << row.set << " " << row.id;
        EXPECT_EQ(tag->isShown(), row.tagShown) << row.variant << " " << row.set << " " << row.id;
    }
}

TEST_F(MsgWndGUIStyleTest, SetSpeakerShowsOrHidesTheCaptionAndStartsItsEffect) {
    const struct {
        s32 set, id;
        bool shown;
    } rows[] = {{1, 2, false}, {1, 0, false}, {1, 3, true}, {2, 3, false}, {2, 4, true}};
    uMsgWndGUI* w = window(0, 1);
    uMsgCaptionGUI* caption = w->getCaption();
    for (const auto& row : rows) {
        mpLauncher->changeEpisodeSet(row.set);
        w->setRoutine(uMsgWndGUI::RNO_IDLE);
        caption->setShown(!row.shown);
        caption->mCaptionId = 99;
        w->setSpeaker(row.id);
        EXPECT_EQ(w->getRoutine(), uMsgWndGUI::RNO_CAPTION_EFFECT) << row.set << " " << row.id;
        EXPECT_EQ(caption->isShownFlag(), row.shown) << row.set << " " << row.id;
        EXPECT_EQ(caption->mCaptionId, row.shown ? row.id : 99) << row.set << " " << row.id;
    }
    // 30 changes nothing, not even the routine.
    w->setRoutine(uMsgWndGUI::RNO_IDLE);
    caption->setShown(true);
    caption->mCaptionId = 99;
    w->setSpeaker(30);
    EXPECT_EQ(w->getRoutine(), uMsgWndGUI::RNO_IDLE);
    EXPECT_TRUE(caption->isShownFlag());
    EXPECT_EQ(caption->mCaptionId, 99);
    // The caption effect plays its sequence and resets the base.
    w->setSpeaker(5);
    w->mBaseCoord[1] = 12.0f;
    mpUnits->update();
    EXPECT_EQ(w->getRoutine(), uMsgWndGUI::RNO_IDLE);
    EXPECT_EQ(w->mBaseCoord[1], 0.0f);
}


TEST_F(MsgWndGUIStyleTest, HideInstantlyStandsClosedAndTheFlashReturnsToIdle) {
    uMsgWndGUI* w = window(0, sLauncher::EPISODE_VX);
    w->getNameTag()->mNameTagID = 3;
    w->hideInstantly();
    EXPECT_EQ(w->getNameTag()->mNameTagID, 68) << "the empty name of set 1";
    EXPECT_EQ(w->getStyle(), uMsgWndGUI::STYLE_CLOSED);
    EXPECT_EQ(sequenceOf(w->mpInstAnim), uMsgWndGUI::SEQ_HIDDEN);
    EXPECT_TRUE(w->isClosing());
    mpUnits->update();
    EXPECT_EQ(w->getStyle(), uMsgWndGUI::STYLE_CLOSED) << "closed stays closed";

    w->flash();
    EXPECT_TRUE(w->isFlashing());
    EXPECT_EQ(sequenceOf(w->mpInstFlash), 1u);
    mpUnits->update();
    EXPECT_TRUE(w->isFlashing()) << "until the flash has played";
    w->mpInstFlash->setFrame(f32(kFrames), true);
    mpUnits->update();
    EXPECT_FALSE(w->isFlashing());
    EXPECT_EQ(sequenceOf(w->mpInstFlash), uMsgWndGUI::SEQ_HIDDEN);
}

TEST_F(MsgWndGUIStyleTest, TheTestimonyMarkerStandsByTheStatementCount) {
    nQK::sScenario* scenario = kxNew<nQK::sScenario>();
    uMsgWndGUI* w = window(0, sLauncher::EPISODE_QK);
    ASSERT_NE(w->mpInstTestimony, nullptr);
    const struct {
        u32 count, sequence;
        f32 posX;
    } rows[] = {{0, 1000003, 578}, {1, 1000003, 558}, {2, 1000004, 538}, {4, 1000006, 498}, {10, 1000012, 378},
                {14, 1000012, 378}};
    for (const auto& row : rows) {
        StatementCount::set(*scenario, row.count);
        w->setTestimonyMarker(true);
        EXPECT_EQ(w->mMarkerShown, 1);
        EXPECT_EQ(sequenceOf(w->mpInstTestimony), row.sequence) << row.count;
        EXPECT_EQ(w->mpInstTestimony->getPosX(), row.posX) << row.count;
        EXPECT_EQ(w->mpInstTestimony->getPosY(), -293.0f);
    }
    w->setTestimonyMarker(false);
    EXPECT_EQ(w->mMarkerShown, 0);
    EXPECT_EQ(sequenceOf(w->mpInstTestimony), uMsgWndGUI::SEQ_HIDDEN);
    kxDelete(scenario);
}

}  // namespace
