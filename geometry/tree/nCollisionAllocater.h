#pragma once
// nCollision::cAllocaterIntermediate: the base of the small collision
// objects made through their class records (tree nodes, collider
// parameters). Its own record creates nothing; each instance is freed
// through the allocator of its own class.
#include "core/object/KxObject.h"

namespace nCollision {

class cAllocaterIntermediate : public KxObject {
    KX_DECLARE_CLASS(nCollision::cAllocaterIntermediate)

protected:
    cAllocaterIntermediate() = default;
};

}  // namespace nCollision
