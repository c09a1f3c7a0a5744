#pragma once
// The working records of the QK set's scenario manager: testimony
// statements, present and press entries, choices, witness halves, move
// entries, place topics, condition pairs and flag links. Widths follow the
// manager's saved scenario record; the testimony numbers are held in 32 bits
// and cut to the set's width as they come in.
#include "platform/types.h"

namespace nQK {

struct cStatement {
    static constexpr s32 KIND_STATEMENT = 1;
    static constexpr s32 KIND_MARKER = 2;
    static constexpr s8 LINK_END = -1;

    u32 mFlagType = 0;
    u32 mFlagIndex = 0;
    u32 mLabel = 0;
    u32 mValue2 = 0;
    // The key that present entries refer to.
    u32 mValue3 = 0;
    u32 mValue4 = 0;
    u8 mReserved0[4] = {};
    u32 mPressKey = 0;
    u32 mPressAnswer = 0;
    u8 mReserved1[4] = {};
    // The label after a wrong item (command 544's fifth value; 0 after 241).
    s32 mExtra = 0;
    s32 mKind = 0;
    u8 mUsed = 0;
    // The next statement in linked order.
    s8 mLink = LINK_END;
    u8 mReserved2[6] = {};
    // A further value of the VX set's statement command.
    s32 mPressValue = 0;
};

struct cPresentEntry {
    u32 mKey = 0;
    u32 mKind = 0;
    s32 mId = 0;
    u8 mUsed = 0;
};

// A press result, press label or press entry: an id and the label it answers.
struct cPressLabel {
    s32 mId = 0;
    u32 mLabel = 0;
    u8 mUsed = 0;
};

struct cChoice {
    s32 mValue = 0;
    u32 mSecond = 0;
    u8 mUsed = 0;
};

// One half of a witness entry: the stand (position, character) or the
// witness (id, state).
struct cWitnessHalf {
    s32 mFirst = 0;
    s32 mSecond = 0;
    u8 mUsed = 0;
};

struct cMoveEntry {
    static constexpr u32 FLAG_USED = 1u << 0;
    static constexpr u32 FLAG_MARKED = 1u << 2;

    u32 mFlags = 0;
    s32 mPlace = 61;
    s32 mValue = -1;
    s32 mExtra = 0;
    s32 mLabels[3] = {-1, -1, -1};
};
static_assert(sizeof(cMoveEntry) == 28);

struct cTopicSlot {
    static constexpr s16 NEXT_END = -1;

    s32 mTopic = 0;
    s32 mFollowUp = 0;
    u16 mValue = 0;
    u16 mFollowUpValue = 0;
    s16 mNext = NEXT_END;
    u8 mNew = 0;
    u8 mReserved = 0;
};
static_assert(sizeof(cTopicSlot) == 16);

// The topics of one place: four slots chained from slot 0.
struct cPlaceTopics {
    static constexpr u32 SLOT_COUNT = 4;

    cTopicSlot mSlots[SLOT_COUNT];
    u8 mLoaded = 0;
    u8 mKey = 61;
    u8 mReserved[2] = {};
};
static_assert(sizeof(cPlaceTopics) == 68);

// A registry entry: (flag type, flag index) or (list kind, item id).
struct cConditionPair {
    s32 mFirst = 0;
    s32 mSecond = 0;
};

struct cFlagLink {
    u16 mKey = 0;
    u16 mSecondKey = 0;
    u16 mFlagType = 0;
    u16 mFlagIndex = 0;
};

}  // namespace nQK
