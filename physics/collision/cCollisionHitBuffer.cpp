#include "physics/collision/cCollisionHitBuffer.h"

#include "physics/collision/sCollision.h"

void cCollisionHitBuffer::release() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    if (mpData != nullptr) {
        collision->getHitBlockPool().free(mpData);
        mpData = nullptr;
    }
    mCount = 0;
}

const sCollision::SbcInfoBase* cCollisionHitBuffer::get(u32 index) const {
    if (mpData == nullptr || index >= mCount) return nullptr;
    return static_cast<const sCollision::SbcInfoBase*>(mpData) + index;
}
