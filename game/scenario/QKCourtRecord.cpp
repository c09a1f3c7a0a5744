// The QK scenario manager's court record, witnesses, moves, condition
// registries, flag links, remembered place and the episode marks it passes
// on to the save data.
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"

namespace nQK {
namespace {

namespace tables = nScenarioTables;

// "探偵パート終了判定アイテムの登録数がオーバーしました。最大%d個です。" and its
// three siblings, in Shift-JIS.
#define KX_REGISTRY_FULL_TAIL                                                                          \
    "\x82\xCC\x93\x6F\x98\x5E\x90\x94\x82\xAA\x83\x49\x81\x5B\x83\x6F\x81\x5B\x82\xB5\x82\xDC\x82\xB5" \
    "\x82\xBD\x81\x42\x8D\xC5\x91\xE5%d\x8C\xC2\x82\xC5\x82\xB7\x81\x42"
#define KX_DETECTIVE_END "\x92\x54\x92\xE3\x83\x70\x81\x5B\x83\x67\x8F\x49\x97\xB9\x94\xBB\x92\xE8"
#define KX_BRANCH_CONDITION "\x95\xAA\x8A\xF2\x82\xCC\x8F\xF0\x8C\x8F\x82\xC6\x82\xC8\x82\xE9"
#define KX_ITEM "\x83\x41\x83\x43\x83\x65\x83\x80"
#define KX_FLAG "\x83\x74\x83\x89\x83\x4F"
constexpr const char* END_ITEMS_FULL = KX_DETECTIVE_END KX_ITEM KX_REGISTRY_FULL_TAIL;
constexpr const char* END_FLAGS_FULL = KX_DETECTIVE_END KX_FLAG KX_REGISTRY_FULL_TAIL;
constexpr const char* BRANCH_FLAGS_FULL = KX_BRANCH_CONDITION KX_FLAG KX_REGISTRY_FULL_TAIL;
constexpr const char* BRANCH_ITEMS_FULL = KX_BRANCH_CONDITION KX_ITEM KX_REGISTRY_FULL_TAIL;
#undef KX_REGISTRY_FULL_TAIL
#undef KX_DETECTIVE_END
#undef KX_BRANCH_CONDITION
#undef KX_ITEM
#undef KX_FLAG

bool isFlagSet(const cConditionPair& flag) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(static_cast<u32>(flag.mFirst), flag.mSecond);
}

bool isFreeFlag(const cConditionPair& entry) { return entry.mFirst == 0 && entry.mSecond == 0; }

template <u32 N>
void clearPairs(cConditionPair (&pairs)[N]) {
    for (cConditionPair& pair : pairs) pair = {};
}

// Stores the pair in the first entry that `isFree` accepts; a full registry
// ends the program with `fullMessage`.
template <u32 N, class IsFree>
void registerPair(cConditionPair (&pairs)[N], const cConditionPair& pair, IsFree isFree, const char* fullMessage) {
    for (cConditionPair& entry : pairs) {
        if (isFree(entry)) {
            entry = pair;
            return;
        }
    }
    kxFatalError(fullMessage, static_cast<int>(N));
}

bool isFreeItem(const cConditionPair& entry) { return entry.mSecond == 0; }

const cWitnessHalf* usedHalf(const cWitnessHalf (&halves)[sScenario::WITNESS_COUNT], u32 n) {
    return n < sScenario::WITNESS_COUNT && halves[n].mUsed != 0 ? &halves[n] : nullptr;
}

}  // namespace

// ---- Court record lists ----

u32 sScenario::findInList(const std::vector<u32>& list, u32 id) {
    for (u32 i = 0; i < list.size(); ++i) {
        if (list[i] == id) return i;
    }
    return static_cast<u32>(list.size());
}

u32 sScenario::addToList(std::vector<u32>& list, u32 id) {
    const u32 position = findInList(list, id);
    if (position == list.size()) list.push_back(id);
    return position;
}

void sScenario::removeFromList(std::vector<u32>& list, u32 id) {
    const u32 position = findInList(list, id);
    if (position < list.size()) list.erase(list.begin() + position);
}

u32 sScenario::replaceInList(std::vector<u32>& list, u32 from, u32 to) {
    const u32 position = findInList(list, from);
    if (position < list.size()) {
        list[position] = to;
        return position;
    }
    return findInList(list, to);
}

void sScenario::clearEvidence() { mEvidenceList.clear(); }
u32 sScenario::getEvidenceCount() const { return static_cast<u32>(mEvidenceList.size()); }
void sScenario::clearCast() { mCastList.clear(); }
u32 sScenario::getCastCount() const { return static_cast<u32>(mCastList.size()); }

// ---- Witnesses and stands ----

void sScenario::setStand(u32 n, s32 position, s32 character) {
    if (n < WITNESS_COUNT) mStands[n] = {position, character, 1};
}

s32 sScenario::getStandCharacter(u32 n) const {
    const cWitnessHalf* stand = usedHalf(mStands, n);
    return stand != nullptr ? stand->mSecond : 0;
}

s32 sScenario::getJuryLabel(s32 seat) const {
    const cWitnessHalf* stand = seat >= 0 ? usedHalf(mStands, static_cast<u32>(seat)) : nullptr;
    return stand != nullptr ? getPressLabelOf(stand->mSecond) : -1;
}

bool sScenario::isJuryTestPassed(s32 seat) const {
    const cWitnessHalf* stand = seat >= 0 ? usedHalf(mStands, static_cast<u32>(seat)) : nullptr;
    return stand != nullptr && isPressResult(stand->mSecond);
}

s32 sScenario::getStandCamera(u32 n) const {
    const cWitnessHalf* stand = usedHalf(mStands, n);
    return stand != nullptr ? getPositionCamera(stand->mFirst) : 0;
}

s32 sScenario::getPositionCamera(s32 position) const {
    const sAppTable* set = getQKTables();
    if (set == nullptr || position < 0) return 0;
    const auto* row = kxTableRow(set->mPOSITION, static_cast<u32>(position));
    return row != nullptr ? static_cast<s32>(row->camera) : 0;
}

s32 sScenario::findStandByCamera(s32 camera) const {
    for (u32 n = 0; n < WITNESS_COUNT; ++n) {
        if (mStands[n].mUsed != 0 && getStandCamera(n) == camera) return static_cast<s32>(n);
    }
    return -1;
}

s32 sScenario::findWitnessSlot(s32 character) const {
    for (u32 n = 0; n < WITNESS_COUNT; ++n) {
        if (mStands[n].mUsed != 0 && mStands[n].mSecond == character) return static_cast<s32>(n);
    }
    return -1;
}

u32 sScenario::countWitnessStands() const {
    u32 count = 0;
    for (const cWitnessHalf& stand : mStands) count += stand.mUsed != 0 ? 1 : 0;
    return count;
}

void sScenario::clearWitnessStands() {
    for (cWitnessHalf& stand : mStands) stand = {};
}

void sScenario::setWitness(u32 n, s32 id, s32 state) {
    if (n < WITNESS_COUNT && id != 0) mWitnesses[n] = {id, state, 1};
}

void sScenario::setWitnessState(s32 id, s32 state) {
    const s32 n = findWitness(id);
    if (n >= 0) mWitnesses[n].mSecond = state;
}

s32 sScenario::getWitnessId(u32 n) const {
    const cWitnessHalf* witness = usedHalf(mWitnesses, n);
    return witness != nullptr ? witness->mFirst : 0;
}

s32 sScenario::getWitnessState(u32 n) const {
    const cWitnessHalf* witness = usedHalf(mWitnesses, n);
    return witness != nullptr ? witness->mSecond : WITNESS_STATE_UNUSED;
}

s32 sScenario::findWitness(s32 id) const {
    for (u32 n = 0; n < WITNESS_COUNT; ++n) {
        if (mWitnesses[n].mUsed != 0 && mWitnesses[n].mFirst == id) return static_cast<s32>(n);
    }
    return -1;
}

void sScenario::clearWitnessStates() {
    for (cWitnessHalf& witness : mWitnesses) witness = {};
}

bool sScenario::isCameraWitnessIdle() const {
    if (getRunningScriptPlayer() == nullptr) return false;
    const cUnit* scene = getScene();
    if (scene == nullptr || !scene->isKindOf(&uScene::DTI)) return false;
    const s32 stand = findStandByCamera(static_cast<const uScene*>(scene)->getCameraPosition());
    return stand >= 0 && mWitnesses[stand].mUsed != 0 && mWitnesses[stand].mSecond == 0;
}

// ---- Moves ----

void sScenario::addMove(u32 place, s32 mode, s32 value, s32 extra) {
    const s32 n = getMoveEntryOf(place);
    if (n < 0 || static_cast<u32>(n) >= mMoveEntryNum) return;
    cMoveEntry& entry = mMoves[n];
    if ((entry.mFlags & cMoveEntry::FLAG_USED) != 0) {
        if (entry.mPlace != static_cast<s32>(place)) return;
        entry.mValue = value;
        entry.mExtra = extra;
        entry.mFlags = mode == 2 ? entry.mFlags | cMoveEntry::FLAG_MARKED : entry.mFlags & ~cMoveEntry::FLAG_MARKED;
        return;
    }
    entry.mPlace = static_cast<s32>(place);
    entry.mValue = value;
    entry.mExtra = extra;
    entry.mFlags = cMoveEntry::FLAG_USED | (mode == 1 ? 0 : cMoveEntry::FLAG_MARKED);
    ++mMoveCount;
}

bool sScenario::setMoveLabels(u32 place, s32 first, s32 second, s32 third) {
    const s32 n = getMoveEntryOf(place);
    if (n < 0 || static_cast<u32>(n) >= mMoveEntryNum) return false;
    const s32 labels[3] = {first, second, third};
    for (u32 i = 0; i < 3; ++i) mMoves[n].mLabels[i] = static_cast<s32>(static_cast<u16>(labels[i]));
    return true;
}

s32 sScenario::getMovePlaceId(u32 n) const { return isMoveUsed(n) ? mMoves[n].mPlace : mPlaceNone; }

void sScenario::clearMoves() {
    for (cMoveEntry& entry : mMoves) entry = cMoveEntry{0, mPlaceNone, -1, 0, {-1, -1, -1}};
    mMoveCount = 0;
}

u32 sScenario::getMoveCount() const { return mMoveCount; }

u32 sScenario::getFirstMove() const {
    for (u32 n = 0; n < mMoveEntryNum; ++n) {
        if (isMoveUsed(n)) return n;
    }
    return mMoveEntryNum;
}

u32 sScenario::getLastMove() const {
    for (u32 n = mMoveEntryNum; n-- > 0;) {
        if (isMoveUsed(n)) return n;
    }
    return 0;
}

bool sScenario::isMoveUsed(u32 n) const { return n < mMoveEntryNum && (mMoves[n].mFlags & cMoveEntry::FLAG_USED) != 0; }
bool sScenario::isMoveMarked(u32 n) const { return isMoveUsed(n) && (mMoves[n].mFlags & cMoveEntry::FLAG_MARKED) != 0; }

u32 sScenario::countMoves(u32 n) const {
    u32 count = 0;
    for (u32 i = 0; i < n && i < mMoveEntryNum; ++i) count += isMoveUsed(i) ? 1 : 0;
    return count;
}

s32 sScenario::getMoveValue(u32 n) const { return n < mMoveEntryNum ? mMoves[n].mValue : -1; }
s32 sScenario::getMoveExtra(u32 n) const { return n < mMoveEntryNum ? mMoves[n].mExtra : 0; }
s32 sScenario::getMoveLabel0(u32 n) const { return n < mMoveEntryNum ? mMoves[n].mLabels[0] : -1; }
s32 sScenario::getMoveLabel1(u32 n) const { return n < mMoveEntryNum ? mMoves[n].mLabels[1] : -1; }
s32 sScenario::getMoveLabel2(u32 n) const { return n < mMoveEntryNum ? mMoves[n].mLabels[2] : -1; }

bool sScenario::isCurrentPlaceMove(u32 n) const {
    if (getScene() == nullptr || !isMoveUsed(n)) return false;
    s32 place = getScenePlace();
    // Two places share the move entry of the place they belong to.
    if (place == 30) place = 29;
    if (place == 43) place = 35;
    return place == mMoves[n].mPlace;
}

bool sScenario::isMovePlaceVisited(u32 n) const {
    if (!isMoveUsed(n)) return false;
    const s32 place = mMoves[n].mPlace;
    // A place beyond the 64-bit set was never visited.
    return place >= 0 && place < s32(mPlaceNone) && place < 64 && (mVisitedPlaces >> place & 1u) != 0;
}

void sScenario::setPlaceVisited(u32 place, bool visited) {
    if (place >= 64 || place >= mPlaceNone) return;
    mVisitedPlaces = visited ? mVisitedPlaces | 1ull << place : mVisitedPlaces & ~(1ull << place);
}

void sScenario::setMoveCursor(s32 cursor) { mMoveCursor = cursor; }
s32 sScenario::getMoveCursor() const { return mMoveCursor; }
s32 sScenario::getMoveAux() const { return mMoveAux; }
void sScenario::setMoveAux(s32 value) { mMoveAux = value; }
s32 sScenario::getMoveIconSet() const { return mMoveIconSet; }
void sScenario::setMoveIconSet(s32 value) { mMoveIconSet = value; }

void sScenario::clearPlaceSets() {
    mPlaceSet64 = 0;
    mPlaceSet32 = 0;
    mMoveCursor = 0;
}
u32* sScenario::getPlaceSet() { return &mPlaceSet32; }
u32* sScenario::getPlaceSetAlt() { return getPlaceSet(); }

// ---- Condition registries ----

bool sScenario::isItemHeld(const cConditionPair& item) const {
    const u32 id = static_cast<u32>(item.mSecond);
    return item.mFirst == 0 ? hasEvidence(id) : hasCast(id);
}

void sScenario::resetRegistries() {
    clearBranchFlags();
    clearBranchItems();
    clearDetectiveEnd();
    mSpotFlagNum = 0;
}

bool sScenario::setSpotFlag(s32 evidence, s32 spot, u32 type, s32 index) {
    if (type >= sAppFlag::TYPE_COUNT || index < 0) return false;
    u32 n = 0;
    while (n < mSpotFlagNum && (mSpotFlags[n].mEvidence != evidence || mSpotFlags[n].mSpot != spot)) ++n;
    if (n == SPOT_FLAG_NUM) return false;
    mSpotFlags[n] = {evidence, spot, type, index};
    if (n == mSpotFlagNum) ++mSpotFlagNum;
    return true;
}

bool sScenario::isSpotExamined(s32 evidence, s32 spot) const {
    const sAppFlag* flags = sAppFlag::getInstance();
    for (u32 n = 0; flags != nullptr && n < mSpotFlagNum; ++n) {
        const cSpotFlag& entry = mSpotFlags[n];
        if (entry.mEvidence == evidence && entry.mSpot == spot) return flags->getFlag(entry.mType, entry.mIndex);
    }
    return false;
}

void sScenario::addDetectiveEndFlag(s32 type, s32 index) {
    if (hasDetectiveEndFlag(type, index)) return;
    registerPair(mEndFlags, {type, index}, isFreeFlag, END_FLAGS_FULL);
}

void sScenario::addDetectiveEndItem(s32 kind, s32 id) {
    for (const cConditionPair& entry : mEndItems) {
        if (entry.mFirst == kind && entry.mSecond == id) return;
    }
    registerPair(mEndItems, {kind, id}, isFreeItem, END_ITEMS_FULL);
}

bool sScenario::hasDetectiveEndFlag(s32 type, s32 index) const {
    for (const cConditionPair& entry : mEndFlags) {
        if (entry.mFirst == type && entry.mSecond == index) return true;
    }
    return false;
}

bool sScenario::isDetectiveEnd() const {
    for (const cConditionPair& flag : mEndFlags) {
        if (!isFreeFlag(flag) && !isFlagSet(flag)) return false;
    }
    for (const cConditionPair& item : mEndItems) {
        if (!isFreeItem(item) && !isItemHeld(item)) return false;
    }
    return true;
}

void sScenario::clearDetectiveEnd() {
    clearPairs(mEndFlags);
    clearPairs(mEndItems);
}

void sScenario::addBranchFlag(s32 type, s32 index) {
    registerPair(mBranchFlags, {type, index}, isFreeFlag, BRANCH_FLAGS_FULL);
}

void sScenario::addBranchItem(s32 kind, s32 id) { registerPair(mBranchItems, {kind, id}, isFreeItem, BRANCH_ITEMS_FULL); }

bool sScenario::checkBranchFlags(bool expected) const {
    for (const cConditionPair& flag : mBranchFlags) {
        if (!isFreeFlag(flag) && isFlagSet(flag) != expected) return false;
    }
    return true;
}

bool sScenario::checkBranchItems() const {
    for (const cConditionPair& item : mBranchItems) {
        if (!isFreeItem(item) && !isItemHeld(item)) return false;
    }
    return true;
}

void sScenario::clearBranchFlags() { clearPairs(mBranchFlags); }
void sScenario::clearBranchItems() { clearPairs(mBranchItems); }

// ---- Flag links ----

bool sScenario::addFlagLink(u16 key, u16 secondKey, u16 type, u16 index) {
    if (mFlagLinkCount >= FLAG_LINK_COUNT) return false;
    for (u32 i = 0; i < mFlagLinkCount; ++i) {
        if (mFlagLinks[i].mKey == key && mFlagLinks[i].mSecondKey == secondKey) return false;
    }
    mFlagLinks[mFlagLinkCount++] = {key, secondKey, type, index};
    return true;
}

bool sScenario::replaceFlagLink(u16 key, u16 secondKey, u16 newKey, u16 newSecondKey, u16 type, u16 index) {
    for (u32 i = 0; i < mFlagLinkCount && i < FLAG_LINK_COUNT; ++i) {
        if (mFlagLinks[i].mKey == key && mFlagLinks[i].mSecondKey == secondKey) {
            mFlagLinks[i] = {newKey, newSecondKey, type, index};
            return true;
        }
    }
    return false;
}

void sScenario::clearFlagLinks() {
    mFlagLinkCount = 0;
    for (cFlagLink& link : mFlagLinks) link = {};
}

bool sScenario::getLinkedFlag(u16 key, u16 secondKey) const {
    for (u32 i = 0; i < mFlagLinkCount && i < FLAG_LINK_COUNT; ++i) {
        const cFlagLink& link = mFlagLinks[i];
        if (link.mKey == key && link.mSecondKey == secondKey) return isFlagSet({link.mFlagType, link.mFlagIndex});
    }
    return false;
}

// ---- Player and place ----

s32 sScenario::getPlayerCharacterId() const {
    if (mScenarioNo == tables::ADD_ON_SCENARIO_A) return 14;
    if (mScenarioNo == tables::ADD_ON_SCENARIO_B) return 1;
    return tables::playerCharacter(mPlayer);
}

u8 sScenario::getScenePlace() const {
    const cUnit* scene = getScene();
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<const uScene*>(scene)->mPlaceNo : mPlaceNone;
}

void sScenario::setTmpNowPlaceId(bool on) {
    if (on && mTmpNowPlaceOn == 0 && getScene() != nullptr) mTmpPlaceId = getScenePlace();
    mTmpNowPlaceOn = on ? 1 : 0;
}
u8 sScenario::getTmpPlaceId() const { return mTmpPlaceId; }
bool sScenario::isTmpNowPlaceId() const { return mTmpNowPlaceOn != 0; }

}  // namespace nQK
