#pragma once
// nVX::rHit2D ("h2d"): up to 16 rectangular regions of a picture, each
// naming a game flag that pointing inside it sets, for the point-out and
// investigation screens. The file is an object file (header type 2) whose
// root is the resource itself.
#include "app/resource/cResource.h"
#include "core/math/KxRect.h"

namespace nVX {

class rHit2D : public cResource {
    KX_DECLARE_CLASS(rHit2D)

public:
    static constexpr u16 FILE_TYPE = 2;

    u32 getValidHitCount() const { return mHitNum; }
    // An index at or past the valid regions answers an empty rectangle.
    const KxRect& getHitRect(u32 index) const { return isValid(index) ? mHit[index].mRect : kNoRect; }

#include "game/setqk/stage/Hit2DMembers.inc"
    static inline const KxRect kNoRect{};
};

}  // namespace nVX
