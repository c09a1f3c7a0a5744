// The talk portraits over their sample layout with talk tables of both
// sets: showing by each set's rule, the speaker's highlight (set nVX by any
// row of the side, set nQK by the row shown), exits back to the default
// picture, set nQK's withheld and swapped rows, and saved states checked as
// a save file's would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "gui/instance/cGUIInstAnimation.h"

namespace {

using Talk = uTalkCharGUI;

// Long enough for any sequence to end (the layout advances half a frame a
// game frame without a main system).
constexpr u32 kTalkFrames = 2 * nSampleData::kTalkSequenceFrames + 2;
constexpr const char* kTalkPictures[] = {"UI\\1_ig\\13_dtc\\tex\\chr_L1", "UI\\1_ig\\13_dtc\\tex\\chr_L2",
                                     "UI\\1_ig\\13_dtc\\tex\\chr_R3", "UI\\1_ig\\13_dtc\\tex\\chr_R4",
                                     "UI\\1_ig\\13_dtc\\tex\\chr_R5"};

// Left rows 1 (character 11) and 2 (12); right rows 3 (13), 4 (14), 5 (15)
// and 6 (16, no picture).
template <class Tables>
struct TalkTables {
    TalkTables() {
        const struct {
            bool right;
            u32 row, character;
            const char* picture;
        } rows[] = {{false, 1, 11, kTalkPictures[0]}, {false, 2, 12, kTalkPictures[1]}, {true, 3, 13, kTalkPictures[2]},
                    {true, 4, 14, kTalkPictures[3]},  {true, 5, 15, kTalkPictures[4]},  {true, 6, 16, nullptr}};
        auto fill = [](auto& entry, u32 character, const char* picture) {
            entry.charID = character;
            if (picture != nullptr) entry.texPath = KxString(picture);
        };
        for (const auto& row : rows) {
            if (row.right) fill(mRight.list[row.row], row.character, row.picture);
            else fill(mLeft.list[row.row], row.character, row.picture);
        }
        mpTables = kxNew<Tables>();
        mpTables->mTALK_CHAR_LEFT = &mLeft;
        mpTables->mTALK_CHAR_RIGHT = &mRight;
        nScriptPlayerServices::useTables(mpTables);
    }
    ~TalkTables() {
        nScriptPlayerServices::useTables(nullptr);
        mpTables->mTALK_CHAR_LEFT = nullptr;
        mpTables->mTALK_CHAR_RIGHT = nullptr;
        kxDelete(mpTables);
    }
    std::remove_pointer_t<decltype(Tables::mTALK_CHAR_LEFT)> mLeft{};
    std::remove_pointer_t<decltype(Tables::mTALK_CHAR_RIGHT)> mRight{};
    Tables* mpTables = nullptr;
};

class TalkCharGUITest : public CourtRecordFixture {
protected:
    void addPanelLayouts() override { addLayout(nSampleData::kTalkLayout, nSampleData::talkLayout()); }
    void SetUp() override {
        CourtRecordFixture::SetUp();
        for (const char* path : kTalkPictures) mPictures.push_back(addTexture(path));
        mpDefault = addTexture(Talk::DEFAULT_PICTURE);
    }
    void TearDown() override {
        mpQK.reset();
        mpVX.reset();
        CourtRecordFixture::TearDown();
    }
    // The portraits opened in set nQK or nVX with that set's tables.
    Talk& open(bool qk) {
        useScenarioOf(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        mpQK.reset();
        mpVX.reset();
        if (qk) mpQK = std::make_unique<TalkTables<nQK::sAppTable>>();
        else mpVX = std::make_unique<TalkTables<nVX::sAppTable>>();
        mpTalk = kxCast<Talk>(gui().getGUI(46));
        playFrame();
        return *mpTalk;
    }
    void frames(u32 n) {
        for (u32 f = 0; f < n; ++f) playFrame();
    }
    cResource* leftPicture() { return entryTexture(mpTalk, nSampleData::kTalkLeftEntry); }
    cResource* rightPicture() { return entryTexture(mpTalk, nSampleData::kTalkRightEntry); }
    // Row 1-5's picture.
    cResource* picture(u32 row) { return mPictures[row - 1]; }
    u32 sequence(cGUIInstAnimation* portrait) { return portrait->getSequenceId(); }

    std::unique_ptr<TalkTables<nQK::sAppTable>> mpQK;
    std::unique_ptr<TalkTables<nVX::sAppTable>> mpVX;
    std::vector<cResource*> mPictures;
    cResource* mpDefault = nullptr;
    Talk* mpTalk = nullptr;
};

std::array<u8, Talk::STATE_BYTES> talkStateOf(s32 leftLook, s32 rightLook, s32 leftRow, s32 rightRow, s32 speaker) {
    const s32 words[5] = {leftLook, rightLook, leftRow, rightRow, speaker};
    std::array<u8, Talk::STATE_BYTES> bytes{};
    std::memcpy(bytes.data(), words, sizeof words);
    return bytes;
}

}  // namespace

TEST_F(TalkCharGUITest, SetUpHidesBothPortraitsOnViewZero) {
    Talk& talk = open(true);
    ASSERT_NE(talk.mpLeftPicture, nullptr);
    EXPECT_EQ(sequence(talk.mpLeft), u32(Talk::LOOK_HIDDEN));
    EXPECT_EQ(sequence(talk.mpRight), u32(Talk::LOOK_HIDDEN));
    EXPECT_EQ(sequence(talk.mpBackground), u32(Talk::LOOK_HIDDEN));
    EXPECT_EQ(talk.getPriority(), Talk::PRIORITY);
    EXPECT_EQ(talk.getDrawView(), 1u);
    EXPECT_TRUE(talk.isShown());
    EXPECT_EQ(talk.getHighlightedSide(), Talk::NONE);
}

TEST_F(TalkCharGUITest, EachSetShowsByItsRuleAndEntrancesSettleToShown) {
    for (bool qk : {false, true}) {
        SCOPED_TRACE(qk ? "nQK" : "nVX");
        Talk& talk = open(qk);
        cResource* leftBefore = leftPicture();
        talk.show(2, 3);
        EXPECT_EQ(talk.mLeftLook, Talk::LOOK_ENTRANCE);
        EXPECT_EQ(sequence(talk.mpLeft), u32(Talk::LOOK_ENTRANCE));
        EXPECT_EQ(talk.mRightLook, Talk::LOOK_ENTRANCE);
        EXPECT_EQ(rightPicture(), picture(3));
        EXPECT_EQ(leftPicture(), qk ? picture(2) : leftBefore) << "set nVX keeps the left picture";
        EXPECT_EQ(talk.mLeftRow, qk ? 2 : 0);
        EXPECT_TRUE(talk.isBusy());
        frames(kTalkFrames);
        EXPECT_EQ(talk.mLeftLook, Talk::LOOK_SHOWN);
        EXPECT_EQ(sequence(talk.mpRight), u32(Talk::LOOK_SHOWN));
        EXPECT_FALSE(talk.isBusy());
        talk.hideBoth();
        frames(kTalkFrames);
        gui().close(46);
        playFrame();
    }
}

// A script opens the portraits and shows them in the same command, before
// the unit's first frame sets it up: the entrances and pictures asked for
// are what the set-up plays, not two hidden portraits.
TEST_F(TalkCharGUITest, AShowBeforeTheFirstFrameEntersOnceSetUp) {
    for (bool qk : {false, true}) {
        SCOPED_TRACE(qk ? "nQK" : "nVX");
        useScenarioOf(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        if (qk) mpQK = std::make_unique<TalkTables<nQK::sAppTable>>();
        else mpVX = std::make_unique<TalkTables<nVX::sAppTable>>();
        Talk& talk = *kxCast<Talk>(gui().getGUI(46));
        mpTalk = &talk;
        cResource* leftBefore = leftPicture();
        talk.show(2, 3);
        playFrame();
        EXPECT_EQ(sequence(talk.mpLeft), u32(Talk::LOOK_ENTRANCE));
        EXPECT_EQ(sequence(talk.mpRight), u32(Talk::LOOK_ENTRANCE));
        EXPECT_EQ(rightPicture(), picture(3));
        EXPECT_EQ(leftPicture(), qk ? picture(2) : leftBefore);
        frames(kTalkFrames);
        EXPECT_EQ(sequence(talk.mpRight), u32(Talk::LOOK_SHOWN));
        gui().close(46);
        playFrame();
        mpQK.reset();
        mpVX.reset();
    }
}

TEST_F(TalkCharGUITest, SetNQKEntersASideOnlyWhenItsPictureIsSet) {
    Talk& talk = open(true);
    talk.show(0, 40);
    EXPECT_EQ(talk.mLeftLook, Talk::LOOK_HIDDEN) << "row 0";
    EXPECT_EQ(talk.mRightLook, Talk::LOOK_HIDDEN) << "row outside 1-31";
    mpScenario->mScenarioNo = 2;
    for (u32 chapter : {100u, 199u, 300u, 399u}) {
        mpScenario->mChapterNo = chapter;
        EXPECT_FALSE(talk.setRightCharacter(4, true)) << chapter;
        EXPECT_FALSE(talk.setRightCharacter(5, true)) << chapter;
    }
    mpScenario->mChapterNo = 200;
    EXPECT_TRUE(talk.setRightCharacter(4, false));
    EXPECT_EQ(rightPicture(), picture(4));
    mpFlag->setFlag(0, 73, true);
    EXPECT_TRUE(talk.setRightCharacter(4, true));
    EXPECT_EQ(talk.mRightRow, 5) << "row 4 stands for 5 under flag 73";
    EXPECT_EQ(rightPicture(), picture(5));
    EXPECT_FALSE(talk.setRightCharacter(5, false)) << "the same row again";
}

TEST_F(TalkCharGUITest, TheSpeakerIsHighlightedOnlyWhereTheSetMatchesAndNeverWhenHidden) {
    const struct {
        bool qk;
        s32 speaker;
        s32 side;
    } rows[] = {
        {true, 13, Talk::SIDE_RIGHT}, {true, 11, Talk::SIDE_LEFT},  {true, 14, Talk::NONE},  // nQK: the rows shown only
        {false, 14, Talk::SIDE_RIGHT},                                                  // nVX: any right row with a picture
        {false, 16, Talk::NONE},                                                        // a row without picture
        {false, 12, Talk::SIDE_LEFT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.qk ? "nQK " : "nVX ") << row.speaker);
        Talk& talk = open(row.qk);
        talk.show(1, 3);
        frames(kTalkFrames);
        talk.setSpeaker(row.speaker);
        EXPECT_EQ(talk.getHighlightedSide(), row.side);
        frames(kTalkFrames);
        EXPECT_EQ(talk.getHighlightedSide(), row.side);
        if (row.side != Talk::NONE)
            EXPECT_EQ(row.side == Talk::SIDE_LEFT ? talk.mLeftLook : talk.mRightLook, Talk::LOOK_HIGHLIGHTED);
        talk.hideBoth();
        frames(kTalkFrames);
        EXPECT_EQ(talk.mLeftLook, Talk::LOOK_HIDDEN);
        EXPECT_EQ(talk.mRightRow, 0);
        talk.clearHighlight();
        talk.setSpeaker(row.speaker);
        EXPECT_EQ(talk.getHighlightedSide(), Talk::NONE) << "hidden portraits stay unlit";
        gui().close(46);
        playFrame();
    }
}

TEST_F(TalkCharGUITest, ANewSpeakerEndsBothHighlightsFirstAndTheSameOneChangesNothing) {
    Talk& talk = open(true);
    talk.show(1, 3);
    frames(kTalkFrames);
    talk.setSpeaker(13);
    frames(kTalkFrames);
    ASSERT_EQ(talk.mRightLook, Talk::LOOK_HIGHLIGHTED);
    talk.setSpeaker(13);
    EXPECT_EQ(talk.mRightLook, Talk::LOOK_HIGHLIGHTED);
    EXPECT_FALSE(talk.isBusy());
    talk.setSpeaker(11);
    EXPECT_EQ(talk.mRightLook, Talk::LOOK_HIGHLIGHT_END);
    EXPECT_EQ(talk.mLeftLook, Talk::LOOK_HIGHLIGHT);
    EXPECT_EQ(talk.mSpeaker, 11);
    // Set nQK's character 40 is 42 under flag 73.
    mpFlag->setFlag(0, 73, true);
    talk.setSpeaker(40);
    EXPECT_EQ(talk.mSpeaker, 42);
    // A highlighted portrait leaves by its own exit and comes back to the default.
    talk.setSpeaker(11);
    frames(kTalkFrames);
    talk.hideBoth();
    EXPECT_EQ(talk.mLeftLook, Talk::LOOK_EXIT_HIGHLIGHTED);
    EXPECT_EQ(talk.mRightLook, Talk::LOOK_EXIT);
    frames(kTalkFrames);
    EXPECT_EQ(leftPicture(), mpDefault);
    EXPECT_EQ(rightPicture(), mpDefault);
    EXPECT_EQ(talk.mLeftRow, 0);
}

TEST_F(TalkCharGUITest, RestoringReappliesPicturesAndChecksEveryValue) {
    Talk& talk = open(true);
    talk.show(1, 3);
    frames(kTalkFrames);
    std::array<u8, Talk::RECORD_BYTES> room{};
    room.fill(0xEE);
    talk.storeState(room.data());
    const auto stored = talkStateOf(Talk::LOOK_SHOWN, Talk::LOOK_SHOWN, 1, 3, Talk::NONE);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), room.begin()));
    EXPECT_TRUE(std::all_of(room.begin() + Talk::STATE_BYTES, room.end(), [](u8 b) { return b == 0xEE; }));

    // The same rows: the pictures are put again all the same.
    for (cGUIObject* side : {talk.mpLeftPicture, talk.mpRightPicture})
        if (rTexture* previous = talk.replaceObjectTexture(side, kTalkPictures[4])) mpResource->release(previous);
    ASSERT_EQ(leftPicture(), picture(5));
    talk.restoreState(talkStateOf(Talk::LOOK_SHOWN, Talk::LOOK_HIGHLIGHTED, 1, 3, 13).data());
    EXPECT_EQ(leftPicture(), picture(1));
    EXPECT_EQ(rightPicture(), picture(3));
    EXPECT_EQ(talk.getHighlightedSide(), Talk::SIDE_RIGHT);
    EXPECT_EQ(sequence(talk.mpRight), u32(Talk::LOOK_HIGHLIGHTED));
    EXPECT_EQ(talk.mSpeaker, 13);

    const struct {
        const char* what;
        std::array<u8, Talk::STATE_BYTES> state;
        s32 leftLook, rightLook, leftRow, rightRow;
    } rows[] = {
        {"looks other than the sequences", talkStateOf(7, -1, 1, 3, 0), Talk::LOOK_HIDDEN, Talk::LOOK_HIDDEN, 1, 3},
        {"rows outside 1-31", talkStateOf(1, 1, 32, -4, 0), 1, 1, 0, 0},
        {"row 0", talkStateOf(1, 1, 0, 0, 0), 1, 1, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        talk.restoreState(row.state.data());
        EXPECT_EQ(talk.mLeftLook, row.leftLook);
        EXPECT_EQ(talk.mRightLook, row.rightLook);
        EXPECT_EQ(talk.mLeftRow, row.leftRow);
        EXPECT_EQ(talk.mRightRow, row.rightRow);
        if (row.leftRow == 0) EXPECT_EQ(leftPicture(), mpDefault);
        if (row.rightRow == 0) EXPECT_EQ(rightPicture(), mpDefault);
        frames(kTalkFrames);
    }
}
