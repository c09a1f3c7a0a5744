#include "physics/collision/sCollisionInitializeParam.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::cSystemInitializeParam, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cColArray, KxCollisionUtil::KxArrayEx, 0);

sCollision::cSystemInitializeParam::cSystemInitializeParam() {
    for (u32 set = 0; set < TREE_SETS; ++set) {
        for (u32 group = 0; group < GROUPS; ++group)
            mBroadphaseNodeReserve[set][group] = set == 0 ? DEFAULT_NEVER_MOVED_RESERVE : 0;
    }
}

u32 sCollision::cSystemInitializeParam::getBroadphaseNodeReserve(u32 set, u32 group) const {
    if (set >= TREE_SETS || group >= GROUPS) return 0;
    return mBroadphaseNodeReserve[set][group];
}
