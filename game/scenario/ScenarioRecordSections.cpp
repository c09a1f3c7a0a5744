// The sections of the scenario record that both sets write alike, apart
// from the width of their numbers and the sizes of their tables: the
// answers (presented item to choice index) and the progress (reserved
// bytes to the branch items).
#include "game/app/SaveBlocks.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/ScenarioRecordIO.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"

namespace nQK {
namespace {

// A number of the record's width (2 or 4 bytes).
void putNumber(cRecordWriter& w, u32 width, u32 value) { width == 2 ? w.u16At(value) : w.u32At(value); }
u32 getNumber(cRecordReader& r, u32 width) { return width == 2 ? r.u16At() : r.u32At(); }

void writeHalf(cRecordWriter& w, const cWitnessHalf& half) {
    w.s32At(half.mFirst);
    w.s32At(half.mSecond);
    w.u8At(half.mUsed);
    w.skip(3);
}

void readHalf(cRecordReader& r, cWitnessHalf& half) {
    half.mFirst = r.s32At();
    half.mSecond = r.s32At();
    half.mUsed = r.u8At();
    r.skip(3);
}

// {s32 id, label of the width, used byte}, padded to `bytes`.
void writeLabel(cRecordWriter& w, const cPressLabel& label, u32 width, u32 bytes) {
    w.s32At(label.mId);
    putNumber(w, width, label.mLabel);
    w.u8At(label.mUsed);
    w.skip(bytes - 5 - width);
}

void readLabel(cRecordReader& r, cPressLabel& label, u32 width, u32 bytes) {
    label.mId = r.s32At();
    label.mLabel = getNumber(r, width);
    label.mUsed = r.u8At();
    r.skip(bytes - 5 - width);
}

void writePairs(cRecordWriter& w, const cConditionPair* pairs, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        w.s32At(pairs[i].mFirst);
        w.s32At(pairs[i].mSecond);
    }
}

void readPairs(cRecordReader& r, cConditionPair* pairs, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        pairs[i].mFirst = r.s32At();
        pairs[i].mSecond = r.s32At();
    }
}

}  // namespace

const sScenario::cRecordLayout sScenario::LAYOUT_QK = {2, PLACE_TOPIC_COUNT, MOVE_ENTRY_COUNT, 8, 2};
const sScenario::cRecordLayout sScenario::LAYOUT_VX = {4, 8, 8, 4, 0};

void sScenario::writeAnswers(u8* body, u32 offset, const cRecordLayout& layout) const {
    cRecordWriter w(body, offset);
    const u32 width = layout.mNumberBytes;
    w.s32At(mPresentedId);
    w.s32At(mPresentedKind);
    for (const cWitnessHalf& stand : mStands) writeHalf(w, stand);
    // The QK press result keeps one more value after it.
    writeLabel(w, mPressResult, width, width == 2 ? 8 : 12);
    if (width == 2) w.s32At(mPressResultValue);
    for (const cPressLabel& label : mPressLabels) writeLabel(w, label, width, 12);
    for (const cPressLabel& label : mPressEntries) writeLabel(w, label, width, 12);
    w.u8At(mAnswered);
    w.bytes(mPressDone, PRESS_COUNT);
    w.skip(1);
    for (const cWitnessHalf& witness : mWitnesses) writeHalf(w, witness);
    putNumber(w, width, mDefaultLabel);
    w.u8At(mDefaultLabelSet);
    w.skip(width - 1);
    w.s32At(mPressExtra);
    for (const cChoice& choice : mChoices) {
        w.s32At(choice.mValue);
        putNumber(w, width, choice.mSecond);
        w.u8At(choice.mUsed);
        w.skip(7 - width);
    }
    w.s32At(mChoiceIndex);
}

void sScenario::readAnswers(const u8* body, u32 offset, const cRecordLayout& layout) {
    cRecordReader r(body, offset);
    const u32 width = layout.mNumberBytes;
    mPresentedId = r.s32At();
    mPresentedKind = r.s32At();
    for (cWitnessHalf& stand : mStands) readHalf(r, stand);
    readLabel(r, mPressResult, width, width == 2 ? 8 : 12);
    mPressResultValue = width == 2 ? r.s32At() : 0;
    for (cPressLabel& label : mPressLabels) readLabel(r, label, width, 12);
    for (cPressLabel& label : mPressEntries) readLabel(r, label, width, 12);
    mAnswered = r.u8At();
    r.bytes(mPressDone, PRESS_COUNT);
    r.skip(1);
    for (cWitnessHalf& witness : mWitnesses) readHalf(r, witness);
    mDefaultLabel = getNumber(r, width);
    mDefaultLabelSet = r.u8At();
    r.skip(width - 1);
    mPressExtra = r.s32At();
    for (cChoice& choice : mChoices) {
        choice.mValue = r.s32At();
        choice.mSecond = getNumber(r, width);
        choice.mUsed = r.u8At();
        r.skip(7 - width);
    }
    mChoiceIndex = r.s32At();
}

void sScenario::writeProgress(u8* body, u32 offset, const cRecordLayout& layout) const {
    cRecordWriter w(body, offset);
    w.bytes(mReserved, sizeof mReserved);
    w.s32At(mLife);
    w.bytes(mDetectiveButtons, sizeof mDetectiveButtons);
    for (s32 label : mTopicLabels) putNumber(w, layout.mNumberBytes, u32(label));
    w.s32At(mDetectiveWord);
    w.s32At(mDetectiveMode);
    for (s32 ref : mFlagRefs) w.s32At(ref);
    writeTopics(body, w.offset(), layout.mPlaceEntries);
    w.skip((layout.mPlaceEntries + 1) * sizeof(cPlaceTopics));
    w.s32At(mTopicCursor);
    for (u32 word : mHeardTopics) w.u32At(word);
    w.u8At(mTopicAdded ? 1 : 0);
    w.u8At(mHelpStep);
    w.u8At(mTmpPlaceId);
    w.u8At(mTmpNowPlaceOn);
    w.u32At(u32(mPlaceSet64));
    w.u32At(u32(mPlaceSet64 >> 32));
    w.u32At(mPlaceSet32);
    w.s32At(mMoveCursor);
    for (u32 n = 0; n < layout.mMoveEntries; ++n) {
        const cMoveEntry& move = mMoves[n];
        w.u32At(move.mFlags);
        w.s32At(move.mPlace);
        w.s32At(move.mValue);
        w.s32At(move.mExtra);
        for (s32 label : move.mLabels) w.s32At(label);
    }
    w.u32At(u32(mVisitedPlaces));
    if (layout.mVisitedBytes == 8) w.u32At(u32(mVisitedPlaces >> 32));
    w.s32At(mMoveIconSet);
    putNumber(w, layout.mNumberBytes, u32(mMoveAux));
    for (const auto& point : mReturnPoints) {
        putNumber(w, layout.mNumberBytes, u32(point[0]));
        putNumber(w, layout.mNumberBytes, u32(point[1]));
    }
    w.skip(layout.mReturnGap);
    writePairs(w, mEndItems, END_ITEM_COUNT);
    writePairs(w, mEndFlags, END_ITEM_COUNT);
    writePairs(w, mBranchFlags, BRANCH_COUNT);
    writePairs(w, mBranchItems, BRANCH_COUNT);
}

void sScenario::readProgress(const u8* body, u32 offset, const cRecordLayout& layout) {
    cRecordReader r(body, offset);
    r.bytes(mReserved, sizeof mReserved);
    mLife = r.s32At();
    r.bytes(mDetectiveButtons, sizeof mDetectiveButtons);
    // The QK labels are 16 bits, widened without sign.
    for (s32& label : mTopicLabels) label = s32(getNumber(r, layout.mNumberBytes));
    mDetectiveWord = r.s32At();
    mDetectiveMode = r.s32At();
    for (s32& ref : mFlagRefs) ref = r.s32At();
    readTopics(body, r.offset(), layout.mPlaceEntries);
    r.skip((layout.mPlaceEntries + 1) * sizeof(cPlaceTopics));
    mTopicCursor = r.s32At();
    for (u32& word : mHeardTopics) word = r.u32At();
    mTopicAdded = r.u8At() != 0;
    mHelpStep = r.u8At();
    mTmpPlaceId = r.u8At();
    mTmpNowPlaceOn = r.u8At();
    mPlaceSet64 = r.u32At();
    mPlaceSet64 |= u64(r.u32At()) << 32;
    mPlaceSet32 = r.u32At();
    mMoveCursor = r.s32At();
    for (u32 n = 0; n < layout.mMoveEntries; ++n) {
        cMoveEntry& move = mMoves[n];
        move.mFlags = r.u32At();
        move.mPlace = r.s32At();
        move.mValue = r.s32At();
        move.mExtra = r.s32At();
        for (s32& label : move.mLabels) label = r.s32At();
    }
    mVisitedPlaces = r.u32At();
    if (layout.mVisitedBytes == 8) mVisitedPlaces |= u64(r.u32At()) << 32;
    mMoveIconSet = r.s32At();
    // The QK record keeps these in 16 bits, widened without sign.
    mMoveAux = s32(getNumber(r, layout.mNumberBytes));
    for (auto& point : mReturnPoints) {
        point[0] = s32(getNumber(r, layout.mNumberBytes));
        point[1] = s32(getNumber(r, layout.mNumberBytes));
    }
    r.skip(layout.mReturnGap);
    readPairs(r, mEndItems, END_ITEM_COUNT);
    readPairs(r, mEndFlags, END_ITEM_COUNT);
    readPairs(r, mBranchFlags, BRANCH_COUNT);
    readPairs(r, mBranchItems, BRANCH_COUNT);
}

static_assert(sScenario::STATE_VALUES >= nScenarioSave::BALANCE_DEMO + uBalanceDemoCtrl::RECORD_BYTES);
static_assert(sScenario::STATE_VALUES + sScenario::STATE_VALUES_BYTES <= nSaveBlock::GAME_BYTES - nSaveBlock::game::BODY);

// The state values: the topic-end label and the three values beside it, the
// detective value, the episode value and the quit lock (0 or 1).
void sScenario::writeStateValues(u8* body) const {
    cRecordWriter w(body, STATE_VALUES);
    for (s32 value : mTopicEnd) w.s32At(value);
    w.s32At(mDetectiveValue);
    w.s32At(mEpisodeValue);
    w.u8At(mQuitLock);
}

void sScenario::readStateValues(const u8* body) {
    cRecordReader r(body, STATE_VALUES);
    for (s32& value : mTopicEnd) value = r.s32At();
    mDetectiveValue = r.s32At();
    mEpisodeValue = r.s32At();
    mQuitLock = r.u8At() != 0 ? 1 : 0;
}

void sScenario::clearStateValues() {
    for (s32& value : mTopicEnd) value = 0;
    mDetectiveValue = 0;
    mEpisodeValue = 0;
    mQuitLock = 0;
}

}  // namespace nQK
