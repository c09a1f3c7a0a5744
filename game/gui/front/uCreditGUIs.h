#pragma once
// The ending credits: the first part of each set (a card at a time, one
// sequence per card), the second part of each set (a scroll that runs with
// the credit music) and the background both sets share. The nVX parts are
// still least forms: the page, routine, display bit, start value and scroll
// the script commands set and read.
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

class uCreditFirstGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCreditFirstGUI)

public:
    static constexpr u32 PAGE_NUM = 12;
    static const u32 PAGE_SEQUENCES[PAGE_NUM];
    void playPage(s32 page) { mPages.playPage(page); }
    bool isPlayingPage() const { return mPages.isPlayingPage(); }
    void move() override;
    cCreditFirstPages mPages{PAGE_SEQUENCES, PAGE_NUM};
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

class uCreditSecondGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCreditSecondGUI)

public:
    static constexpr u32 SUB_STEP_OTHER = 6;
    void reset() { mPart.reset(*this); }
    // Sub-step 2 for Japanese text, else 6.
    void start();
    void move() override;
    u32 getSubStep() const { return cCreditSecondPart::subStepOf(*this); }
    void pause() { mPart.pause(); }
    void resume() { mPart.resume(); }
    void hide() { mPart.hide(*this); }
    void end() { mPart.end(*this); }
    cCreditSecondPart mPart;
};

class uCreditSecondBgGUI : public uAppGUI {
    KX_DECLARE_CLASS(uCreditSecondBgGUI)

public:
    void reset();
    // Scroll 0, routine (1, 2); each move scrolls mScrollSpeed until
    // mScrollEnd, where the routine becomes 2.
    void start();
    f32 getScroll() const { return mScroll; }
    void move() override;
    f32 mInstanceX = 1.0f;
    f32 mScroll = 0.0f;
    f32 mScrollSpeed = 1.0f;
    f32 mScrollEnd = 1.0f;
};
