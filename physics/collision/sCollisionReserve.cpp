#include "physics/collision/sCollisionReserve.h"
#include "physics/static/sCollisionSbcArrayBP.h"

#include "core/object/KxDefineClass.h"
#include "physics/collision/rCollision.h"
#include "physics/static/nSbcResourceRef.h"

KX_DEFINE_CLASS(sCollision::cSbcMoveReserveInfo, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcMoveReserveInfoAll, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcMoveResetReserveInfo, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcMoveResetReserveInfoAll, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcRegistReserveInfo, KxObject, 0);

bool sCollision::cSbcMoveReserveInfo::setup(Sbc* body, u32 part, const KxMatrix44& matrix, bool teleport) {
    Sbc::Parts* parts = body != nullptr && body->isActive() ? body->getParts(part) : nullptr;
    KxAABB box;
    if (parts == nullptr || parts->mFlgActive == 0 || !parts->getLocalAABB(box)) return false;
    mpSbc = body;
    mpParts = parts;
    mTeleport = teleport ? 1 : 0;
    mMatrix = matrix;
    return true;
}

bool sCollision::cSbcMoveReserveInfoAll::setup(Sbc* body, const KxMatrix44& matrix, bool teleport) {
    if (body == nullptr || !body->hasResource() || !body->isActive()) return false;
    mpSbc = body;
    mTeleport = teleport ? 1 : 0;
    mMatrix = matrix;
    return true;
}

bool sCollision::cSbcMoveResetReserveInfo::setup(Sbc* body, u32 part) {
    Sbc::Parts* parts = body != nullptr ? body->getParts(part) : nullptr;
    if (parts == nullptr || !parts->mMoveMatrix.isSet()) return false;
    mpSbc = body;
    mpParts = parts;
    return true;
}

bool sCollision::cSbcMoveResetReserveInfoAll::setup(Sbc* body) {
    mpSbc = body;
    return true;
}

sCollision::cSbcRegistReserveInfo::cSbcRegistReserveInfo(const cSbcRegistReserveInfo& other)
    : KxObject(other),
      mpResource(other.mpResource),
      mpHandle(other.mpHandle),
      mScrType(other.mScrType),
      mScrGroupIndex(other.mScrGroupIndex) {
    nSbcResource::hold(mpResource);
}

sCollision::cSbcRegistReserveInfo::~cSbcRegistReserveInfo() { nSbcResource::drop(mpResource); }

bool sCollision::cSbcRegistReserveInfo::setup(rCollision* resource, s32* handle, s32 scrType, u8 groupIndex) {
    if (resource == nullptr) return false;
    nSbcResource::hold(resource);
    nSbcResource::drop(mpResource);
    mpResource = resource;
    mpHandle = handle;
    mScrType = scrType;
    mScrGroupIndex = groupIndex;
    return true;
}

// ---- The manager's side ----

void sCollision::reserveUnregistSbc(s32 handle) {
    Sbc* body = mpSbcArray->getBody(handle);
    if (body == nullptr) return;
    body->setActive(false);
    file(mUnregistQueue, u32(handle));
}

bool sCollision::reserveRegist(rCollision* resource, s32* handleOut, s32 scrType, u8 groupIndex) {
    cSbcRegistReserveInfo record;
    return record.setup(resource, handleOut, scrType, groupIndex) && file(mRegistQueue, record);
}

bool sCollision::movePartImmediate(Sbc* body, u32 part, const KxMatrix44* matrix, bool teleport) {
    if (body == nullptr || body->getParts(part) == nullptr) return false;
    if (matrix == nullptr) {
        cSbcMoveResetReserveInfo record;
        if (!record.setup(body, part)) return false;
        mpSbcArray->applyResetPart(record);
        return true;
    }
    cSbcMoveReserveInfo record;
    return record.setup(body, part, *matrix, teleport) && mpSbcArray->applyMovePart(record);
}

namespace {

// Applies every request of every slot in filing order, then empties the
// arrays; a queue with nothing pending is skipped unlooked.
template <class Record, class Apply>
void applySbcQueue(sCollision::cReserveQueue<Record>& queue, Apply apply) {
    if (queue.mPending.load(std::memory_order_acquire) <= 0) return;
    for (auto& array : queue.mArrays) {
        for (const Record& record : array) apply(record);
        array.empty();
    }
    queue.mPending.store(0, std::memory_order_release);
}

}  // namespace

void sCollision::applyReservedRequests() {
    cSbcArrayBP& bodies = *mpSbcArray;
    applySbcQueue(mMovePartQueue, [&](const cSbcMoveReserveInfo& r) { bodies.applyMovePart(r); });
    applySbcQueue(mMoveBodyQueue, [&](const cSbcMoveReserveInfoAll& r) { bodies.applyMoveBody(r); });
    applySbcQueue(mResetPartQueue, [&](const cSbcMoveResetReserveInfo& r) { bodies.applyResetPart(r); });
    applySbcQueue(mResetBodyQueue, [&](const cSbcMoveResetReserveInfoAll& r) { bodies.applyResetBody(r); });
    applySbcQueue(mUnregistQueue, [&](u32 handle) { unregistSbc(s32(handle)); });
    applySbcQueue(mRegistQueue, [&](const cSbcRegistReserveInfo& r) { bodies.applyRegist(r); });
}

s32 sCollision::getPendingCount(u32 queue) const {
    switch (queue) {
        case 0: return mMovePartQueue.mPending.load();
        case 1: return mResetPartQueue.mPending.load();
        case 2: return mRegistQueue.mPending.load();
        case 3: return mUnregistQueue.mPending.load();
        case 4: return mMoveBodyQueue.mPending.load();
        case 5: return mResetBodyQueue.mPending.load();
        default: return 0;
    }
}

void sCollision::initQueues(const cSystemInitializeParam& param) {
    mMovePartQueue.mPending = 0;
    mResetPartQueue.mPending = 0;
    mRegistQueue.mPending = 0;
    mUnregistQueue.mPending = 0;
    mMoveBodyQueue.mPending = 0;
    mResetBodyQueue.mPending = 0;
    for (u32 slot = 0; slot < THREAD_SLOTS; ++slot) {
        mMovePartQueue.mArrays[slot].reserve(param.mQueueReserve[0]);
        mResetPartQueue.mArrays[slot].reserve(param.mQueueReserve[1]);
        mRegistQueue.mArrays[slot].reserve(param.mQueueReserve[2]);
        mUnregistQueue.mArrays[slot].reserve(param.mQueueReserve[3]);
        mMoveBodyQueue.mArrays[slot].reserve(param.mQueueReserve[4]);
        mResetBodyQueue.mArrays[slot].reserve(param.mQueueReserve[5]);
    }
}

void sCollision::clearQueues() {
    auto clearQueue = [](auto& queue) {
        for (auto& array : queue.mArrays) array.clear();
        queue.mPending = 0;
    };
    clearQueue(mMovePartQueue);
    clearQueue(mResetPartQueue);
    clearQueue(mRegistQueue);
    clearQueue(mUnregistQueue);
    clearQueue(mMoveBodyQueue);
    clearQueue(mResetBodyQueue);
}
