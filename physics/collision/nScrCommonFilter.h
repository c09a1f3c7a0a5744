#pragma once
// nCollision::cScrCommonFilter: the common filter of a static body or
// scroll-collision object: its scroll type and its group, kept both as a
// single bit and as an index (the broadphase has trees for groups 0-31).
#include "core/object/KxObject.h"

namespace nCollision {

class cScrCommonFilter : public KxObject {
    KX_DECLARE_CLASS(nCollision::cScrCommonFilter)

public:
    static constexpr u32 GROUP_COUNT = 32;

    void buildPropertyList(KxPropertyList& list) override;
    // Shows `filter`'s three values in another class's list under the given
    // names: the type as a field, group and index as accessors (read-only
    // in the editors).
    static void registProperties(cScrCommonFilter* filter, KxPropertyList& list, const char* typeName,
                                 const char* groupName, const char* indexName);

    // The lowest set bit of `word` becomes the group; no bit gives group 0.
    void setScrGroup(u32 word);
    // An index of 32 or more is kept, with the bit of group 0.
    void setScrGroupIndex(u8 index);
    u32 getScrGroup() const { return mScrGroup; }
    u8 getScrGroupIndex() const { return mScrGroupIndex; }
    // Type and group bit (the index stays).
    void copy(const cScrCommonFilter& other);

    s32 mScrType = -1;
    u32 mScrGroup = 1;
    u8 mScrGroupIndex = 0;
};

}  // namespace nCollision
