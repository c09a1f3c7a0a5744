// What the QK scenario manager hands to the save data: the episode marks,
// and the records of the sound front, the fades and the filter in a saved
// game, with the court-record snapshots in memory.
#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/scenario/ScenarioFlagCopy.h"
#include "game/scenario/ScenarioRecordIO.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/script/uScriptPlayer.h"
#include "game/unit/AppStageUnits.h"

namespace nQK {
namespace {

sAppSaveData* saveData() { return sAppSaveData::getInstance(); }

bool isReached(u32 episode) {
    const sAppSaveData* save = saveData();
    return save != nullptr && save->isEpisodeReached(episode);
}

void setReached(u32 episode, bool reached) {
    if (sAppSaveData* save = saveData()) save->setEpisodesReached(episode, reached ? 1 : 0);
}

}  // namespace

bool sScenario::isEpisodeReached0() const { return isReached(0); }
void sScenario::setEpisodesReached0(bool reached) { setReached(0, reached); }
bool sScenario::isEpisodeReached1() const { return isReached(1); }
void sScenario::setEpisodesReached1(bool reached) { setReached(1, reached); }
bool sScenario::isEpisodeReached2() const { return isReached(2); }
void sScenario::setEpisodesReached2(bool reached) { setReached(2, reached); }
bool sScenario::isEpisodeReached3() const { return isReached(3); }
void sScenario::setEpisodesReached3(bool reached) { setReached(3, reached); }

bool sScenario::isEpisodeSetCleared() const {
    const sAppSaveData* save = saveData();
    return save != nullptr && save->isCurrentSetCleared();
}

void sScenario::setAllEpisodesReached(bool reached) {
    if (sAppSaveData* save = saveData()) save->markAllEpisodes(reached ? 1 : 0);
}

// ---- The saved game ----
//
// The QK record: the manager's fields from body offset 13024, the owners'
// records around them (ScenarioSaveOwners), the snapshots at 16704 and the
// flag links at 17556. Numbers the record keeps in 16 bits are cut on store
// and widened without sign on load, except the script number, whose all-ones
// value is none.

namespace {

namespace save = nScenarioSave;

constexpr u32 SET_WORD = 416;
constexpr u32 FIELDS = 13024;
constexpr u32 EVIDENCE = 14056;
constexpr u32 CAST = 14216;
constexpr u32 PROGRESS = 14376;
constexpr u32 SNAPSHOTS = 16704;
constexpr u32 FLAG_LINKS = 17556;
constexpr u32 RETRY_SNAPSHOTS = 1412;
constexpr u32 SET_QK = 2;
constexpr u32 NO_SCRIPT_16 = 0xFFFF;

using cFlagCopyQK = save::cFlagCopy<&sAppFlag::mRetryFlagQK, &sAppFlag::mSysFlagQK, &sAppFlag::mSce00FlagQK,
                                    &sAppFlag::mSce01FlagQK, &sAppFlag::mSce02FlagQK, &sAppFlag::mSce03FlagQK,
                                    &sAppFlag::mSce04FlagQK>;

s32 widenScript(u32 value) { return value == NO_SCRIPT_16 ? -1 : s32(value); }

sAppSaveData* saveOf() { return sAppSaveData::getInstance(); }

}  // namespace

void sScenario::fillSlots(const std::vector<u32>& list, u32* slots) {
    for (u32 i = 0; i < SNAPSHOT_IDS; ++i) slots[i] = i < list.size() ? list[i] : 0;
}

void sScenario::takeSlots(std::vector<u32>& list, const u32* slots) {
    list.clear();
    for (u32 i = 0; i < SNAPSHOT_IDS; ++i) {
        if (slots[i] != 0) list.push_back(slots[i]);
    }
}

u32 sScenario::getSharedFlagTables(cFlagWords* out) const { return cFlagCopyQK::listShared(out); }

sScenario::cFlagWords sScenario::getRetryFlags() const { return cFlagCopyQK::retry<cFlagWords>(); }

u32 sScenario::getRetryFlagsOffset() const { return nSaveBlock::game::FLAGS_QK + 4 * cFlagCopyQK::SHARED_WORDS; }

s32 sScenario::getMoveEntryOf(u32 place) const { return nScenarioTables::moveEntryOfPlace(mScenarioNo, place); }

void sScenario::writeSnapshotBlock(u8* base, u32 offset) const {
    cRecordWriter w(base, offset);
    for (const cSnapshot& snapshot : mSnapshots) w.bytes(snapshot.mEvidence, sizeof snapshot.mEvidence);
    for (const cSnapshot& snapshot : mSnapshots) w.bytes(snapshot.mCast, sizeof snapshot.mCast);
    cFlagWords tables[8];
    u32 words = 0;
    for (u32 t = 0, n = getSharedFlagTables(tables); t < n; ++t) words += tables[t].mCount;
    w.bytes(mSharedFlags, 4 * words);
    const u32 retryWords = getRetryFlags().mCount;
    for (const cSnapshot& snapshot : mSnapshots) w.bytes(snapshot.mRetryFlags, 4 * retryWords);
    for (const cSnapshot& snapshot : mSnapshots) w.u8At(snapshot.mValid);
    w.u8At(u8(mSelectedSnapshot));
}

void sScenario::readSnapshotBlock(const u8* base, u32 offset) {
    cRecordReader r(base, offset);
    for (cSnapshot& snapshot : mSnapshots) r.bytes(snapshot.mEvidence, sizeof snapshot.mEvidence);
    for (cSnapshot& snapshot : mSnapshots) r.bytes(snapshot.mCast, sizeof snapshot.mCast);
    cFlagWords tables[8];
    u32 words = 0;
    for (u32 t = 0, n = getSharedFlagTables(tables); t < n; ++t) words += tables[t].mCount;
    r.bytes(mSharedFlags, 4 * words);
    const u32 retryWords = getRetryFlags().mCount;
    for (cSnapshot& snapshot : mSnapshots) r.bytes(snapshot.mRetryFlags, 4 * retryWords);
    for (cSnapshot& snapshot : mSnapshots) snapshot.mValid = r.u8At() != 0 ? 1 : 0;
    const u8 selected = r.u8At();
    mSelectedSnapshot = selected < SNAPSHOT_COUNT ? selected : 0;
}

void sScenario::writeTopics(u8* body, u32 offset, u32 entries) const {
    cRecordWriter w(body, offset);
    auto entry = [&w](const cPlaceTopics& record) {
        for (const cTopicSlot& slot : record.mSlots) {
            w.s32At(slot.mTopic);
            w.s32At(slot.mFollowUp);
            w.u16At(slot.mValue);
            w.u16At(slot.mFollowUpValue);
            w.u16At(u16(slot.mNext));
            w.u8At(slot.mNew);
            w.skip(1);
        }
        w.u8At(record.mLoaded);
        w.u8At(record.mKey);
        w.skip(2);
    };
    for (u32 i = 0; i < entries; ++i) entry(mPlaceTopics[i]);
    entry(mCurrentTopics);
}

void sScenario::readTopics(const u8* body, u32 offset, u32 entries) {
    cRecordReader r(body, offset);
    const u8 none = mPlaceNone;
    auto entry = [&r, none](cPlaceTopics& record) {
        for (cTopicSlot& slot : record.mSlots) {
            slot.mTopic = r.s32At();
            slot.mFollowUp = r.s32At();
            slot.mValue = u16(r.u16At());
            slot.mFollowUpValue = u16(r.u16At());
            const s16 next = s16(r.u16At());
            // A chain link outside the four slots ends the chain.
            slot.mNext = next >= 0 && next < s16(cPlaceTopics::SLOT_COUNT) ? next : cTopicSlot::NEXT_END;
            slot.mNew = r.u8At();
            r.skip(1);
        }
        record.mLoaded = r.u8At();
        const u8 key = r.u8At();
        record.mKey = key <= none ? key : none;
        r.skip(2);
    };
    for (u32 i = 0; i < entries; ++i) entry(mPlaceTopics[i]);
    entry(mCurrentTopics);
}

void sScenario::writeTestimonyQK(u8* body) const {
    cRecordWriter w(body, FIELDS);
    w.u16At(mScenarioNo);
    w.u16At(mChapterNo);
    w.u16At(mSceneNo);
    w.u16At(mScriptNo);
    w.s32At(mSceMode);
    w.s32At(mPlayer);
    w.u32At(mStatus);
    w.u32At(mStatusEx);
    for (u32 reg : mReg) w.u32At(reg);
    for (const cStatement& st : mStatements) {
        w.u16At(st.mFlagType);
        w.u16At(st.mFlagIndex);
        w.u16At(st.mLabel);
        w.u16At(st.mValue2);
        w.u16At(st.mValue3);
        w.u16At(st.mValue4);
        w.skip(4);
        w.u16At(st.mPressKey);
        w.u16At(st.mPressAnswer);
        w.skip(4);
        w.s32At(st.mExtra);
        w.s32At(st.mKind);
        w.u8At(st.mUsed);
        w.u8At(u8(st.mLink));
        w.skip(6);
    }
    w.u16At(mStatementCount);
    w.u16At(mCurrentStatement);
    w.u16At(mMarkerIndex);
    w.u16At(mSavedStatement);
    for (const cPresentEntry& entry : mPresentEntries) {
        w.u16At(entry.mKey);
        w.u16At(entry.mKind);
        w.s32At(entry.mId);
        w.u8At(entry.mUsed);
        w.skip(3);
    }
    writeAnswers(body, w.offset(), LAYOUT_QK);
}

void sScenario::readTestimonyQK(const u8* body) {
    cRecordReader r(body, FIELDS);
    mScenarioNo = r.u16At();
    mChapterNo = r.u16At();
    mSceneNo = r.u16At();
    mScriptNo = u32(widenScript(r.u16At()));
    mSceMode = r.s32At();
    mPlayer = r.s32At();
    mStatus = r.u32At();
    mStatusEx = r.u32At();
    for (u32& reg : mReg) reg = r.u32At();
    for (cStatement& st : mStatements) {
        st.mFlagType = u16(r.u16At());
        st.mFlagIndex = u16(r.u16At());
        st.mLabel = u16(r.u16At());
        st.mValue2 = u16(r.u16At());
        st.mValue3 = u16(r.u16At());
        st.mValue4 = u16(r.u16At());
        r.skip(4);
        st.mPressKey = u16(r.u16At());
        st.mPressAnswer = u16(r.u16At());
        r.skip(4);
        st.mExtra = r.s32At();
        st.mKind = r.s32At();
        st.mUsed = r.u8At();
        st.mLink = s8(r.u8At());
        r.skip(6);
    }
    mStatementCount = r.u16At();
    mCurrentStatement = r.u16At();
    mMarkerIndex = r.u16At();
    mSavedStatement = r.u16At();
    for (cPresentEntry& entry : mPresentEntries) {
        entry.mKey = u16(r.u16At());
        entry.mKind = u16(r.u16At());
        entry.mId = r.s32At();
        entry.mUsed = r.u8At();
        r.skip(3);
    }
    readAnswers(body, r.offset(), LAYOUT_QK);
}

// A game block is outside data: every count, index and link read from it is
// brought inside its table before the manager uses it; a bad one reads as
// none or empty.
void sScenario::validateLoaded() {
    if (mStatementCount > STATEMENT_COUNT) mStatementCount = 0;
    for (u32* index : {&mCurrentStatement, &mMarkerIndex, &mSavedStatement}) {
        if (*index >= STATEMENT_COUNT) *index = 0;
    }
    for (cStatement& st : mStatements) {
        if (st.mLink < cStatement::LINK_END || st.mLink >= s8(STATEMENT_COUNT)) st.mLink = cStatement::LINK_END;
        // A condition on a flag type the store does not have would end the program.
        if (st.mFlagType >= sAppFlag::TYPE_COUNT) st = cStatement{};
    }
    for (cConditionPair* pairs : {mEndFlags, mBranchFlags}) {
        const u32 count = pairs == mEndFlags ? END_ITEM_COUNT : BRANCH_COUNT;
        for (u32 i = 0; i < count; ++i) {
            if (pairs[i].mFirst < 0 || pairs[i].mFirst >= s32(sAppFlag::TYPE_COUNT)) pairs[i] = {};
        }
    }
    for (cFlagLink& link : mFlagLinks) {
        if (link.mFlagType >= sAppFlag::TYPE_COUNT) link = {};
    }
    if (mChoiceIndex < 0 || mChoiceIndex >= s32(CHOICE_COUNT)) mChoiceIndex = 0;
    if (mTopicCursor < 0 || mTopicCursor >= s32(cPlaceTopics::SLOT_COUNT)) mTopicCursor = 0;
    if (mPlayer < 0 || mPlayer >= 4) mPlayer = 0;
    if (mTmpPlaceId > mPlaceNone) mTmpPlaceId = mPlaceNone;
    mMoveCount = 0;
    for (u32 n = 0; n < mMoveEntryNum; ++n) {
        cMoveEntry& move = mMoves[n];
        if (move.mPlace < 0 || move.mPlace > s32(mPlaceNone)) move.mPlace = mPlaceNone;
        if ((move.mFlags & cMoveEntry::FLAG_USED) != 0) ++mMoveCount;
    }
    if (mFlagLinkCount > FLAG_LINK_COUNT) clearFlagLinks();
}

void sScenario::storeToSave(u8* body) {
    if (body == nullptr || !save::isImageUnlocked()) return;
    nSaveBlock::writeU32(body, SET_WORD, SET_QK);
    writeTestimonyQK(body);
    std::memset(body + EVIDENCE, 0, CAST + 4 * SNAPSHOT_IDS - EVIDENCE);
    u32 slots[SNAPSHOT_IDS];
    fillSlots(mEvidenceList, slots);
    nSaveBlock::storeWords(body, EVIDENCE, slots, SNAPSHOT_IDS);
    fillSlots(mCastList, slots);
    nSaveBlock::storeWords(body, CAST, slots, SNAPSHOT_IDS);
    writeProgress(body, PROGRESS, LAYOUT_QK);
    writeSnapshotBlock(body, SNAPSHOTS);
    writeStateValues(body);

    save::storeOwners(*this, body, save::PLACES_QK);
    // The stage adds its snapshot to the pair-reasoning controller's record.
    if (uPairReasoningCtrl::getInstance() != nullptr) {
        if (cUnit* unit = getScene(); unit != nullptr && unit->isKindOf(&uScene::DTI))
            static_cast<const uScene*>(unit)->getSnapshot(body + save::PAIR_REASONING);
    }
    cRecordWriter links(body, FLAG_LINKS);
    links.u32At(mFlagLinkCount);
    for (const cFlagLink& link : mFlagLinks) {
        links.u16At(link.mKey);
        links.u16At(link.mSecondKey);
        links.u16At(link.mFlagType);
        links.u16At(link.mFlagIndex);
    }
}

void sScenario::loadFromSave(const u8* body) {
    mLoadedFromSave = 1;
    if (body == nullptr) return;
    readTestimonyQK(body);
    u32 slots[SNAPSHOT_IDS];
    nSaveBlock::loadWords(body, EVIDENCE, slots, SNAPSHOT_IDS);
    takeSlots(mEvidenceList, slots);
    nSaveBlock::loadWords(body, CAST, slots, SNAPSHOT_IDS);
    takeSlots(mCastList, slots);
    readSnapshotBlock(body, SNAPSHOTS);
    readProgress(body, PROGRESS, LAYOUT_QK);
    readStateValues(body);
    cRecordReader links(body, FLAG_LINKS);
    mFlagLinkCount = links.u32At();
    for (cFlagLink& link : mFlagLinks) {
        link.mKey = u16(links.u16At());
        link.mSecondKey = u16(links.u16At());
        link.mFlagType = u16(links.u16At());
        link.mFlagIndex = u16(links.u16At());
    }
    validateLoaded();

    save::restoreOwners(*this, body, save::PLACES_QK, s32(mScriptNo));
}

bool sScenario::applyLoadedState() {
    if (save::applySavedOwners(save::PLACES_QK, getScene(), save::applySceneState<uScene>)) return true;
    mLoadedFromSave = 0;
    return false;
}

bool sScenario::isLoadedFromSave() const { return mLoadedFromSave != 0; }

// ---- Court-record snapshots and the retry point ----

void sScenario::takeSnapshot(u32 n) {
    if (n >= SNAPSHOT_COUNT) return;
    cSnapshot& snapshot = mSnapshots[n];
    fillSlots(mEvidenceList, snapshot.mEvidence);
    fillSlots(mCastList, snapshot.mCast);
    const cFlagWords retry = getRetryFlags();
    if (retry.mpWords != nullptr) std::memcpy(snapshot.mRetryFlags, retry.mpWords, 4 * retry.mCount);
    cFlagWords tables[8];
    u32 at = 0;
    for (u32 t = 0, count = getSharedFlagTables(tables); t < count; ++t) {
        std::memcpy(mSharedFlags + at, tables[t].mpWords, 4 * tables[t].mCount);
        at += tables[t].mCount;
    }
    snapshot.mValid = 1;
}

void sScenario::selectSnapshot(u32 n) {
    if (n < SNAPSHOT_COUNT) mSelectedSnapshot = n;
}

void sScenario::restoreSnapshot() {
    const cSnapshot& snapshot = mSnapshots[mSelectedSnapshot < SNAPSHOT_COUNT ? mSelectedSnapshot : 0];
    if (snapshot.mValid == 0) return;
    takeSlots(mEvidenceList, snapshot.mEvidence);
    takeSlots(mCastList, snapshot.mCast);
    // The snapshot's retry flags go into the live game block, not the flag store.
    if (sAppSaveData* data = saveOf())
        nSaveBlock::storeWords(data->getGame(), getRetryFlagsOffset(), snapshot.mRetryFlags, getRetryFlags().mCount);
    cFlagWords tables[8];
    u32 at = 0;
    for (u32 t = 0, count = getSharedFlagTables(tables); t < count; ++t) {
        std::memcpy(tables[t].mpWords, mSharedFlags + at, 4 * tables[t].mCount);
        at += tables[t].mCount;
    }
}

void sScenario::applySnapshotRetryFlags() {
    const cFlagWords retry = getRetryFlags();
    const cSnapshot& snapshot = mSnapshots[mSelectedSnapshot < SNAPSHOT_COUNT ? mSelectedSnapshot : 0];
    if (retry.mpWords != nullptr) std::memcpy(retry.mpWords, snapshot.mRetryFlags, 4 * retry.mCount);
}

// The retry area: the back log's record first, the snapshot block from byte 1412.
void sScenario::storeRetryPoint() {
    sAppSaveData* data = saveOf();
    if (data == nullptr) return;
    writeSnapshotBlock(data->getRetryArea(), RETRY_SNAPSHOTS);
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* log = gui != nullptr ? gui->peekGUI(2) : nullptr;
    if (log != nullptr && log->isKindOf(&uBackLogGUI::DTI)) static_cast<uBackLogGUI*>(log)->storeToSave(data->getRetryArea());
}

void sScenario::loadRetryPoint() {
    sAppSaveData* data = saveOf();
    if (data == nullptr) return;
    readSnapshotBlock(data->getRetryArea(), RETRY_SNAPSHOTS);
    applySnapshotRetryFlags();
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* log = gui != nullptr ? gui->peekGUI(2) : nullptr;
    if (log != nullptr && log->isKindOf(&uBackLogGUI::DTI)) static_cast<uBackLogGUI*>(log)->loadFromSave(data->getRetryArea());
}

}  // namespace nQK
