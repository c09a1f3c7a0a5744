// The auto-play icon over a generated layout: its parts found by name and
// class, the set-up with and without a running auto-play, the five states
// with their sequences, the mode's icon following the kind option at once,
// the hiding rules with the forced presses they cancel, the life gauge's
// height and the caption frame of the text language.
#include "game/gui/front/uAutoPlayIconGUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObject.h"
#include "gui_layout/GuiLayoutFixture.h"

namespace {

using namespace nGuiLayoutFixture;

constexpr u32 kIconId = 68;
constexpr u32 kFrames = 10;

// One icon animation: a root over its caption picture, with the four
// sequences of the icon, each kFrames long.
Animation iconAnimation(u32 id, const std::string& caption, const std::string& captionClass) {
    Animation animation;
    animation.id = id;
    animation.name = "icon" + std::to_string(id);
    for (u32 sequence : {uAutoPlayIconGUI::SEQ_LOOP, uAutoPlayIconGUI::SEQ_APPEAR, uAutoPlayIconGUI::SEQ_DISAPPEAR,
                         uAutoPlayIconGUI::SEQ_HIDDEN})
        animation.sequences.push_back({sequence, kFrames, "s" + std::to_string(sequence)});
    Object root;
    root.name = "root";
    root.className = "cGUIObjRoot";
    root.child = 1;
    root.sets.resize(animation.sequences.size());
    Object text;
    text.name = caption;
    text.className = captionClass;
    text.sets.resize(animation.sequences.size());
    animation.objects = {root, text};
    return animation;
}

// "Null" over "i_play" and "i_clear"; `playClass` and `captionClass` let a
// test give a part another class; flow 3 is a state that stays.
Layout iconLayout(const std::string& playClass = "cGUIInstAnimation",
                  const std::string& captionClass = "cGUIObjTexture") {
    Layout layout;
    layout.animations = {iconAnimation(1, "t_autoPlay_text", captionClass),
                         iconAnimation(2, "t_autoClear_text", "cGUIObjTexture")};
    layout.rootFirstChild = 0;
    layout.nextInstanceId = 100;
    layout.instances = {
        Instance{10, "Null", "cGUIInstNull", NONE, 1, {}, {}},
        Instance{11, "i_play", playClass, 2, NONE, {intParam("AnimationId", 1)}, {}},
        Instance{12, "i_clear", "cGUIInstAnimation", NONE, NONE, {intParam("AnimationId", 2)}, {}},
    };
    layout.flows = {Flow{uAutoPlayIconGUI::FLOW_SHOW, 2, "show", 0}};
    layout.states = {State{0, 2, 0, NONE, {}, {}}};
    return layout;
}

class AutoPlayIconGUITest : public FrontGUIFixture {
public:
    AutoPlayIconGUITest() : FrontGUIFixture(UNITS | PADS | OPTIONS) {}
    void SetUp() override {
        FrontGUIFixture::SetUp();
        mpFlag = kxNew<sAppFlag>();
        mpAutoPlay = kxNew<sAutoPlay>();
        mpScenario = kxNew<nQK::sScenario>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpScenario->mChapterNo = 1;
        mpOption->mAutoMode = 1;
        mpOption->mAssist = 1;
    }
    void TearDown() override {
        closeGUIs();
        for (KxObject* object : std::vector<KxObject*>{mpScenario, mpAutoPlay, mpFlag}) kxDelete(object);
        deleteSystems();
        AppResourceFixture::TearDown();
    }
    void addLayout(const Layout& description) { holdLayout(nGameGUILayout::AUTO_PLAY_ICON, description); }
    // The icon opened by the GUI system and set up, its instances switched on.
    uAutoPlayIconGUI* openIcon() {
        gui().open(kIconId);
        mpUnits->update();
        cUnit* unit = gui().peekAutoPlayIconGUI();
        EXPECT_TRUE(unit != nullptr && unit->isKindOf(&uAutoPlayIconGUI::DTI));
        auto* icon = static_cast<uAutoPlayIconGUI*>(unit);
        for (u32 id : {10u, 11u, 12u})
            if (cGUIInstance* instance = icon->findInstance(id)) instance->setActive(true);
        return icon;
    }
    void frame() { mpUnits->update(); }
    // The icon over the full layout, past its appear animation.
    uAutoPlayIconGUI* shownIcon() {
        addLayout(iconLayout());
        uAutoPlayIconGUI* icon = openIcon();
        icon->show();
        frame();
        finish(icon->mpIconPlay);
        frame();
        return icon;
    }
    static u32 sequenceOf(const cGUIInstAnimation* icon) {
        const cGUIObjRoot* root = icon != nullptr ? icon->getRootObject() : nullptr;
        return root != nullptr ? root->getCurrentSequenceId() : 0;
    }
    static void finish(cGUIInstAnimation* icon) { icon->setFrame(f32(kFrames), true); }

    sAppFlag* mpFlag = nullptr;
    sAutoPlay* mpAutoPlay = nullptr;
    nQK::sScenario* mpScenario = nullptr;
};

TEST_F(AutoPlayIconGUITest, SetUpFindsThePartsHidesTheUnitAndWaitsWhileAutoPlayIsOff) {
    addLayout(iconLayout());
    uAutoPlayIconGUI* icon = openIcon();
    ASSERT_NE(icon->mpIconPlay, nullptr);
    ASSERT_NE(icon->mpIconClear, nullptr);
    EXPECT_NE(icon->mpCaptionPlay, nullptr);
    EXPECT_NE(icon->mpCaptionClear, nullptr);
    EXPECT_NE(icon->mpAnchor, nullptr);
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::INACTIVE);
    EXPECT_FALSE(icon->isShown());
    EXPECT_FALSE(icon->getPlay());
    EXPECT_EQ(icon->getPriority(), uAutoPlayIconGUI::DRAW_PRIORITY);
    EXPECT_EQ(icon->getDrawView(), 1u << 8) << "the overlay view only";
    const u32 unitFlags = static_cast<const cUnit*>(icon)->getFlags();
    EXPECT_EQ(unitFlags >> 14 & 1u, 0u) << "not shown";
    EXPECT_EQ(unitFlags >> 16 & 0x3FFu, 0x100u) << "bits 16-23 and 25 clear, 24 set";
    EXPECT_EQ(icon->mPosY, 90u);
    EXPECT_EQ(icon->mPosYGauge, 166u);
    // A running auto-play makes the set-up start the appear at once.
    mpAutoPlay->mActive = true;
    EXPECT_TRUE(icon->setup());
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::APPEARING);
    EXPECT_TRUE(icon->isShown()) << "flow 3 shows it";
    EXPECT_TRUE(icon->getPlay());
}

TEST_F(AutoPlayIconGUITest, PartsMissingOrOfAnotherClassStayNull) {
    addLayout(iconLayout("cGUIInstNull", "cGUIObjRoot"));
    uAutoPlayIconGUI* icon = openIcon();
    EXPECT_EQ(icon->mpIconPlay, nullptr) << "a null instance is no animation";
    EXPECT_EQ(icon->mpCaptionPlay, nullptr);
    EXPECT_NE(icon->mpIconClear, nullptr);
    // The state machine runs over the missing icon without failing.
    icon->show();
    for (int f = 0; f < 3; ++f) frame();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::SHOWN);
}

TEST_F(AutoPlayIconGUITest, ShowAppearsLoopsAndCloseDisappearsToGone) {
    addLayout(iconLayout());
    uAutoPlayIconGUI* icon = openIcon();
    icon->show();
    EXPECT_TRUE(icon->isShown());
    frame();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::APPEARING);
    EXPECT_EQ(icon->getStep(), 1u);
    EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_APPEAR);
    frame();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::APPEARING) << "until the appear ends";
    finish(icon->mpIconPlay);
    frame();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::SHOWN);
    EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_LOOP);
    EXPECT_TRUE(icon->mpIconPlay->getVisible());
    EXPECT_FALSE(icon->mpIconClear->getVisible());
    EXPECT_EQ(sequenceOf(icon->mpIconClear), uAutoPlayIconGUI::SEQ_HIDDEN);
    icon->close();
    frame();
    EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_DISAPPEAR);
    finish(icon->mpIconPlay);
    frame();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::GONE);
    EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_HIDDEN);
    frame();
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::GONE);
}

TEST_F(AutoPlayIconGUITest, TheKindOptionSwapsTheIconOnTheNextFrameWithoutTheAppear) {
    uAutoPlayIconGUI* icon = shownIcon();
    ASSERT_EQ(icon->getState(), uAutoPlayIconGUI::SHOWN);
    mpOption->mAssist = 0;
    mpOption->mAutoMode = 2;
    frame();
    EXPECT_TRUE(icon->mpIconClear->getVisible());
    EXPECT_FALSE(icon->mpIconPlay->getVisible());
    EXPECT_EQ(sequenceOf(icon->mpIconClear), uAutoPlayIconGUI::SEQ_LOOP) << "no appear animation";
    EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_HIDDEN);
    // Auto mode 0 hides both, even while shown.
    mpOption->mAutoMode = 0;
    frame();
    EXPECT_FALSE(icon->mpIconClear->getVisible());
    EXPECT_FALSE(icon->mpIconPlay->getVisible());
    EXPECT_EQ(icon->getState(), uAutoPlayIconGUI::SHOWN);
}

TEST_F(AutoPlayIconGUITest, CoveringScreensHideTheIconAndCancelForcedPressesEachFrame) {
    uAutoPlayIconGUI* icon = shownIcon();
    ASSERT_EQ(icon->getState(), uAutoPlayIconGUI::SHOWN);
    struct Cover {
        const char* name;
        void (*apply)(AutoPlayIconGUITest&, bool on);
    };
    const Cover covers[] = {
        {"options open", [](AutoPlayIconGUITest& t, bool on) { t.mpOption->mOptionOpen = on; }},
        {"quit asked", [](AutoPlayIconGUITest& t, bool on) { t.mpOption->mQuit = on; }},
        {"player input", [](AutoPlayIconGUITest& t, bool on) { t.mpAutoPlay->mPlayerInput = on; }},
        {"save/load screen", [](AutoPlayIconGUITest& t, bool on) { t.gui().getGUI(54)->mRno = on ? 1 : 0; }},
        {"movie", [](AutoPlayIconGUITest& t, bool on) { t.gui().getGUI(6)->mRno = on ? 1 : 0; }},
        {"status-B bit 11", [](AutoPlayIconGUITest& t, bool on) { t.mpScenario->mStatusEx = on ? 1u << 11 : 0; }},
        {"status-B bit 12", [](AutoPlayIconGUITest& t, bool on) { t.mpScenario->mStatusEx = on ? 1u << 12 : 0; }},
        {"flag (0, 76)", [](AutoPlayIconGUITest& t, bool on) { t.mpFlag->setFlag(0, 76, on); }},
        {"flag (0, 37)", [](AutoPlayIconGUITest& t, bool on) { t.mpFlag->setFlag(0, 37, on); }},
        {"chapter 0, scene 0", [](AutoPlayIconGUITest& t, bool on) { t.mpScenario->mChapterNo = on ? 0 : 1; }},
    };
    for (const Cover& cover : covers) {
        EXPECT_TRUE(icon->isShowAllowed()) << cover.name;
        cover.apply(*this, true);
        EXPECT_FALSE(icon->isShowAllowed()) << cover.name;
        for (int f = 0; f < 2; ++f) {
            mpPad->mReaders[0].pressButton(0, 5.0f);
            frame();
            EXPECT_EQ(mpPad->mReaders[0].mPendingForceOn, 0u) << cover.name << " frame " << f;
        }
        EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_HIDDEN) << cover.name;
        cover.apply(*this, false);
        frame();
        EXPECT_EQ(sequenceOf(icon->mpIconPlay), uAutoPlayIconGUI::SEQ_LOOP) << cover.name << ": back to the loop";
    }
    // The collection level covers nothing.
    mpOption->mOptionOpen = false;
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    mpScenario->mStatusEx = 1u << 11;
    EXPECT_TRUE(icon->isShowAllowed());
}

TEST_F(AutoPlayIconGUITest, TheHeightFollowsTheLifeGaugeAndTheCaptionTheTextLanguage) {
    addLayout(iconLayout());
    uAutoPlayIconGUI* icon = openIcon();
    auto* gauge = static_cast<uMentalGaugeGUI*>(gui().getMentalGaugeGUI());
    ASSERT_NE(gauge, nullptr);
    icon->show();
    frame();
    EXPECT_FLOAT_EQ(icon->mpAnchor->getPosY(), 90.0f) << "appearing";
    gauge->mGaugeState = 2;
    finish(icon->mpIconPlay);
    frame();
    frame();
    EXPECT_FLOAT_EQ(icon->mpAnchor->getPosY(), 166.0f) << "shown";
    gauge->mGaugeState = 0;
    icon->close();
    frame();
    EXPECT_FLOAT_EQ(icon->mpAnchor->getPosY(), 90.0f) << "disappearing";

    for (u8 language : {u8(1), u8(0)}) {
        mpOption->mTextSetting = language;
        frame();
        for (cGUIObject* caption : {icon->mpCaptionPlay, icon->mpCaptionClear}) {
            EXPECT_FLOAT_EQ(caption->getFrame(), language != 0 ? 1.0f : 0.0f) << int(language);
            EXPECT_TRUE(caption->getFixFrame());
        }
    }
}

// In the VX set's fourth scenario the icon stays away in chapter 5 scene 3,
// and in chapter 100 scene 0 while the running VX script player plays label 0.
TEST_F(AutoPlayIconGUITest, TheVXFourthScenarioHidesTheIconInItsTwoScenes) {
    uAutoPlayIconGUI* icon = shownIcon();
    ASSERT_EQ(icon->getState(), uAutoPlayIconGUI::SHOWN);
    kxDelete(mpScenario);
    auto* vx = kxNew<nVX::sScenario>();
    mpScenario = vx;
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    auto* player = kxNew<nVX::uScriptPlayer>();
    vx->setScriptPlayer(1, player);
    struct Case {
        u32 scenario, chapter, scene;
        bool running;
        u32 label;
        bool hidden;
    };
    const Case cases[] = {
        {4, 5, 3, false, 7, true},    {4, 5, 2, false, 7, false},  {4, 100, 0, true, 0, true},
        {4, 100, 0, true, 2, false},  {4, 100, 0, false, 0, false}, {4, 100, 1, true, 0, false},
        {3, 100, 0, true, 0, false},  {3, 5, 3, false, 0, false},
    };
    for (const Case& c : cases) {
        vx->mScenarioNo = c.scenario;
        vx->mChapterNo = c.chapter;
        vx->mSceneNo = c.scene;
        player->setBit(nScriptBits::RUNNING, c.running);
        player->mLabelNo = c.label;
        frame();
        const bool visible = icon->mpIconPlay->getVisible();
        EXPECT_EQ(!visible, c.hidden) << c.scenario << "/" << c.chapter << "/" << c.scene << " label " << c.label
                                      << (c.running ? " running" : "");
        if (c.hidden) {
            EXPECT_EQ(sequenceOf(icon->mpIconClear), uAutoPlayIconGUI::SEQ_HIDDEN);
        }
    }
    vx->setScriptPlayer(1, nullptr);
    kxDelete(player);
}

}  // namespace
