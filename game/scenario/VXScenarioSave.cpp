// The VX scenario manager's record in the save image (body offsets 416 to
// 13023), the records of its owners beside it, and what differs in its
// snapshots and retry copy: the VX flag tables they copy.
#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sOption.h"
#include "game/scenario/ScenarioRecordIO.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

using nQK::cChoice;
using nQK::cConditionPair;
using nQK::cMoveEntry;
using nQK::cPlaceTopics;
using nQK::cPresentEntry;
using nQK::cPressLabel;
using nQK::cStatement;
using nQK::cWitnessHalf;

namespace {

namespace save = nScenarioSave;

constexpr u32 SET_WORD = 416;
constexpr u32 SET_VX = 1;
constexpr u32 FIELDS = 432;
constexpr u32 EVIDENCE = 1720;
constexpr u32 CAST = 1880;
constexpr u32 PROGRESS = 2040;
constexpr u32 TOPICS = 2088;
constexpr u32 FLAG_STACK = 3920;
constexpr u32 SNAPSHOTS = 3984;
constexpr u32 PLAYER_BYTES = 972;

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

void writeLabel(cRecordWriter& w, const cPressLabel& label) {
    w.s32At(label.mId);
    w.u32At(label.mLabel);
    w.u8At(label.mUsed);
    w.skip(3);
}

void readLabel(cRecordReader& r, cPressLabel& label) {
    label.mId = r.s32At();
    label.mLabel = u16(r.u32At());
    label.mUsed = r.u8At();
    r.skip(3);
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

bool isImageLocked() {
    const sAppSaveData* data = sAppSaveData::getInstance();
    return data == nullptr || data->isGameImageLocked();
}

}  // namespace

u32 sScenario::getSharedFlagTables(cFlagWords* out) const {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return 0;
    out[0] = {flags->mSysFlagVX.mRaw, 3};
    out[1] = {flags->mSce00FlagVX.mRaw, 4};
    out[2] = {flags->mSce01FlagVX.mRaw, 8};
    out[3] = {flags->mSce02FlagVX.mRaw, 8};
    out[4] = {flags->mSce03FlagVX.mRaw, 8};
    out[5] = {flags->mSce04FlagVX.mRaw, 10};
    return 6;
}

sScenario::cFlagWords sScenario::getRetryFlags() const {
    sAppFlag* flags = sAppFlag::getInstance();
    return {flags != nullptr ? flags->mRetryFlagVX.mRaw : nullptr, cRetryFlagVX::WORD_COUNT};
}

u32 sScenario::getRetryFlagsOffset() const { return nSaveBlock::game::FLAGS_VX + (3 + 4 + 8 + 8 + 8 + 10) * 4; }

void sScenario::writeTestimony(u8* body) const {
    cRecordWriter w(body, FIELDS);
    w.u32At(mScenarioNo);
    w.u32At(mChapterNo);
    w.u32At(mSceneNo);
    w.s32At(mSceMode);
    w.u32At(mStatus);
    w.u32At(mStatusEx);
    for (u32 reg : mReg) w.u32At(reg);
    w.s32At(mPlayer);
    for (const cStatement& st : mStatements) {
        for (u32 value : {u32(st.mFlagType), u32(st.mFlagIndex), u32(st.mLabel), u32(st.mValue2), u32(st.mValue3),
                          u32(st.mValue4)})
            w.u32At(value);
        w.s32At(st.mExtra);
        w.s32At(st.mKind);
        w.u8At(st.mUsed);
        w.skip(11);
        w.u32At(st.mPressKey);
        w.u32At(st.mPressAnswer);
        w.s32At(st.mPressValue);
    }
    for (u32 index : {mStatementCount, mCurrentStatement, mMarkerIndex, mSavedStatement}) w.u32At(index);
    for (const cPresentEntry& entry : mPresentEntries) {
        w.u32At(entry.mKey);
        w.s32At(entry.mId);
        w.u32At(entry.mKind);
        w.u8At(entry.mUsed);
        w.skip(3);
    }
    w.s32At(mPresentedId);
    w.s32At(mPresentedKind);
    for (const cWitnessHalf& stand : mStands) writeHalf(w, stand);
    writeLabel(w, mPressResult);
    for (const cPressLabel& label : mPressLabels) writeLabel(w, label);
    for (const cPressLabel& label : mPressEntries) writeLabel(w, label);
    w.u8At(mAnswered);
    w.bytes(mPressDone, PRESS_COUNT);
    w.skip(1);
    for (const cWitnessHalf& witness : mWitnesses) writeHalf(w, witness);
    w.u32At(mDefaultLabel);
    w.u8At(mDefaultLabelSet);
    w.skip(3);
    w.s32At(mPressExtra);
    for (const cChoice& choice : mChoices) {
        w.s32At(choice.mValue);
        w.u32At(choice.mSecond);
        w.u8At(choice.mUsed);
        w.skip(3);
    }
    w.s32At(mChoiceIndex);
}

void sScenario::readTestimony(const u8* body) {
    cRecordReader r(body, FIELDS);
    mScenarioNo = r.u32At();
    mChapterNo = r.u32At();
    mSceneNo = r.u32At();
    mSceMode = r.s32At();
    mStatus = r.u32At();
    mStatusEx = r.u32At();
    for (u32& reg : mReg) reg = r.u32At();
    mPlayer = r.s32At();
    for (cStatement& st : mStatements) {
        st.mFlagType = u16(r.u32At());
        st.mFlagIndex = u16(r.u32At());
        st.mLabel = u16(r.u32At());
        st.mValue2 = u16(r.u32At());
        st.mValue3 = u16(r.u32At());
        st.mValue4 = u16(r.u32At());
        st.mExtra = r.s32At();
        st.mKind = r.s32At();
        st.mUsed = r.u8At();
        r.skip(11);
        st.mPressKey = u16(r.u32At());
        st.mPressAnswer = u16(r.u32At());
        st.mPressValue = r.s32At();
        st.mLink = cStatement::LINK_END;
    }
    for (u32* index : {&mStatementCount, &mCurrentStatement, &mMarkerIndex, &mSavedStatement}) *index = r.u32At();
    for (cPresentEntry& entry : mPresentEntries) {
        entry.mKey = u16(r.u32At());
        entry.mId = r.s32At();
        entry.mKind = u16(r.u32At());
        entry.mUsed = r.u8At();
        r.skip(3);
    }
    mPresentedId = r.s32At();
    mPresentedKind = r.s32At();
    for (cWitnessHalf& stand : mStands) readHalf(r, stand);
    readLabel(r, mPressResult);
    mPressResultValue = 0;
    for (cPressLabel& label : mPressLabels) readLabel(r, label);
    for (cPressLabel& label : mPressEntries) readLabel(r, label);
    mAnswered = r.u8At();
    r.bytes(mPressDone, PRESS_COUNT);
    r.skip(1);
    for (cWitnessHalf& witness : mWitnesses) readHalf(r, witness);
    mDefaultLabel = r.u32At();
    mDefaultLabelSet = r.u8At();
    r.skip(3);
    mPressExtra = r.s32At();
    for (cChoice& choice : mChoices) {
        choice.mValue = r.s32At();
        choice.mSecond = u16(r.u32At());
        choice.mUsed = r.u8At();
        r.skip(3);
    }
    mChoiceIndex = r.s32At();
}

void sScenario::writeProgress(u8* body) const {
    cRecordWriter w(body, PROGRESS);
    w.bytes(mReserved, sizeof mReserved);
    w.s32At(mLife);
    w.bytes(mDetectiveButtons, sizeof mDetectiveButtons);
    w.bytes(mDetectiveReserved, sizeof mDetectiveReserved);
    w.s32At(mDetectiveWord);
    w.skip(4);
    w.s32At(mDetectiveMode);
    for (s32 ref : mFlagRefs) w.s32At(ref);
    writeTopics(body, TOPICS, PLACE_ENTRY_COUNT);
    w.skip((PLACE_ENTRY_COUNT + 1) * sizeof(cPlaceTopics));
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
    for (u32 n = 0; n < MOVE_COUNT; ++n) {
        const cMoveEntry& move = mMoves[n];
        w.u32At(move.mFlags);
        w.s32At(move.mPlace);
        w.s32At(move.mValue);
        w.s32At(move.mExtra);
        for (s32 label : move.mLabels) w.s32At(label);
    }
    w.u32At(u32(mVisitedPlaces));
    w.s32At(mMoveIconSet);
    w.s32At(mMoveAux);
    for (const auto& point : mReturnPoints) {
        w.s32At(point[0]);
        w.s32At(point[1]);
    }
    writePairs(w, mEndItems, END_ITEM_COUNT);
    writePairs(w, mEndFlags, END_ITEM_COUNT);
    writePairs(w, mBranchFlags, BRANCH_COUNT);
    writePairs(w, mBranchItems, BRANCH_COUNT);
}

void sScenario::readProgress(const u8* body) {
    cRecordReader r(body, PROGRESS);
    r.bytes(mReserved, sizeof mReserved);
    mLife = r.s32At();
    r.bytes(mDetectiveButtons, sizeof mDetectiveButtons);
    r.bytes(mDetectiveReserved, sizeof mDetectiveReserved);
    mDetectiveWord = r.s32At();
    r.skip(4);
    mDetectiveMode = r.s32At();
    for (s32& ref : mFlagRefs) ref = r.s32At();
    readTopics(body, TOPICS, PLACE_ENTRY_COUNT);
    r.skip((PLACE_ENTRY_COUNT + 1) * sizeof(cPlaceTopics));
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
    for (u32 n = 0; n < MOVE_COUNT; ++n) {
        cMoveEntry& move = mMoves[n];
        move.mFlags = r.u32At();
        move.mPlace = r.s32At();
        move.mValue = r.s32At();
        move.mExtra = r.s32At();
        for (s32& label : move.mLabels) label = r.s32At();
    }
    mVisitedPlaces = r.u32At();
    mMoveIconSet = r.s32At();
    mMoveAux = r.s32At();
    for (auto& point : mReturnPoints) {
        point[0] = r.s32At();
        point[1] = r.s32At();
    }
    readPairs(r, mEndItems, END_ITEM_COUNT);
    readPairs(r, mEndFlags, END_ITEM_COUNT);
    readPairs(r, mBranchFlags, BRANCH_COUNT);
    readPairs(r, mBranchItems, BRANCH_COUNT);
}

void sScenario::storeToSave(u8* body) {
    if (body == nullptr || isImageLocked()) return;
    nSaveBlock::writeU32(body, SET_WORD, SET_VX);
    writeTestimony(body);
    u32 slots[SNAPSHOT_IDS];
    fillSlots(mEvidenceList, slots);
    nSaveBlock::storeWords(body, EVIDENCE, slots, SNAPSHOT_IDS);
    fillSlots(mCastList, slots);
    nSaveBlock::storeWords(body, CAST, slots, SNAPSHOT_IDS);
    writeSnapshotBlock(body, SNAPSHOTS);
    writeProgress(body);

    save::storeStage(body, save::PLACES_VX);
    for (u32 k = 0; k <= MAIN_PLAYER; ++k) {
        cUnit* unit = mPlayerRef[k].get();
        if (unit != nullptr && unit->isKindOf(&uScriptPlayer::DTI))
            static_cast<uScriptPlayer*>(unit)->storeState(body + save::PLACES_VX.mPlayers + PLAYER_BYTES * k);
    }
    save::storeGUIs(body, save::PLACES_VX);
    save::storeControllers(body, true);
    save::storeTopViewIcon(body, save::PLACES_VX);
    save::storeFlagStack(body, FLAG_STACK);
}

void sScenario::loadFromSave(const u8* body) {
    mLoadedFromSave = 1;
    if (body == nullptr) return;
    readTestimony(body);
    u32 slots[SNAPSHOT_IDS];
    nSaveBlock::loadWords(body, EVIDENCE, slots, SNAPSHOT_IDS);
    takeSlots(mEvidenceList, slots);
    nSaveBlock::loadWords(body, CAST, slots, SNAPSHOT_IDS);
    takeSlots(mCastList, slots);
    readSnapshotBlock(body, SNAPSHOTS);
    readProgress(body);
    validateLoaded();

    save::restoreStage(body, save::PLACES_VX);
    const s32 script = findScriptNo(mScenarioNo, mChapterNo, mSceneNo);
    for (u32 k = 0; k <= MAIN_PLAYER; ++k) {
        cUnit* unit = mPlayerRef[k].get();
        if (unit != nullptr && unit->isKindOf(&uScriptPlayer::DTI))
            static_cast<uScriptPlayer*>(unit)->restoreState(body + save::PLACES_VX.mPlayers + PLAYER_BYTES * k, script);
    }
    save::restoreGUIs(body, save::PLACES_VX);
    save::reopenTopViewIcon(body, save::PLACES_VX);
    save::restoreFlagStack(body, FLAG_STACK);
}

bool sScenario::applyLoadedState() {
    const u8* body = save::liveBody();
    if (body != nullptr) {
        save::restorePairReasoning(body);
        cUnit* unit = getScene();
        if (unit != nullptr && unit->isKindOf(&uScene::DTI) && static_cast<uScene*>(unit)->applyState(body + save::PLACES_VX.mScene))
            return true;
        save::restoreLate(body);
        save::restoreBalanceDemo(body, true);
        save::restoreTopViewIcon(body, save::PLACES_VX);
    }
    mLoadedFromSave = 0;
    if (sOption* options = sOption::getInstance()) options->mOptionOpen = false;
    return false;
}

}  // namespace nVX
