#pragma once
// cPrimTagList: a context's share of the tag store as a stack of up to six
// list levels. Entries and sort items grow from the share's start; pushing
// opens a level at the cursors, popping drops the level's tags and moves
// the cursors back, so a closed group's space serves the next one.
#include <cstdint>
#include <cstring>

#include "render/primitive/cPrimObj.h"

class cPrimTagList : public cPrimObj {
    KX_DECLARE_CLASS(cPrimTagList)

public:
    static constexpr u32 LEVEL_NUM = 6;

    struct Level {
        nPrim::TagEntry* mpEntries;
        nPrim::TagItem* mpItems;
        u32 mCount;
        u8 mFlag;
    };

    void buildPropertyList(KxPropertyList& list) override;

    // Gives the list its share of the store and resets it.
    void assign(nPrim::TagEntry* entries, nPrim::TagItem* items, u32 capacity);
    void reset();
    u32 push();
    u32 pop();

    const Level& currentLevel() const { return mLevels[mDepth > 0 ? mDepth - 1 : 0]; }
    u32 currentCount() const { return mDepth > 0 ? mLevels[mDepth - 1].mCount : 0; }
    u32 getDepth() const { return mDepth; }
    u32 getTotal() const { return mTotal; }

    Level mLevels[LEVEL_NUM] = {};
    u32 mDepth = 0;
    nPrim::TagEntry* mpShareEntries = nullptr;
    nPrim::TagItem* mpShareItems = nullptr;
    nPrim::TagEntry* mpEntryCursor = nullptr;
    nPrim::TagItem* mpItemCursor = nullptr;
    u32 mTagSize = 0;
    u32 mTotal = 0;
};

// Stores `entry` and its sort item at the two cursors and moves them on;
// the caller checks the room and counts. Every tag any path adds is written
// here, straight from the fields in registers: a copy of the entry made on
// the stack would stall each wide load behind the narrower stores. The sort
// key and the buffer go as one 16-byte word: a walk whose tags share both
// builds it once and holds it in a vector register.
inline void primitiveTagStore(nPrim::TagEntry*& entryCursor, nPrim::TagItem*& itemCursor, const nPrim::TagEntry& entry) {
    const auto address = [](const void* p) { return u64(reinterpret_cast<uintptr_t>(p)); };
    const u64 words[7] = {entry.mStateWord & ~nPrim::STATE_ADD_CLEARED,
                          entry.mSortKey | u64(entry.mSpareWord) << 32,
                          address(entry.mpBuffer),
                          address(entry.mpParams),
                          address(entry.mpVertices),
                          address(entry.mpSpare),
                          entry.mVertexCount | u64(entry.mIndexCount) << 32};
    const u64 item[2] = {address(entryCursor), entry.mSortKey};
    static_assert(sizeof(nPrim::TagEntry) == sizeof words && sizeof(nPrim::TagItem) == sizeof item);
    u8* stored = reinterpret_cast<u8*>(entryCursor);
    using WordPair = u64 __attribute__((vector_size(16)));
    const WordPair keyAndBuffer{words[1], words[2]};
    std::memcpy(stored, &words[0], sizeof(u64));
    std::memcpy(stored + sizeof(u64), &keyAndBuffer, sizeof keyAndBuffer);
    for (u32 i = 3; i < 7; ++i) std::memcpy(stored + i * sizeof(u64), &words[i], sizeof(u64));
    for (u32 i = 0; i < 2; ++i) std::memcpy(reinterpret_cast<u8*>(itemCursor) + i * sizeof(u64), &item[i], sizeof(u64));
    ++entryCursor, ++itemCursor;
}

// Adds a copy of `entry` (state-word bits 30 and 31 cleared) with its sort
// item to the current level: 0, or 12 when the list is full.
// Inline: it runs once for every quad a frame draws.
inline u32 primitiveTagListAdd(cPrimTagList& list, const nPrim::TagEntry& entry) {
    if (list.mDepth == 0 || list.mTotal + 1 > list.mTagSize) return nPrim::RESULT_LIST_FULL;
    primitiveTagStore(list.mpEntryCursor, list.mpItemCursor, entry);
    ++list.mTotal;
    ++list.mLevels[list.mDepth - 1].mCount;
    return nPrim::RESULT_OK;
}

// Sorts `count` items in place by descending key, stably; `scratch` holds
// as many items.
void primitiveSortItems(nPrim::TagItem* items, u32 count, nPrim::TagItem* scratch);
