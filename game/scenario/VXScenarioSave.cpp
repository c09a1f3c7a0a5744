// The VX scenario manager's record in the save image (body offsets 416 to
// 13023), the records of its owners beside it, and what differs in its
// snapshots and retry copy: the VX flag tables they copy.
#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/app/sAppSaveData.h"
#include "game/scenario/ScenarioFlagCopy.h"
#include "game/scenario/ScenarioRecordIO.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

using nQK::cPresentEntry;
using nQK::cStatement;

namespace {

namespace save = nScenarioSave;

constexpr u32 SET_WORD = 416;
constexpr u32 SET_VX = 1;
constexpr u32 FIELDS = 432;
constexpr u32 EVIDENCE = 1720;
constexpr u32 CAST = 1880;
constexpr u32 PROGRESS = 2040;
constexpr u32 SNAPSHOTS = 3984;
using cFlagCopyVX = save::cFlagCopy<&sAppFlag::mRetryFlagVX, &sAppFlag::mSysFlagVX, &sAppFlag::mSce00FlagVX,
                                    &sAppFlag::mSce01FlagVX, &sAppFlag::mSce02FlagVX, &sAppFlag::mSce03FlagVX,
                                    &sAppFlag::mSce04FlagVX>;
// The leave bytes follow the state values both sets keep.
constexpr u32 LEAVE_BYTES = sScenario::STATE_VALUES + 25;
static_assert(LEAVE_BYTES + 3 <= sScenario::STATE_VALUES + sScenario::STATE_VALUES_BYTES);

}  // namespace

u32 sScenario::getSharedFlagTables(cFlagWords* out) const { return cFlagCopyVX::listShared(out); }

sScenario::cFlagWords sScenario::getRetryFlags() const { return cFlagCopyVX::retry<cFlagWords>(); }

u32 sScenario::getRetryFlagsOffset() const { return nSaveBlock::game::FLAGS_VX + 4 * cFlagCopyVX::SHARED_WORDS; }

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
    writeAnswers(body, w.offset(), LAYOUT_VX);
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
        st.mFlagType = r.u32At();
        st.mFlagIndex = r.u32At();
        st.mLabel = r.u32At();
        st.mValue2 = r.u32At();
        st.mValue3 = r.u32At();
        st.mValue4 = r.u32At();
        st.mExtra = r.s32At();
        st.mKind = r.s32At();
        st.mUsed = r.u8At();
        r.skip(11);
        st.mPressKey = r.u32At();
        st.mPressAnswer = r.u32At();
        st.mPressValue = r.s32At();
        st.mLink = cStatement::LINK_END;
    }
    for (u32* index : {&mStatementCount, &mCurrentStatement, &mMarkerIndex, &mSavedStatement}) *index = r.u32At();
    for (cPresentEntry& entry : mPresentEntries) {
        entry.mKey = r.u32At();
        entry.mId = r.s32At();
        entry.mKind = r.u32At();
        entry.mUsed = r.u8At();
        r.skip(3);
    }
    readAnswers(body, r.offset(), LAYOUT_VX);
}

void sScenario::storeToSave(u8* body) {
    if (body == nullptr || !save::isImageUnlocked()) return;
    nSaveBlock::writeU32(body, SET_WORD, SET_VX);
    writeTestimony(body);
    u32 slots[SNAPSHOT_IDS];
    fillSlots(mEvidenceList, slots);
    nSaveBlock::storeWords(body, EVIDENCE, slots, SNAPSHOT_IDS);
    fillSlots(mCastList, slots);
    nSaveBlock::storeWords(body, CAST, slots, SNAPSHOT_IDS);
    writeSnapshotBlock(body, SNAPSHOTS);
    writeProgress(body, PROGRESS, LAYOUT_VX);
    writeStateValues(body);
    std::memcpy(body + LEAVE_BYTES, mLeaveBytes, sizeof mLeaveBytes);

    save::storeOwners(*this, body, save::PLACES_VX);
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
    readProgress(body, PROGRESS, LAYOUT_VX);
    readStateValues(body);
    std::memcpy(mLeaveBytes, body + LEAVE_BYTES, sizeof mLeaveBytes);
    validateLoaded();

    save::restoreOwners(*this, body, save::PLACES_VX, findScriptNo(mScenarioNo, mChapterNo, mSceneNo));
}

bool sScenario::applyLoadedState() {
    if (save::applySavedOwners(save::PLACES_VX, getScene(), save::applySceneState<uScene>)) return true;
    mLoadedFromSave = 0;
    return false;
}

}  // namespace nVX
