#pragma once
// nQK::rHit2D ("h2d"): up to 16 rectangular regions of a 400 x 240 picture,
// each naming a game flag that pointing inside it sets. The file is an
// object file whose root is the resource itself.
#include "app/resource/cResource.h"
#include "core/math/KxRect.h"

namespace nQK {

class rHit2D : public cResource {
    KX_DECLARE_CLASS(rHit2D)

public:
    u32 getHitNum() const { return mHitNum; }
    // An index at or past the valid regions answers an empty rectangle.
    KxRect getHitRect(u32 index) const { return isValid(index) ? mHit[index].mRect : KxRect{}; }

#include "game/setqk/stage/Hit2DMembers.inc"
};

}  // namespace nQK
