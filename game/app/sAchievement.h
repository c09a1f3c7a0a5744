#pragma once
// sAchievement: turns story events into the platform's achievements
// "ITEM_001" to "ITEM_030" (ids 0 to 29). Script pages raise numbered events;
// an event is checked when its page ends; unlocks go through a queue worked
// off one step per frame and are handed to the network system's achievement
// object. Id 0 unlocks by itself once 1 to 29 are all unlocked. The medal
// list reads which ids are unlocked, which it has not shown yet, and the
// progress flags; the system save file keeps all three.
#include "app/unit/cSystem.h"
#include "game/app/sAppFlag.h"
#include "net/KxNetAchievement.h"

namespace nAchievement {

enum : s32 {
    ITEM_001 = 0, ITEM_002, ITEM_003, ITEM_004, ITEM_005, ITEM_006, ITEM_007, ITEM_008, ITEM_009, ITEM_010,
    ITEM_011, ITEM_012, ITEM_013, ITEM_014, ITEM_015, ITEM_016, ITEM_017, ITEM_018, ITEM_019, ITEM_020,
    ITEM_021, ITEM_022, ITEM_023, ITEM_024, ITEM_025, ITEM_026, ITEM_027, ITEM_028, ITEM_029, ITEM_030,
    ITEM_NUM
};

// The progress of the achievements that need several events: 64 flags, of
// which 0 to 33 are used.
class cAchievementProgressFlag : public cFlagTable<2> {
    KX_DECLARE_CLASS(cAchievementProgressFlag)
};

// The platform names, in id order.
const char* const* itemNames();

}  // namespace nAchievement

class sAchievement : public cSystem {
    KX_DECLARE_CLASS(sAchievement)

public:
    static constexpr u32 QUEUE_SIZE = 30;
    enum State : s32 { STATE_NOT_STARTED = 0, STATE_IDLE, STATE_EVENT_PENDING, STATE_UNLOCKING };
    enum Step : s32 { STEP_UNLOCK_HEAD = 0, STEP_REMOVE_HEAD, STEP_FINISH };

    // The first instance becomes the singleton and names the achievements
    // for the platform layer.
    sAchievement();
    ~sAchievement() override;
    static sAchievement* getInstance() { return mpInstance; }
    void buildPropertyList(KxPropertyList& list) override;

    // Run once after all systems exist: creates the platform object.
    void start();
    // The phase step; the main system fans it out as every system's clear.
    void onPhase() { mState = STATE_IDLE; }
    void clear() override { onPhase(); }
    // The per-frame unlocking steps.
    void update() override;

    void raiseEvent(s32 event);
    void checkPending();
    void requestUnlock(s32 id);
    void checkEventSet();
    void checkCostumes();

    // The medal list.
    bool isUnlocked(s32 id) const { return id >= 0 && id < nAchievement::ITEM_NUM && (mUnlocked >> id & 1u) != 0; }
    bool isNew(s32 id) const { return id >= 0 && id < nAchievement::ITEM_NUM && (mNotSeen >> id & 1u) != 0; }
    void clearNew(s32 id) {
        if (id >= 0 && id < nAchievement::ITEM_NUM) mNotSeen &= ~(1u << id);
    }
    bool getProgress(s32 n) const { return mProgressList.test(n); }

    // The names the shell and the application layer used.
    void setup();
    void checkProgress() { checkCostumes(); }

    s32 getState() const { return mState; }
    s32 getStep() const { return mStep; }
    s32 getPendingEvent() const { return mPendingEvent; }
    s32 getQueueEntry(u32 slot) const { return slot < QUEUE_SIZE ? mQueue[slot] : -1; }
    bool hasSaveRequest() const { return mSaveRequest != 0; }

    // Asks the platform for a sync when an unlock was answered cleanly; runs
    // on the platform's callback pass.
    class cListener : public nNetwork::nAchievement::Listener {
    public:
        void onRequestAnswered(u32 request, u32 error) override;
    };

    cListener mListener;
    u32 mUnlocked = 0;
    u32 mNotSeen = 0;
    nAchievement::cAchievementProgressFlag mProgressList;
    s32 mState = STATE_NOT_STARTED;
    s32 mStep = STEP_UNLOCK_HEAD;
    s32 mPendingEvent = -1;
    s32 mQueue[QUEUE_SIZE];
    s32 mUserId = -1;
    u8 mSaveRequest = 0;

private:
    void enqueue(s32 id);
    bool eventsBlocked() const;
    bool holds(s32 id) const;
    void unlockHead(nNetwork::nAchievement::Object& object);
    void removeHead();
    void finish();

    static sAchievement* mpInstance;
};
