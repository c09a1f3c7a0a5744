// The QK scenario manager's place topics: twelve stored places of four
// chained topic slots each, the current place's topics and the heard bits.
// Chain walks stop after four steps and at a link outside the record.
#include "game/scenario/QKScenario.h"
#include "game/scenario/QKScenarioTables.h"

namespace nQK {
namespace {

constexpr u32 SLOTS = cPlaceTopics::SLOT_COUNT;

bool isSlotLink(s16 next) { return next >= 0 && static_cast<u32>(next) < SLOTS; }

}  // namespace

void sScenario::clearTopicRecord(cPlaceTopics& record) {
    for (cTopicSlot& slot : record.mSlots) slot = cTopicSlot{};
    record.mLoaded = 0;
}

s32 sScenario::findTopicSlot(const cPlaceTopics& record, s32 topic) {
    for (u32 j = 0; j < SLOTS; ++j) {
        if (record.mSlots[j].mTopic != 0 && record.mSlots[j].mTopic == topic) return static_cast<s32>(j);
    }
    return -1;
}

s32 sScenario::findFreeSlot(const cPlaceTopics& record) {
    for (u32 j = 0; j < SLOTS; ++j) {
        if (record.mSlots[j].mTopic == 0) return static_cast<s32>(j);
    }
    return -1;
}

void sScenario::linkAtChainEnd(cPlaceTopics& record, s32 slot) {
    s32 last = 0;
    for (u32 steps = 0; steps < SLOTS && isSlotLink(record.mSlots[last].mNext) && record.mSlots[last].mNext != slot;
         ++steps)
        last = record.mSlots[last].mNext;
    if (last != slot) record.mSlots[last].mNext = static_cast<s16>(slot);
    record.mSlots[slot].mNext = cTopicSlot::NEXT_END;
}

cPlaceTopics* sScenario::findKeyedEntry(u8 place) {
    for (u32 n = 0; n < mPlaceEntryNum; ++n) {
        if (mPlaceTopics[n].mKey == place) return &mPlaceTopics[n];
    }
    return nullptr;
}

const cPlaceTopics* sScenario::findKeyedEntry(u8 place) const {
    for (u32 n = 0; n < mPlaceEntryNum; ++n) {
        if (mPlaceTopics[n].mKey == place) return &mPlaceTopics[n];
    }
    return nullptr;
}

bool sScenario::isTopicHeard(s32 topic) const {
    return topic >= 0 && topic < static_cast<s32>(HEARD_WORDS * 32) && (mHeardTopics[topic / 32] >> (topic % 32) & 1u) != 0;
}

void sScenario::setTopicHeard(s32 topic, bool heard) {
    if (topic < 0 || topic >= static_cast<s32>(HEARD_WORDS * 32)) return;
    const u32 bit = 1u << (topic % 32);
    mHeardTopics[topic / 32] = heard ? mHeardTopics[topic / 32] | bit : mHeardTopics[topic / 32] & ~bit;
}

void sScenario::clearPlaceTopics() {
    for (u32 n = 0; n < mPlaceEntryNum; ++n) {
        clearTopicRecord(mPlaceTopics[n]);
        mPlaceTopics[n].mKey = mPlaceNone;
    }
    clearTopicRecord(mCurrentTopics);
    mCurrentTopics.mKey = mPlaceNone;
    mTopicCursor = 0;
}

cPlaceTopics& sScenario::findPlaceEntry(u8 place) {
    if (cPlaceTopics* entry = findKeyedEntry(place)) return *entry;
    if (cPlaceTopics* free = findKeyedEntry(mPlaceNone)) {
        free->mKey = place;
        return *free;
    }
    return mPlaceTopics[0];
}

void sScenario::clearPlaceEntry(u8 place) {
    clearTopicRecord(findPlaceEntry(place));
    mTopicCursor = 0;
}

s32 sScenario::putTopic(cPlaceTopics& record, s32 topic, u16 value) {
    const s32 slot = findFreeSlot(record);
    if (slot < 0) return -1;
    cTopicSlot& target = record.mSlots[slot];
    target.mTopic = topic;
    target.mValue = value;
    target.mNew = isTopicHeard(topic) ? 0 : 1;
    return slot;
}

bool sScenario::insertTopic(cPlaceTopics& record, s32 after, s32 topic, u16 value) {
    if (const s32 held = findTopicSlot(record, topic); held >= 0) {
        record.mSlots[held].mValue = value;
        return true;
    }
    const s32 free = findFreeSlot(record);
    if (free < 0) return false;
    if (after == 0) {
        if (free != 0) record.mSlots[free] = record.mSlots[0];
        record.mSlots[0] = cTopicSlot{topic, 0, value, 0, static_cast<s16>(free == 0 ? -1 : free), 1, 0};
        return true;
    }
    const s32 anchor = findTopicSlot(record, after);
    if (anchor < 0) return false;
    record.mSlots[free] = cTopicSlot{topic, 0, value, 0, record.mSlots[anchor].mNext, 1, 0};
    record.mSlots[anchor].mNext = static_cast<s16>(free);
    return true;
}

bool sScenario::addTopic(s32 place, s32 topic, u16 value) {
    if (place < 0 || place != mCurrentTopics.mKey) return false;
    if (const s32 held = findTopicSlot(mCurrentTopics, topic); held >= 0) {
        mCurrentTopics.mSlots[held].mValue = value;
        return false;
    }
    const s32 slot = putTopic(mCurrentTopics, topic, value);
    if (slot <= 0) return false;
    linkAtChainEnd(mCurrentTopics, slot);
    return true;
}

bool sScenario::addPlaceTopic(u8 place, s32 topic, u16 value) {
    if (cPlaceTopics* entry = findKeyedEntry(place)) {
        if (const s32 held = findTopicSlot(*entry, topic); held >= 0) {
            entry->mSlots[held].mValue = value;
            return false;
        }
        const s32 slot = putTopic(*entry, topic, value);
        if (slot <= 0) return false;
        linkAtChainEnd(*entry, slot);
        return true;
    }
    cPlaceTopics* free = findKeyedEntry(mPlaceNone);
    if (free == nullptr) return false;
    free->mKey = place;
    free->mSlots[0] = cTopicSlot{topic, 0, value, 0, cTopicSlot::NEXT_END, 0, 0};
    return true;
}

bool sScenario::addTopicAt(u8 place, s32 after, s32 topic, u16 value) {
    if (cPlaceTopics* entry = findKeyedEntry(place)) return insertTopic(*entry, after, topic, value);
    if (mTopicsReachCurrent && place == mCurrentTopics.mKey) return insertTopic(mCurrentTopics, after, topic, value);
    return false;
}

void sScenario::loadPlaceTopics() {
    if (getScene() == nullptr) return;
    cPlaceTopics& entry = findPlaceEntry(getScenePlace());
    mCurrentTopics = entry;
    clearTopicRecord(entry);
    entry.mLoaded = 1;
    mTopicCursor = 0;
    mTopicAdded = false;
}

s32 sScenario::storePlaceTopics() {
    if (getScene() == nullptr) return 0;
    cPlaceTopics& entry = findPlaceEntry(getScenePlace());
    entry = mCurrentTopics;
    clearTopicRecord(mCurrentTopics);
    mCurrentTopics.mKey = mPlaceNone;
    mTopicCursor = 0;
    mTopicAdded = false;
    for (const cTopicSlot& slot : entry.mSlots) mTopicAdded = mTopicAdded || slot.mNew != 0;
    return 0;
}

void sScenario::clearTopicChain(u8 place) {
    cPlaceTopics* entry = findKeyedEntry(place);
    if (entry == nullptr) return;
    s32 slot = 0;
    for (u32 steps = 0; steps < SLOTS; ++steps) {
        entry->mSlots[slot].mNew = 0;
        if (!isSlotLink(entry->mSlots[slot].mNext)) break;
        slot = entry->mSlots[slot].mNext;
    }
    if (mChainClearsTopicAdded) setTopicAdded(false);
}

u32 sScenario::countPlaceTopics(u8 place) const {
    const cPlaceTopics* entry = findKeyedEntry(place);
    u32 count = 0;
    if (entry != nullptr) {
        for (const cTopicSlot& slot : entry->mSlots) count += slot.mTopic != 0;
    }
    return count;
}

bool sScenario::hasTopic(u8 place, s32 topic) const {
    const cPlaceTopics* entry = findKeyedEntry(place);
    const s32 slot = entry != nullptr ? findTopicSlot(*entry, topic) : -1;
    return slot >= 0 && entry->mSlots[slot].mNew != 0;
}

bool sScenario::hasMarkedTopic() const {
    if (getScene() == nullptr) return false;
    const cPlaceTopics* entry = findKeyedEntry(getScenePlace());
    if (entry == nullptr) return false;
    for (const cTopicSlot& slot : entry->mSlots) {
        if (slot.mTopic != 0 && slot.mFollowUp != 0) return true;
    }
    return false;
}

void sScenario::setTopicFollowUp(u8 place, s32 topic, s32 followUp, u16 followUpValue) {
    cPlaceTopics* entry = findKeyedEntry(place);
    s32 slot = entry != nullptr ? findTopicSlot(*entry, topic) : -1;
    if (slot < 0 && mTopicsReachCurrent && place == mCurrentTopics.mKey) {
        entry = &mCurrentTopics;
        slot = findTopicSlot(mCurrentTopics, topic);
    }
    if (slot < 0) return;
    entry->mSlots[slot].mFollowUp = followUp;
    entry->mSlots[slot].mFollowUpValue = followUpValue;
}

cTopicSlot& sScenario::advanceTopic(u8 place, s32 topic) {
    cPlaceTopics* entry = findKeyedEntry(place);
    const s32 slot = entry != nullptr ? findTopicSlot(*entry, topic) : -1;
    if (slot < 0) return mPlaceTopics[0].mSlots[0];
    cTopicSlot& target = entry->mSlots[slot];
    target.mTopic = target.mFollowUp;
    target.mValue = target.mFollowUpValue;
    target.mFollowUp = 0;
    target.mFollowUpValue = 0;
    return target;
}

s32* sScenario::getTopicCursor() { return &mTopicCursor; }
void sScenario::setTopicAdded(bool added) { mTopicAdded = added; }
bool sScenario::isTopicAdded() const { return mTopicAdded; }

}  // namespace nQK
