// The collision manager's operations on static bodies by handle: the filers
// of the request queues, the immediate moves and the array's accessors.
#include "core/math/KxMatrix44.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/sCollisionSbcArrayBP.h"

namespace {

// The rotation of a unit quaternion as rows, with the position as row 3.
KxMatrix44 sbcPoseOf(const KxVector3& position, const KxQuaternion& q) {
    KxMatrix44 m = KxMatrix44::identity();
    const f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const f32 wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m.m[0][0] = 1.0f - 2.0f * (yy + zz);
    m.m[0][1] = 2.0f * (xy + wz);
    m.m[0][2] = 2.0f * (xz - wy);
    m.m[1][0] = 2.0f * (xy - wz);
    m.m[1][1] = 1.0f - 2.0f * (xx + zz);
    m.m[1][2] = 2.0f * (yz + wx);
    m.m[2][0] = 2.0f * (xz + wy);
    m.m[2][1] = 2.0f * (yz - wx);
    m.m[2][2] = 1.0f - 2.0f * (xx + yy);
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

}  // namespace

u32 sCollision::getSbcNum() const { return mpSbcArray->getLength(); }

rCollision* sCollision::getSbcResource(s32 handle) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr ? body->mpResource : nullptr;
}

u32 sCollision::registSbc(rCollision* resource, s32 scrType, u32 groupIndex, bool separate, bool autoPartsMatrix) {
    return u32(mpSbcArray->regist(resource, scrType, groupIndex, separate, autoPartsMatrix));
}

void sCollision::unregistSbc(s32 handle) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr) return;
    // A body other owners still hold comes back on for them.
    if (body->mRegistCount > 1) {
        --body->mRegistCount;
        body->setActive(true);
        return;
    }
    body->mRegistCount = 0;
    body->release();
}

bool sCollision::reserveMoveBody(s32 handle, const KxMatrix44& matrix, bool teleport) {
    cSbcMoveReserveInfoAll record;
    return record.setup(mpSbcArray->getBody(handle), matrix, teleport) && file(mMoveBodyQueue, record);
}

bool sCollision::reserveMoveBody(s32 handle, const KxVector3& position, const KxQuaternion& rotation, bool teleport) {
    return reserveMoveBody(handle, sbcPoseOf(position, rotation), teleport);
}

bool sCollision::reserveMovePart(s32 handle, u32 part, const KxMatrix44& matrix, bool teleport) {
    cSbcMoveReserveInfo record;
    return record.setup(mpSbcArray->getBody(handle), part, matrix, teleport) && file(mMovePartQueue, record);
}

bool sCollision::reserveMovePartsByKey(s32 handle, u32 key, const KxMatrix44& matrix, bool teleport) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr) return false;
    bool filed = false;
    for (u32 i = 0; i < body->mPartsNum; ++i) {
        if (u32(body->mpParts[i].getId()) == key) filed = reserveMovePart(handle, i, matrix, teleport) || filed;
    }
    return filed;
}

bool sCollision::reserveResetBody(s32 handle) {
    cSbcMoveResetReserveInfoAll record;
    Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr && record.setup(body) && file(mResetBodyQueue, record);
}

bool sCollision::reserveResetPart(s32 handle, u32 part) {
    cSbcMoveResetReserveInfo record;
    return record.setup(mpSbcArray->getBody(handle), part) && file(mResetPartQueue, record);
}

bool sCollision::moveBodyImmediate(s32 handle, const KxMatrix44* matrix, bool teleport) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr || !body->hasResource()) return false;
    if (matrix == nullptr) {
        cSbcMoveResetReserveInfoAll record;
        record.setup(body);
        mpSbcArray->applyResetBody(record);
        return true;
    }
    cSbcMoveReserveInfoAll record;
    return record.setup(body, *matrix, teleport) && mpSbcArray->applyMoveBody(record);
}

bool sCollision::movePartByHandle(s32 handle, u32 part, const KxMatrix44* matrix, bool teleport) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr || (matrix != nullptr && !body->hasResource())) return false;
    return movePartImmediate(body, part, matrix, teleport);
}
