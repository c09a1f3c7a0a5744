// The collision manager's operations on static bodies by handle: the filers
// of the request queues, the immediate moves and the array's accessors.
#include "core/math/KxMatrix44.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/nSbcPose.h"
#include "physics/static/sCollisionSbcArrayBP.h"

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

// ---- Body access ----

u32 sCollision::getSbcType(s32 handle) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr ? u32(body->mFilter.mScrType) : 0u;
}

void sCollision::setSbcType(s32 handle, u32 type) {
    if (Sbc* body = mpSbcArray->getBody(handle)) body->mFilter.mScrType = s32(type);
}

u32 sCollision::getSbcGroup(s32 handle) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr ? body->mFilter.getScrGroup() : 0u;
}

void sCollision::setSbcGroup(u32 mask, s32 handle) {
    if (Sbc* body = mpSbcArray->getBody(handle)) body->setGroupMask(mask);
}

u8 sCollision::getSbcGroupIndex(s32 handle) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr ? body->mFilter.getScrGroupIndex() : u8(0);
}

bool sCollision::isSbcActive(s32 handle) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr && body->isActive();
}

void sCollision::setSbcActive(s32 handle, bool active) {
    if (Sbc* body = mpSbcArray->getBody(handle)) body->setActive(active);
}

void sCollision::setSbcOwner(KxObject* owner, s32 handle) {
    if (Sbc* body = mpSbcArray->getBody(handle)) body->mpOwner = owner;
}

void sCollision::setSbcPartsActive(s32 handle, u32 part, bool active) {
    const Sbc* body = mpSbcArray->getBody(handle);
    Sbc::Parts* parts = body != nullptr ? body->getParts(part) : nullptr;
    if (parts != nullptr) parts->mFlgActive = active ? 1 : 0;
}

u32 sCollision::getSbcTriangleNum(s32 handle) const {
    const rCollision* resource = getSbcResource(handle);
    return resource != nullptr ? resource->getTriangleNum() : 0;
}

void sCollision::setSbcTriangleEnable(s32 handle, u32 triangle, bool on) {
    if (Sbc* body = mpSbcArray->getBody(handle)) body->setTriangleEnable(triangle, on);
}

bool sCollision::isSbcTriangleEnabled(s32 handle, u32 triangle) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr && body->isTriangleEnabled(triangle);
}

u32 sCollision::getSbcTriangleAttribute(s32 handle, u32 triangle) const {
    const rCollision* resource = getSbcResource(handle);
    const rCollision::cTriangle* record = resource != nullptr ? resource->getTriangle(triangle) : nullptr;
    const rCollision::cAttribute* attribute = record != nullptr ? resource->getAttribute(record->mAttribute) : nullptr;
    return attribute != nullptr ? attribute->mAttribute : 0;
}

bool sCollision::getSbcPartsMatrixById(s32 handle, s32 id, KxMatrix44* out) const {
    const Sbc* body = mpSbcArray->getBody(handle);
    if (out == nullptr || body == nullptr || !body->hasResource()) return false;
    for (u32 i = 0; i < body->mPartsNum; ++i) {
        if (body->mpParts[i].getId() != id) continue;
        *out = body->mpParts[i].mMoveMatrix.getMatrix(cSbcMoveMatrix::SLOT_CURRENT);
        return true;
    }
    return false;
}

// ---- Reserved moves ----

bool sCollision::reserveSbcMove(s32 handle, const KxMatrix44& matrix, bool stop) {
    cSbcMoveReserveInfoAll record;
    return record.setup(mpSbcArray->getBody(handle), matrix, stop) && file(mMoveBodyQueue, record);
}

bool sCollision::reserveSbcMove(s32 handle, const KxVector3& position, const KxQuaternion& rotation, bool stop) {
    return reserveSbcMove(handle, nSbcPose::of(position, rotation), stop);
}

bool sCollision::reserveSbcPartsMove(s32 handle, u32 part, const KxMatrix44& matrix, bool stop) {
    cSbcMoveReserveInfo record;
    return record.setup(mpSbcArray->getBody(handle), part, matrix, stop) && file(mMovePartQueue, record);
}

bool sCollision::reserveSbcPartsMove(s32 handle, u32 part, const KxVector3& position, const KxQuaternion& rotation,
                                     bool stop) {
    return reserveSbcPartsMove(handle, part, nSbcPose::of(position, rotation), stop);
}

// Files the move of every part of the body that carries the identifier;
// counts the parts named and the moves filed.
sCollision::PartsMoveCount sCollision::reserveMovePartsWithId(const Sbc& body, s32 handle, u32 id,
                                                              const KxMatrix44& matrix, bool stop) {
    PartsMoveCount count;
    for (u32 i = 0; i < body.mPartsNum; ++i) {
        if (u32(body.mpParts[i].getId()) != id) continue;
        ++count.mNamed;
        if (reserveSbcPartsMove(handle, i, matrix, stop)) ++count.mFiled;
    }
    return count;
}

// Every part named filed (true when none is named).
bool sCollision::reserveSbcPartsMoveById(s32 handle, s32 id, const KxMatrix44& matrix, bool stop) {
    const Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr || !body->hasResource()) return false;
    const PartsMoveCount count = reserveMovePartsWithId(*body, handle, u32(id), matrix, stop);
    return count.mFiled == count.mNamed;
}

bool sCollision::reserveSbcPartsMoveById(s32 handle, s32 id, const KxVector3& position, const KxQuaternion& rotation,
                                         bool stop) {
    return reserveSbcPartsMoveById(handle, id, nSbcPose::of(position, rotation), stop);
}

// At least one part filed.
bool sCollision::reserveMovePartsByKey(s32 handle, u32 key, const KxMatrix44& matrix, bool teleport) {
    const Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr && reserveMovePartsWithId(*body, handle, key, matrix, teleport).mFiled != 0;
}

bool sCollision::reserveSbcMoveReset(s32 handle) {
    cSbcMoveResetReserveInfoAll record;
    Sbc* body = mpSbcArray->getBody(handle);
    return body != nullptr && body->hasResource() && record.setup(body) && file(mResetBodyQueue, record);
}

bool sCollision::reserveSbcPartsMoveReset(s32 handle, u32 part) {
    cSbcMoveResetReserveInfo record;
    return record.setup(mpSbcArray->getBody(handle), part) && file(mResetPartQueue, record);
}

// ---- Immediate moves ----

bool sCollision::moveSbc(s32 handle, const KxMatrix44* matrix, bool stop) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr || !body->hasResource()) return false;
    if (matrix == nullptr) {
        cSbcMoveResetReserveInfoAll record;
        record.setup(body);
        mpSbcArray->applySbcMoveReset(record);
        return true;
    }
    cSbcMoveReserveInfoAll record;
    return record.setup(body, *matrix, stop) && mpSbcArray->applySbcMove(record);
}

bool sCollision::moveSbcParts(s32 handle, u32 part, const KxMatrix44* matrix, bool stop) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr || (matrix != nullptr && !body->hasResource())) return false;
    return movePartImmediate(body, part, matrix, stop);
}
