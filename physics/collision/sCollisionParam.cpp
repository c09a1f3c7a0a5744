#include "physics/collision/sCollisionParam.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::Param, KxObject, 0);

constinit sCollision::Param kxCollisionDefaultParam;

void sCollision::Param::copy(const Param& source) {
    const void* owner = mpOwner;
    const RecordHitReport second = mpRecordHitReport;
    const u8 option6 = mOptionFlags[6];
    *this = source;
    mpOwner = owner;
    mpRecordHitReport = second;
    mOptionFlags[6] = option6;
    mProbeCapsule.p0.w = 0.0f;
    mProbeCapsule.p1.w = 0.0f;
    mProbeMoveVec.w = 0.0f;
    mMotion.w = 0.0f;
}

void sCollision::Param::notify(const ScrCollisionInfoBase& record, const SbcInfo& hit) const {
    if (mpUser == nullptr) return;
    if (mpHitReport != nullptr) {
        mpHitReport(mpUser, hit, mUserValue);
    } else if (mpRecordHitReport != nullptr) {
        mpRecordHitReport(mpUser, record, hit, mUserValue);
    }
}
