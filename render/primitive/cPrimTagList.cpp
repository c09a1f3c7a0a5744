#include "render/primitive/cPrimTagList.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cPrimTagList, cPrimObj, 0);

using nPrim::TagEntry;
using nPrim::TagItem;

void cPrimTagList::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mTagSize", KX_PROP_TYPE_U32, &mTagSize, KX_PROP_READONLY | KX_PROP_TRANSIENT));
}

void cPrimTagList::assign(TagEntry* entries, TagItem* items, u32 capacity) {
    mpShareEntries = entries;
    mpShareItems = items;
    mTagSize = capacity;
    reset();
}

void cPrimTagList::reset() {
    mpEntryCursor = mpShareEntries;
    mpItemCursor = mpShareItems;
    mTotal = 0;
    mLevels[0] = Level{mpEntryCursor, mpItemCursor, 0, 0};
    mDepth = 1;
}

u32 cPrimTagList::push() {
    if (mDepth >= LEVEL_NUM) return nPrim::RESULT_STACK_FULL;
    mLevels[mDepth++] = Level{mpEntryCursor, mpItemCursor, 0, 0};
    return nPrim::RESULT_OK;
}

u32 cPrimTagList::pop() {
    if (mDepth == 0) return nPrim::RESULT_STACK_EMPTY;
    const Level& level = mLevels[--mDepth];
    mpEntryCursor = level.mpEntries;
    mpItemCursor = level.mpItems;
    mTotal -= level.mCount;
    return nPrim::RESULT_OK;
}

namespace {

// Merges the sorted runs [left, mid) and [mid, end) of `items` through the
// same positions of `scratch`; the right run's item goes first only when
// its key is greater, so equal keys keep their order.
void primitiveMergeRuns(TagItem* items, TagItem* scratch, u32 left, u32 mid, u32 end) {
    std::memcpy(scratch + left, items + left, (end - left) * sizeof(TagItem));
    u32 a = left, b = mid, out = left;
    while (a < mid && b < end) items[out++] = scratch[b].mKey > scratch[a].mKey ? scratch[b++] : scratch[a++];
    while (a < mid) items[out++] = scratch[a++];
    while (b < end) items[out++] = scratch[b++];
}

}  // namespace

void primitiveSortItems(TagItem* items, u32 count, TagItem* scratch) {
    for (u32 width = 1; width < count; width *= 2) {
        for (u32 start = 0; start < count - width; start += 2 * width) {
            primitiveMergeRuns(items, scratch, start, start + width, std::min(start + 2 * width, count));
        }
    }
}
