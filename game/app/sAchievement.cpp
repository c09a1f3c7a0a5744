#include "game/app/sAchievement.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sAutoSave.h"
#include "game/app/sLauncher.h"
#include "net/sNetwork.h"

KX_DEFINE_CLASS(nAchievement::cAchievementProgressFlag, KxObject, 0);
KX_DEFINE_CLASS(sAchievement, cSystem, 0);

namespace nAchievement {

const char* const* itemNames() {
    static const char* const kNames[ITEM_NUM] = {
        "ITEM_001", "ITEM_002", "ITEM_003", "ITEM_004", "ITEM_005", "ITEM_006", "ITEM_007", "ITEM_008",
        "ITEM_009", "ITEM_010", "ITEM_011", "ITEM_012", "ITEM_013", "ITEM_014", "ITEM_015", "ITEM_016",
        "ITEM_017", "ITEM_018", "ITEM_019", "ITEM_020", "ITEM_021", "ITEM_022", "ITEM_023", "ITEM_024",
        "ITEM_025", "ITEM_026", "ITEM_027", "ITEM_028", "ITEM_029", "ITEM_030"};
    return kNames;
}

}  // namespace nAchievement

namespace {

constexpr u32 kCommonType = 9;
constexpr s32 kEventsOffFlag = 32;
constexpr u32 kAllButFirst = 0x3FFFFFFEu;

// What an event marks: the pending value, its first event and progress flag,
// and the common flag (-1 none).
struct EventRange {
    s32 mFirst, mLast, mPending, mFirstProgress, mCommon;
};
constexpr EventRange kEventRanges[] = {
    {40, 47, 13, 11, 13}, {49, 50, 14, 19, 14}, {52, 58, 17, 21, 17},
    {60, 61, 18, 28, 18}, {63, 64, 23, 30, 23}, {66, 67, 24, 32, 24},
};

// The progress flags an achievement of several events needs.
struct ProgressNeed {
    s32 mId, mFirst, mLast;
};
constexpr ProgressNeed kProgressNeeds[] = {
    {11, 0, 7}, {12, 8, 10}, {13, 11, 18}, {14, 19, 20}, {17, 21, 27}, {18, 28, 29}, {23, 30, 31}, {24, 32, 33},
};

s32 liveSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

bool autoCleared(u32 scenario) {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->isAutoCleared(scenario);
}

bool systemFlagVX(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->mSysFlagVX.test(index);
}

bool systemFlagQK(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->mSysFlagQK.test(index);
}

nNetwork::nAchievement::Object* platformObject() {
    const sNetwork* network = sNetwork::getInstance();
    return network != nullptr ? network->getAchievementObject() : nullptr;
}

}  // namespace

sAchievement* sAchievement::mpInstance = nullptr;

sAchievement::sAchievement() {
    for (s32& entry : mQueue) entry = -1;
    if (mpInstance == nullptr) {
        mpInstance = this;
        nNetwork::nAchievement::Object::setAchievementNames(nAchievement::ITEM_NUM, nAchievement::itemNames());
    }
}

sAchievement::~sAchievement() {
    if (sNetwork* network = sNetwork::getInstance(); network != nullptr && network->getAchievementObject()) {
        network->getAchievementObject()->removeListener(&mListener);
        network->deleteAchievementObject();
    }
    if (mpInstance == this) mpInstance = nullptr;
}

void sAchievement::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mUserId", KX_PROP_TYPE_S32, &mUserId));
    list.add(KxProperty::field(this, "mProgressList", KX_PROP_TYPE_CLASS, &mProgressList));
}

void sAchievement::setup() {
    kxTraceCall("sAchievement", "setup");
    start();
}

void sAchievement::start() {
    sNetwork* network = sNetwork::getInstance();
    if (network != nullptr && network->getAchievementObject() != nullptr) return;
    if (network != nullptr) {
        network->createAchievementObject();
        if (nNetwork::nAchievement::Object* object = network->getAchievementObject()) object->addListener(&mListener);
    }
    mState = STATE_IDLE;
}

void sAchievement::cListener::onRequestAnswered(u32 /*request*/, u32 error) {
    if (error != 0) return;
    if (nNetwork::nAchievement::Object* object = platformObject()) object->requestSync();
}

bool sAchievement::eventsBlocked() const {
    const s32 set = liveSet();
    const sAppFlag* flags = sAppFlag::getInstance();
    return set >= sLauncher::EPISODE_VX && set <= sLauncher::EPISODE_COLLECTION && flags != nullptr &&
           flags->getFlag(kCommonType, kEventsOffFlag);
}

void sAchievement::enqueue(s32 id) {
    for (s32& entry : mQueue) {
        if (entry == id) return;
        if (entry == -1) {
            entry = id;
            if (mState == STATE_IDLE || mState == STATE_EVENT_PENDING) {
                mState = STATE_UNLOCKING;
                mStep = STEP_UNLOCK_HEAD;
            }
            return;
        }
    }
}

void sAchievement::raiseEvent(s32 event) {
    if (mState != STATE_IDLE || eventsBlocked()) return;
    if (event == 5 || event == 10) {
        const bool story = event == 5 ? systemFlagVX(95) : systemFlagQK(80);
        if (!autoCleared(4) && story) enqueue(event);
        if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->setAutoClear(false);
        return;
    }
    mPendingEvent = event;
    sAppFlag* flags = sAppFlag::getInstance();
    for (const EventRange& range : kEventRanges) {
        if (event < range.mFirst || event > range.mLast) continue;
        mPendingEvent = range.mPending;
        mProgressList.assign(range.mFirstProgress + event - range.mFirst, true);
        if (flags != nullptr) flags->setFlag(kCommonType, range.mCommon);
    }
    if (event >= 70 && event <= 77) mProgressList.assign(event - 70, true);
    mState = STATE_EVENT_PENDING;
}

bool sAchievement::holds(s32 id) const {
    for (const ProgressNeed& need : kProgressNeeds) {
        if (need.mId != id) continue;
        for (s32 n = need.mFirst; n <= need.mLast; ++n) {
            if (!mProgressList.test(n)) return false;
        }
        return true;
    }
    if (id == 15) {
        const sAppFlag* flags = sAppFlag::getInstance();
        const s32 set = liveSet();
        if (flags == nullptr || (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK)) return false;
        return !flags->getFlag(1, set == sLauncher::EPISODE_VX ? 15 : 18);
    }
    return true;
}

void sAchievement::checkPending() {
    if (mState != STATE_EVENT_PENDING || eventsBlocked()) return;
    if (mPendingEvent == -1) {
        mState = STATE_IDLE;
        return;
    }
    if (mPendingEvent >= 13 && mPendingEvent <= 29 && holds(mPendingEvent)) enqueue(mPendingEvent);
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(kCommonType, mPendingEvent);
    mPendingEvent = -1;
    if (mState == STATE_EVENT_PENDING) mState = STATE_IDLE;
}

void sAchievement::requestUnlock(s32 id) {
    if (id < 0 || id >= nAchievement::ITEM_NUM) return;
    if (id >= 1 && id <= 5 && !systemFlagVX(95)) return;
    if (id >= 6 && id <= 10 && !systemFlagQK(80)) return;
    enqueue(id);
}

void sAchievement::checkEventSet() {
    if (holds(nAchievement::ITEM_012)) enqueue(nAchievement::ITEM_012);
}

void sAchievement::checkCostumes() {
    if (const sAppFlag* flags = sAppFlag::getInstance()) {
        for (s32 bit = 0; bit < 3; ++bit) {
            if (flags->mDLCCostumeChangeFlag.test(bit)) mProgressList.assign(8 + bit, true);
        }
    }
    if (holds(nAchievement::ITEM_013)) enqueue(nAchievement::ITEM_013);
}

void sAchievement::update() {
    kxTraceCall("sAchievement", "update");
    nNetwork::nAchievement::Object* object = platformObject();
    if (object == nullptr || mState != STATE_UNLOCKING) return;
    switch (mStep) {
        case STEP_UNLOCK_HEAD: unlockHead(*object); break;
        case STEP_REMOVE_HEAD: removeHead(); break;
        default: finish(); break;
    }
}

void sAchievement::unlockHead(nNetwork::nAchievement::Object& object) {
    const s32 head = mQueue[0];
    if (head == -1) return;
    const u32 bit = 1u << head;
    if ((mUnlocked & bit) == 0) {
        mNotSeen |= bit;
        if (head >= nAchievement::ITEM_012) mSaveRequest = 1;
    }
    mUnlocked |= bit;
    // A busy platform refuses it; it stays unlocked here and is not asked again.
    object.requestUnlock(mUserId, u32(head));
    if (head != 0 && (mUnlocked & kAllButFirst) == kAllButFirst) enqueue(nAchievement::ITEM_001);
    mStep = STEP_REMOVE_HEAD;
}

void sAchievement::removeHead() {
    for (u32 i = 1; i < QUEUE_SIZE; ++i) mQueue[i - 1] = mQueue[i];
    mQueue[QUEUE_SIZE - 1] = -1;
    mStep = mQueue[0] != -1 ? STEP_UNLOCK_HEAD : STEP_FINISH;
}

void sAchievement::finish() {
    mState = STATE_IDLE;
    mStep = STEP_UNLOCK_HEAD;
    if (mSaveRequest != 0) {
        if (sAutoSave* autoSave = sAutoSave::getInstance()) autoSave->requestSystemSave();
        mSaveRequest = 0;
    }
}
