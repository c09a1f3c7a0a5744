#pragma once
// The ending credits: the first part of each set (a page at a time, one
// sequence per page), the second part of each set (a scroll that runs with
// the credit music) and the background both sets share. The QK set's two
// parts are least forms: the page, routine, display bit and start value the
// script commands set and read.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjTexture;

// A first part: playPage switches the page instance to the page's sequence,
// makes it visible and plays it for mWorkFrames moves (the page-play step).
class cCreditFirstPages {
public:
    cCreditFirstPages(const u32* sequences, u32 count) : mpSequences(sequences), mCount(count) {}
    // Pages beyond the table do nothing.
    void playPage(s32 page);
    bool isPlayingPage() const { return mPlayLeft > 0; }
    void step() {
        if (mPlayLeft > 0) --mPlayLeft;
    }
    s32 mPage = -1;
    u32 mSequence = 0;
    bool mPageVisible = false;
    s32 mWorkFrames = 1;
    s32 mPlayLeft = 0;

private:
    const u32* mpSequences;
    u32 mCount;
};

class uQKCreditFirstGUI : public uAppGUI {
    KX_DECLARE_CLASS(uQKCreditFirstGUI)

public:
    static constexpr u32 PAGE_NUM = 13;
    static const u32 PAGE_SEQUENCES[PAGE_NUM];
    void showPage(s32 page) { mPages.playPage(page); }
    bool isPlayingPage() const { return mPages.isPlayingPage(); }
    void move() override;
    cCreditFirstPages mPages{PAGE_SEQUENCES, PAGE_NUM};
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

// The second part of either set: routine (1, 1) after reset, routine 1
// with its sub-step once started; it runs mWorkFrames moves, then its
// routine is 2.
class cCreditSecondPart {
public:
    static constexpr u32 SUB_STEP_JAPANESE = 2;
    void reset(cUnit& unit);
    void start(cUnit& unit, u32 otherSubStep, s32 startValue);
    // Stands while paused.
    void step(cUnit& unit);
    // What the movie cut asks of a running credit: to stand and go on, to
    // leave the screen, and to end at once (routine 2).
    void pause() { mPaused = true; }
    void resume() { mPaused = false; }
    void hide(cUnit& unit) { unit.setShown(false); }
    void end(cUnit& unit);
    static u32 subStepOf(const cUnit& unit) { return unit.mRno >> 8 & 0xFFu; }
    bool mPaused = false;
    f32 mInstanceX = 1.0f;
    s32 mStartValue = 0;
    s32 mWorkFrames = 1;
    s32 mRunLeft = 0;
};

class uQKCreditSecondGUI : public uAppGUI {
    KX_DECLARE_CLASS(uQKCreditSecondGUI)

public:
    static constexpr u32 SUB_STEP_OTHER = 9;
    void resetScroll() { mPart.reset(*this); }
    // Sub-step 2 for Japanese text, else 9; starts at BGM (4, 17)'s position.
    void start();
    void move() override;
    u32 getSubStep() const { return cCreditSecondPart::subStepOf(*this); }
    void pause() { mPart.pause(); }
    void resume() { mPart.resume(); }
    void hide() { mPart.hide(*this); }
    void end() { mPart.end(*this); }
    cCreditSecondPart mPart;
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
    void pause(bool paused);
    void nextGroup();
    // What the movie cut asks of a running roll.
    void pause() { pause(true); }
    void resume() { pause(false); }
    void end() { finish(); }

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
