// The read-page rules and the page end under auto-play, as the script
// players call them: opcode 801 and marking, the unnumbered text, the table
// limits of both sets, the hidden-line skip, the read test with the
// unread-skip option, the page timer, the two sub-panel page ends, and a
// headless chapter of three scripts of four pages paced by auto-play.
#include "game/script/ScriptReadPages.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/script/ScriptPageEnd.h"
#include "platform/win/WindowSystem.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

using namespace nScriptReadPages;

class ScriptReadPagesTest : public ::testing::Test {
protected:
    ScriptReadPagesTest() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mPads.reset(kxNew<sAppPad>());
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
        mLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    }
    bool readFlag(s32 set, s32 n) const {
        return set == sLauncher::EPISODE_VX ? mFlags->mReadFlagVX.test(n) : mFlags->mReadFlagQK.test(n);
    }
    sAppPad::cPad& reader() { return mPads->mReaders[0]; }

    std::unique_ptr<nWin::System> mWindows;
    Owned<sLauncher> mLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mFlags{kxNew<sAppFlag>()};
    Owned<sOption> mOption{kxNew<sOption>()};
    Owned<sAutoPlay> mAutoPlay{kxNew<sAutoPlay>()};
    Owned<sAppPad> mPads;
    u32 mPageNo = 0;
    u32 mReadFlgPageNo = NOT_NUMBERED;
};

TEST_F(ScriptReadPagesTest, Opcode801NumbersThePagesThatFollow) {
    setNumber(mReadFlgPageNo, 1000);
    for (int page = 0; page < 3; ++page) markAndAdvance(sLauncher::EPISODE_QK, mPageNo, mReadFlgPageNo);
    for (s32 n : {1000, 1001, 1002}) EXPECT_TRUE(readFlag(sLauncher::EPISODE_QK, n)) << n;
    EXPECT_FALSE(readFlag(sLauncher::EPISODE_QK, 999));
    EXPECT_FALSE(readFlag(sLauncher::EPISODE_QK, 1003));
    EXPECT_EQ(mReadFlgPageNo, 1003u);
    EXPECT_EQ(mPageNo, 3u);
    EXPECT_FALSE(readFlag(sLauncher::EPISODE_VX, 1000)) << "only the live set's table";
    // Reading the same pages again leaves them set.
    setNumber(mReadFlgPageNo, 1000);
    markAndAdvance(sLauncher::EPISODE_QK, mPageNo, mReadFlgPageNo);
    EXPECT_TRUE(readFlag(sLauncher::EPISODE_QK, 1000));
}

TEST_F(ScriptReadPagesTest, TextWithoutNumbersMarksNothingAndOnlyTheOptionDecides) {
    for (u32 none : {NOT_NUMBERED, NONE}) {
        mReadFlgPageNo = none;
        markAndAdvance(sLauncher::EPISODE_QK, mPageNo, mReadFlgPageNo);
        EXPECT_EQ(mReadFlgPageNo, none);
        EXPECT_FALSE(isPageRead(sLauncher::EPISODE_QK, none, false));
        mOption->mSkipUnreadSetting = 0;
        EXPECT_TRUE(isPageSkippable(sLauncher::EPISODE_QK, none, false));
        mOption->mSkipUnreadSetting = 1;
        EXPECT_FALSE(isPageSkippable(sLauncher::EPISODE_QK, none, false));
    }
    EXPECT_EQ(mPageNo, 2u) << "the page counter still advances";
    for (u32 w = 0; w < cReadFlagQK::WORD_COUNT; ++w) ASSERT_EQ(mFlags->mReadFlagQK.mRaw[w], 0u) << w;
}

TEST_F(ScriptReadPagesTest, EachSetMarksAndReadsOnlyInsideItsTable) {
    struct Case {
        s32 set;
        u32 number;
        bool inside;
    };
    const Case cases[] = {{sLauncher::EPISODE_VX, 56799, true},  {sLauncher::EPISODE_VX, 56800, false},
                          {sLauncher::EPISODE_QK, 56800, true},  {sLauncher::EPISODE_QK, 69567, true},
                          {sLauncher::EPISODE_QK, 69568, false}, {sLauncher::EPISODE_NONE, 5, false}};
    mOption->mSkipUnreadSetting = 1;
    for (const Case& c : cases) {
        u32 number = c.number;
        markAndAdvance(c.set, mPageNo, number);
        EXPECT_EQ(number, c.number + 1) << "the number moves on either way";
        EXPECT_EQ(isPageRead(c.set, c.number, false), c.inside) << c.set << " " << c.number;
        EXPECT_EQ(isPageSkippable(c.set, c.number, false), c.inside) << c.set << " " << c.number;
    }
    EXPECT_EQ(getPageCount(sLauncher::EPISODE_VX), 56800u);
    EXPECT_EQ(getPageCount(sLauncher::EPISODE_QK), 69568u);
}

TEST_F(ScriptReadPagesTest, TheVXPlayersBlockingStateFailsTheReadTest) {
    u32 number = 7;
    markAndAdvance(sLauncher::EPISODE_VX, mPageNo, number);
    EXPECT_TRUE(isPageRead(sLauncher::EPISODE_VX, 7, false));
    EXPECT_FALSE(isPageRead(sLauncher::EPISODE_VX, 7, true));
    number = 7;
    markAndAdvance(sLauncher::EPISODE_QK, mPageNo, number);
    EXPECT_TRUE(isPageRead(sLauncher::EPISODE_QK, 7, true)) << "the QK set has no such state";
}

TEST_F(ScriptReadPagesTest, AHiddenLinePassesItsNumberWithoutAMark) {
    struct Case {
        u32 before;
        u32 after;
    };
    for (Case c : {Case{20, 21}, Case{NOT_NUMBERED, NONE}, Case{NONE, NONE}}) {
        u32 number = c.before;
        const u32 pages = mPageNo;
        skipHiddenPage(mPageNo, number);
        EXPECT_EQ(number, c.after) << c.before;
        EXPECT_EQ(mPageNo, pages + 1);
    }
    EXPECT_FALSE(readFlag(sLauncher::EPISODE_QK, 20));
}

TEST_F(ScriptReadPagesTest, ThePageEndArmsTheTimerAndClosesOnlyOnTheForcedPress) {
    mAutoPlay->mPageAdvanceDelay = 1.0f;
    nScriptPageEnd::armPageTimer();
    EXPECT_FLOAT_EQ(mAutoPlay->mPageTimer, 1.0f);
    EXPECT_FALSE(nScriptPageEnd::closesPage()) << "auto-play off: the player closes pages";
    EXPECT_TRUE(nScriptPageEnd::allowsTextSkip());
    mAutoPlay->mActive = true;
    EXPECT_FALSE(nScriptPageEnd::allowsTextSkip());
    u32 frames = 1;
    while (!nScriptPageEnd::closesPage()) ++frames;
    // About 30 frames of 1/30 s to fall below 0, then the press.
    EXPECT_NEAR(f32(frames), 31.0f, 1.0f);
    EXPECT_NE(reader().mPendingForceOn & mPads->mPadMask[0], 0u);
}

TEST_F(ScriptReadPagesTest, TheSubPanelPageEndsPressByThemselves) {
    mAutoPlay->mActive = true;
    mAutoPlay->mPageAdvanceDelay = 1.5f;
    mAutoPlay->mPageTimer = 0.2f;
    EXPECT_FALSE(nScriptPageEnd::pressForSubPanel(1)) << "the timer has not run out";
    mAutoPlay->mPageTimer = -0.5f;
    EXPECT_TRUE(nScriptPageEnd::pressForSubPanel(1));
    EXPECT_FLOAT_EQ(mAutoPlay->mPageTimer, 1.5f);
    EXPECT_FLOAT_EQ(mAutoPlay->mWait, mAutoPlay->mStepWait);
    EXPECT_NE(reader().mPendingForceOn & mPads->mPadMask[0], 0u);
    // Other states press cancel, in auto clear only, once the wait ran out.
    reader().clearForced();
    mAutoPlay->mWait = -0.1f;
    mOption->mAutoMode = 1;
    EXPECT_FALSE(nScriptPageEnd::pressForSubPanel(7));
    mOption->mAutoMode = 2;
    EXPECT_TRUE(nScriptPageEnd::pressForSubPanel(7));
    EXPECT_NE(reader().mPendingForceOn & mPads->mPadMask[1], 0u);
    EXPECT_FALSE(nScriptPageEnd::pressForSubPanel(7)) << "the press re-armed the wait";
    mAutoPlay->mActive = false;
    mAutoPlay->mPageTimer = mAutoPlay->mWait = -1.0f;
    EXPECT_FALSE(nScriptPageEnd::pressForSubPanel(1));
    EXPECT_FALSE(nScriptPageEnd::pressForSubPanel(7));
}

// A chapter of three scripts of four pages, each script numbered 16 x its
// global number by opcode 801, every page closed by auto-play's press: the
// twelve flags are set and each page takes about half its delay.
TEST_F(ScriptReadPagesTest, AChapterPacedByAutoPlayMarksEveryPage) {
    mAutoPlay->mActive = true;
    mOption->mAutoMode = 1;
    mAutoPlay->mPageAdvanceDelay = 1.0f;
    u32 frames = 0;
    for (u32 script = 1; script <= 3; ++script) {
        setNumber(mReadFlgPageNo, s32(16 * script));
        for (u32 page = 0; page < 4; ++page) {
            nScriptPageEnd::armPageTimer();
            u32 waited = 0;
            for (;;) {
                mAutoPlay->update();
                ++waited;
                if (nScriptPageEnd::closesPage()) break;
                ASSERT_LT(waited, 1000u);
            }
            markAndAdvance(sLauncher::EPISODE_QK, mPageNo, mReadFlgPageNo);
            frames += waited;
        }
    }
    for (s32 first : {16, 32, 48}) {
        for (s32 n = first; n < first + 4; ++n) EXPECT_TRUE(readFlag(sLauncher::EPISODE_QK, n)) << n;
        EXPECT_FALSE(readFlag(sLauncher::EPISODE_QK, first + 4));
    }
    EXPECT_EQ(mPageNo, 12u);
    EXPECT_NEAR(f32(frames) / 12.0f * sAutoPlay::frameTime(), 0.5f, 0.1f);
}

}  // namespace
