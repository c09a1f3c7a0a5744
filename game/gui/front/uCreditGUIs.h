#pragma once
// The ending credits: the first part of each set (a page at a time, one
// sequence per page), the second part of each set (a scroll that runs with
// the credit music) and the background both sets share. Least forms: the
// page, routine, display bit, start value and scroll the script commands
// set and read; the pages' layouts come later.
#include "game/gui/framework/uAppGUI.h"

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
    void playPage(s32 page) { mPages.playPage(page); }
    bool isPlayingPage() const { return mPages.isPlayingPage(); }
    void move() override;
    cCreditFirstPages mPages{PAGE_SEQUENCES, PAGE_NUM};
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

class uQKCreditSecondGUI : public uAppGUI {
    KX_DECLARE_CLASS(uQKCreditSecondGUI)

public:
    static constexpr u32 SUB_STEP_OTHER = 9;
    void reset() { mPart.reset(*this); }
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
