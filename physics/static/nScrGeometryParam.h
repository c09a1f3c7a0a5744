#pragma once
// The scroll-collision parameter objects, stored as add-ons of a geo2 node
// and of its shapes: the filter (type, group) of the whole geometry and the
// attribute block of each element.
#include "core/object/KxObject.h"
#include "physics/collision/nScrCommonFilter.h"

namespace nCollision {

class cScrGeometryParam : public KxObject {
    KX_DECLARE_CLASS(nCollision::cScrGeometryParam)

public:
    static constexpr u32 BLOCK_WORDS = 8;
    static constexpr u32 NAMED_WORDS = 5;

    void buildPropertyList(KxPropertyList& list) override;
    // The attribute, the four user attributes, then three unnamed words.
    const u32* getAttributeBlock() const { return mAttributeBlock; }

    // The unnamed words travel along with the block and start at 0.
    alignas(16) u32 mAttributeBlock[BLOCK_WORDS] = {0x3FFFFFFF, 0, 0, 0, 0, 0, 0, 0};
};

class cScrGeometryGroupParam : public KxObject {
    KX_DECLARE_CLASS(nCollision::cScrGeometryGroupParam)

public:
    void buildPropertyList(KxPropertyList& list) override;

    cScrCommonFilter mFilter;
};

}  // namespace nCollision
