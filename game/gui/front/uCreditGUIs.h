#pragma once
// The ending credits: the first part of each set (a card or page at a
// time, one sequence each), the second part of each set (a scroll or page
// series that runs with the credit music) and the background both sets
// share.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjTexture;

// The first part of set nQK (GUI 52): one credit card at a time, each a
// sequence of "i_credit" that runs to its end, then the card hides.
class uQKCreditFirstGUI : public uAppGUI {
    KX_DECLARE_CLASS(uQKCreditFirstGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\45_credit_QK\\credit_first_part_qk_jpn";
    static constexpr const char* ARCHIVE = "archive\\UI_credit_f_jpn";
    static constexpr u32 CARD_NUM = 13;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static const u32 CARD_SEQUENCES[CARD_NUM];

    uQKCreditFirstGUI();
    void init() override;
    void move() override;
    // Numbers outside 0-12 do nothing; a new card replaces a running one.
    void showCredit(s32 card);
    bool isShowing() const { return mpFrameHandler == &uQKCreditFirstGUI::waitCard; }

    // The sequence "i_credit" was last switched to and whether it is shown
    // (kept also without the layout).
    u32 mCardSequence = SEQ_HIDDEN;
    bool mCardShown = false;

private:
    void waitCard();
    void switchCard(u32 sequence, bool shown);

    void (uQKCreditFirstGUI::*mpFrameHandler)() = nullptr;
    cGUIInstAnimation* mpCredit = nullptr;
};

// The VX set's first part (GUI id 49): single credit pages shown on
// command, each hiding itself once its animation has ended.
class uCreditFirstGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCreditFirstGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\45_credit\\credit_first_part_jpn";
    static constexpr const char* ARCHIVE = "archive\\UI_credit_f_jpn";
    static constexpr u32 PAGE_NUM = 12;
    static constexpr u32 DRAW_PRIORITY = 3000;
    static const u32 PAGE_SEQUENCES[PAGE_NUM];

    uCreditFirstGUI();
    void init() override;
    void move() override;
    // Pages above 11 are ignored.
    void showPage(u32 page);
    // A page is on screen until its animation ends.
    bool isPlayingPage() const { return mpHook != nullptr; }
    cGUIInstAnimation* getCredit() const { return mpCredit; }

private:
    using Hook = void (uCreditFirstGUI::*)();
    void watchPage();

    Hook mpHook = nullptr;
    cGUIInstAnimation* mpCredit = nullptr;
};

// The second part of set nQK (GUI 53), over the ending movie. Japanese
// text scrolls one long layer sideways in stretches of fixed speed and stop;
// other languages show staff pages (textures of "i_staff") one after
// another. Every timing counts the unit's delta time (1.0 a frame at the
// base rate). The routine word holds routine 1 and the sub-step in bits 8-15.
class uQKCreditSecondGUI : public uAppGUI {
    KX_DECLARE_CLASS(uQKCreditSecondGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\47_credit_text_QK\\credit_second_part_qk_jpn";
    static constexpr const char* ARCHIVE = "archive\\UI_credit_s_jpn";
    static constexpr s32 GROUP_NUM = 7;
    static constexpr s32 PAGES_PER_GROUP = 8;
    // Texture ids of the staff pages by group; -1: no page.
    static const s32 PAGE_TEXTURES[GROUP_NUM][PAGES_PER_GROUP];
    enum StaffSequence : u32 { SEQ_STAFF_HOLD = 1, SEQ_STAFF_IN = 2, SEQ_STAFF_OUT = 3, SEQ_STAFF_HIDDEN = 10012 };
    enum SubStep : u32 {
        STEP_AT_START = 1,
        STEP_SCROLL_START = 2,
        STEP_FADE_OUT = 8,
        STEP_PAGES_START = 9,
        STEP_PAGES_END = 14,
    };

    uQKCreditSecondGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    // Script command 667: the layer stands at its start.
    void showAtStart();
    // Script command 668.
    void startScroll();
    // The movie cut's skip: Japanese fades out, other languages end at once.
    void finish();
    // The movie cut's pause; a second pause keeps the routine saved first.
    void setPaused(bool paused);

    u32 getSubStep() const { return mRno >> 8 & 0xFFu; }
    // The texture id of page (group, index); -1 when there is none.
    static s32 pageTexture(s32 group, s32 index);

    f32 mScrollSpeed = 1.0f;
    f32 mScrollSpeedUpdateTimer = 0.0f;
    f32 mScrollPosition = 0.0f;
    u32 mBgmPositionOld = 0;
    f32 mAnimeTimer = 0.0f;
    s32 mPageGroup = 0;
    s32 mPageIndex = 0;
    f32 mStartTimer = 0.0f;
    // Kept also without the layout: the layer's PosX, its alpha and the
    // sequence of "i_staff".
    f32 mLayerX = 0.0f;
    f32 mLayerAlpha = 1.0f;
    u32 mStaffSequence = SEQ_STAFF_HIDDEN;

private:
    void runRoutine(u32 routine, u32 subStep);
    void endRoutine() { mRno = 0; }
    void stepScroll();
    void stepPages();
    // One scroll stretch; true when it reached its stop.
    bool stretch(f32 speed, f32 stop);
    bool wait(f32& timer, f32 limit);
    void setLayerX(f32 x);
    void switchStaff(u32 sequence);
    void fadeLayer(f32 alpha);
    void advancePage();

    cGUIInstNull* mpLayer = nullptr;
    cGUIInstAnimation* mpStaff = nullptr;
    cGUIObjTexture* mpPageTexture = nullptr;
    bool mPaused = false;
    u32 mSavedRoutineWord = 0;
};

// The VX set's second part (GUI id 50): the staff text as one long
// horizontal scroll (Japanese) or as pages in groups (other languages).
class uCreditSecondGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCreditSecondGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\47_credit_text\\credit_second_part_jpn";
    static constexpr const char* ARCHIVE = "archive\\UI_credit_s_jpn";
    static constexpr u32 DRAW_PRIORITY = 200000;
    static constexpr u32 GROUP_NUM = 9;
    static constexpr u32 GROUP_PAGES = 8;
    static const s32 PAGE_TEXTURES[GROUP_NUM][GROUP_PAGES];
    static const f32 GROUP_HOLD[GROUP_NUM];
    // Sub-steps of routine 1.
    enum SubStep : u32 {
        STEP_RESET = 1, STEP_WAIT = 2, STEP_SCROLL = 3, STEP_HOLD = 4, STEP_FADE = 5,
        STEP_PAGE_WAIT = 6, STEP_PAGE_ENTER = 7, STEP_PAGE_SHOW = 8, STEP_PAGE_LEAVE = 9, STEP_PAGE_NEXT = 10,
        STEP_PAGE_END = 11
    };
    static constexpr f32 START_DELAY = 420.0f;
    static constexpr f32 SPEED_INTERVAL = 30.0f;
    static constexpr f32 SCROLL_SPEED = 5.1f;
    static constexpr f32 SCROLL_END = 44150.0f;
    static constexpr f32 END_HOLD = 330.0f;
    static constexpr f32 FADE_FRAMES = 20.0f;

    uCreditSecondGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    void start();
    void finish();
    void resetScroll();
    // The movie cut's pause; a resume without a pause keeps the routine.
    void pause(bool paused);
    void nextGroup();

    u32 getSubStep() const { return mRno >> 8 & 0xFFu; }
    f32 getScrollX() const;
    bool isPageMode() const { return mPageMode; }

    f32 mScrollSpeed = 1.0f;
    f32 mScrollSpeedUpdateTimer = 0.0f;
    f32 mScrollPosition = 0.0f;
    s32 mBgmPositionOld = 0;
    f32 mAnimeTimer = 0.0f;
    u32 mPageGroup = 0;
    u32 mPage = 0;
    f32 mScrollStartTimer = 0.0f;
    u32 mSavedRoutine = 0;
    bool mPausedSaved = false;

private:
    void setSubStep(u32 step);
    void setScrollX(f32 x);
    void stepScroll();
    void stepPages();
    void readBgmState();
    s32 textureOf(u32 group, u32 page) const;

    cGUIInstNull* mpScroll = nullptr;
    cGUIInstAnimation* mpStaff = nullptr;
    cGUIObjTexture* mpText = nullptr;
    bool mPageMode = false;
    // The scroll's x while the layout has no scroll instance.
    f32 mScrollX = 0.0f;
};

// The second part's background (GUI id 51, both sets): a horizontal scroll
// whose time count the scripts read.
class uCreditSecondBgGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCreditSecondBgGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\46_credit_local\\credit_second_part_bg";
    static constexpr u32 DRAW_PRIORITY = 200000;
    static constexpr f32 SCROLL_SPEED = 2.42875f;
    static constexpr f32 SCROLL_END = 21373.0f;
    static constexpr f32 FULL_TIME = 8800.0f;

    uCreditSecondBgGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;

    void resetScroll();
    void startScroll();
    f32 getTimeCount() const { return mTimeCount; }
    f32 getScrollX() const;

    f32 mTimeCount = 0.0f;
    f32 mScrollAmount = 0.0f;

private:
    void setScrollX(f32 x);

    cGUIInstNull* mpScroll = nullptr;
    f32 mScrollX = 0.0f;
};
