#include "physics/collision/sCollisionParam.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::Param, KxObject, 0);

constinit sCollision::Param kxCollisionDefaultParam;

void sCollision::Param::reportHit(const ScrCollisionInfoBase& record, const SbcInfo& hit) const {
    if (mpUser == nullptr) return;
    if (mpHitReport != nullptr) {
        mpHitReport(mpUser, hit, mUserValue);
    } else if (mpRecordHitReport != nullptr) {
        mpRecordHitReport(mpUser, record, hit, mUserValue);
    }
}
