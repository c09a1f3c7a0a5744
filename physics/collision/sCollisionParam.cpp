#include "physics/collision/sCollisionParam.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::Param, KxObject, 0);

constinit sCollision::Param kxCollisionDefaultParam;

sCollision::Param* sCollision::Param::create() { return kxNew<Param>(); }

void sCollision::Param::copy(const Param& source) {
    const void* owner = mpIgnoreOwner;
    const RecordHitReport second = mpNotifyFunc2;
    const u8 option6 = mOptionFlags[6];
    *this = source;
    mpIgnoreOwner = owner;
    mpNotifyFunc2 = second;
    mOptionFlags[6] = option6;
    mSegment[0].w = 0.0f;
    mSegment[1].w = 0.0f;
    mMotion.w = 0.0f;
}

void sCollision::Param::notify(const ScrCollisionInfoBase& record, const SbcInfo& hit) const {
    if (mpNotifyObject == nullptr) return;
    if (mpNotifyFunc != nullptr) {
        mpNotifyFunc(mpNotifyObject, hit, mNotifyValue);
    } else if (mpNotifyFunc2 != nullptr) {
        mpNotifyFunc2(mpNotifyObject, record, hit, mNotifyValue);
    }
}
