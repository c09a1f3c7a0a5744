#pragma once
// cPrimTagList: a context's share of the tag store as a stack of up to six
// list levels. Entries and sort items grow from the share's start; pushing
// opens a level at the cursors, popping drops the level's tags and moves
// the cursors back, so a closed group's space serves the next one.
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

// Adds a copy of `entry` (state-word bits 30 and 31 cleared) with its sort
// item to the current level: 0, or 12 when the list is full.
// Inline: it runs once for every quad a frame draws.
// Stores `entry` and its sort item at the two cursors and moves them on;
// the caller checks the room and counts.
inline void primitiveTagStore(nPrim::TagEntry*& entryCursor, nPrim::TagItem*& itemCursor, const nPrim::TagEntry& entry) {
    nPrim::TagEntry* stored = entryCursor++;
    // Field by field, so that an entry built in registers goes out from
    // them: a copy of the whole entry made on the stack stalls each store.
    stored->mStateWord = entry.mStateWord & ~nPrim::STATE_ADD_CLEARED;
    stored->mSortKey = entry.mSortKey;
    stored->mSpareWord = entry.mSpareWord;
    stored->mpBuffer = entry.mpBuffer;
    stored->mpParams = entry.mpParams;
    stored->mpVertices = entry.mpVertices;
    stored->mpSpare = entry.mpSpare;
    stored->mVertexCount = entry.mVertexCount;
    stored->mIndexCount = entry.mIndexCount;
    nPrim::TagItem* item = itemCursor++;
    item->mpEntry = stored;
    item->mKey = entry.mSortKey;
    item->mSpare = 0;
}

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
