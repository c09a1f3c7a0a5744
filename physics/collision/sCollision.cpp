#include "physics/collision/sCollision.h"

#include <cmath>
#include <cstring>

#include "app/main/KxCallTrace.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "model/adjust/cFootGroundQuery.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcArrayBP.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"

KX_DEFINE_CLASS(sCollision, cSystem, 0);

sCollision* sCollision::mpInstance = nullptr;

namespace {

constexpr f64 kCollisionDegreesToRadians = 3.14159265358979323846 / 180.0;

// The models' foot probes: a segment query of the newest collision system
// with the probing model's filters.
u32 hitFootGround(const cFootGroundQuery::Request& request, cFootGroundQuery::Hit& hit) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return 0;
    sCollision::Param param(sCollision::Param::EVERY_TYPE, sCollision::Param::EVERY_ATTRIBUTE, 0, 0, 10, nullptr, true,
                            1, 0, true);
    param.setFilter(request.mTypeMask, request.mAttributeMask, request.mGroupMask, true);
    param.setIgnoreOwner(request.mpOwner);
    sCollision::TriangleInfo found;
    const u32 result = collision->querySegment({request.mFrom, request.mTo}, true, &found, param);
    if ((result & 3u) != 0) {
        hit.mHitPos = found.mHitPos;
        hit.mNormal = {found.mPlane.x, found.mPlane.y, found.mPlane.z, 0.0f};
    }
    return result;
}

template <class T>
T* makeCollisionMember(const char* name) {
    T* member = kxNew<T>();
    if (member == nullptr) kxFatalError("sCollision : Error : out of memory for its %s\n", name);
    return member;
}

// The pose with its translation row replaced.
KxMatrix44 collisionPoseAt(const KxMatrix44& pose, const KxVector3& position) {
    KxMatrix44 moved = pose;
    moved.m[3][0] = position.x;
    moved.m[3][1] = position.y;
    moved.m[3][2] = position.z;
    moved.m[3][3] = 1.0f;
    return moved;
}

// The previous pose moved with the current one to `position`.
KxMatrix44 collisionPreviousAt(const nCollision::cScrCollisionMoveMatrix& move, const KxVector3& position) {
    const KxMatrix44& current = move.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT);
    KxMatrix44 previous = move.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_PREVIOUS);
    for (u32 c = 0; c < 3; ++c) previous.m[3][c] = previous.m[3][c] - current.m[3][c] + (&position.x)[c];
    return previous;
}

}  // namespace

// ---- Construction ----

sCollision::sCollision(const cSystemInitializeParam* param) {
    buildMembers();
    const cSystemInitializeParam defaults;
    const cSystemInitializeParam& settings = param != nullptr ? *param : defaults;
    mThreaded = true;
    mpInstance = this;
    cFootGroundQuery::setFunction(&hitFootGround);
    cBVHCollision::createQueryWork();
    cDynamicBVHCollision::createTraverseWork();
    cDynamicBVHCollision::setSlotLookup([]() -> s32 { return s32(jobThreadSlotOf()); });
    initFields();
    mpSbcArray->init(settings);
    mpCollider->init(settings.mColliderGroupNum);
    initQueues(settings);
    mLongQueryLimitSq = LONG_QUERY_LIMIT_SQ;
    mHitBufferPool.create(kxAllocatorOf(&DTI));
    mWorldOffset = {0.0f, 0.0f, 0.0f, 0.0f};
}

sCollision* sCollision::create() { return static_cast<sCollision*>(DTI.newInstance()); }

u32 sCollision::getSbcObjectNum() const { return mpHeightField->getEntryNum(); }

void* sCollision::operator new(std::size_t size, u32 alignment) noexcept {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return allocator != nullptr ? allocator->allocTagged(size, alignment, DTI.getId()) : nullptr;
}

void sCollision::buildMembers() {
    mpSbcArray = makeCollisionMember<cSbcArrayBP>("static-body array");
    mpSbcObject = makeCollisionMember<SbcObject>("registered-object table");
    mpSkinMesh = makeCollisionMember<cSbcSkinMesh>("skin-mesh table");
    mpHeightField = makeCollisionMember<cSbcHeightField>("height-field table");
    mpCollider = makeCollisionMember<Collider>("collider");
}

void sCollision::initFields() {
    mDefaultAttribute = ATTRIBUTE_BITS;
    mLockUpdates = false;
    setFloorAngle(60.0f);
    setWallAngle(80.0f);
    setCeilingAngle(-10.0f);
    mFloorAttrMask = 0;
    mSlopeAttrMask = 0x80000000u;
    mWallAttrMask = 0;
    mChainLimitA = 0.0625f;
    mChainLimitB = 0.001f;
    for (u32 slot = 0; slot < THREAD_SLOTS; ++slot) {
        mThreadChainCount[slot] = 0;
        mThreadFromSlot[slot] = nCollision::cScrCollisionMoveMatrix::SLOT_PREVIOUS;
        mThreadToSlot[slot] = nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT;
    }
    mChainSwitchDistance = 15.0f;
    mChainSquaredLimit = 5.0f;
    mChainToleranceNear = 0.001f;
    mChainToleranceFar = 0.00001f;
}

sCollision::~sCollision() {
    clearAll();
    const bool current = mpInstance == this;
    if (current) mpInstance = nullptr;
    kxDelete(mpSbcArray);
    if (current) {
        cBVHCollision::destroyQueryWork();
        cDynamicBVHCollision::setSlotLookup(nullptr);
        cDynamicBVHCollision::destroyTraverseWork();
    }
    mHitBufferPool.destroy();
    clearQueues();
    kxDelete(mpCollider);
    kxDelete(mpHeightField);
    kxDelete(mpSkinMesh);
    kxDelete(mpSbcObject);
}

void sCollision::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::accessor<&sCollision::getShowModel, &sCollision::setShowModel>(this, "Show Model",
                                                                                       KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&sCollision::getShowModel, &sCollision::setShowModel>(this, "Show Model Triangle",
                                                                                       KX_PROP_TYPE_BOOL));
}

// ---- The frame ----

void sCollision::preUpdate() {
    kxTraceCall("sCollision", "preUpdate");
    mpCollider->beginFrame();
    const bool locking = mLockUpdates;
    if (locking) lock();
    mpSbcObject->flushRemove();
    mpSkinMesh->flushRemove();
    if (locking) unlock();
}

void sCollision::update() {
    kxTraceCall("sCollision", "update");
    const bool locking = mLockUpdates;
    if (locking) lock();
    mpSbcObject->update();
    applyReservedRequests();
    mpSkinMesh->update();
    mpCollider->update();
    if (locking) unlock();
}

u32 sCollision::postUpdate() {
    kxTraceCall("sCollision", "postUpdate");
    mpCollider->unlock();
    return mpCollider->getGroupNum();
}

void sCollision::clear() {
    clearAll();
    mpCollider->reserve(0, 0, 0);
}

void sCollision::buildDebugMenu(KxPropertyList&) {}

void sCollision::clearAll() {
    const bool locking = mLockUpdates;
    if (locking) lock();
    for (u32 i = 0; i < mpSbcArray->getLength(); ++i) {
        Sbc* body = mpSbcArray->getBody(s32(i));
        if (body == nullptr) continue;
        if (body->mRegistCount > 0) --body->mRegistCount;
        if (body->mRegistCount == 0) body->release();
    }
    mpSbcArray->deleteAll(true);
    mpHeightField->clear();
    mpCollider->releasePools();
    mpCollider->lock();
    mpSbcObject->mPurgeSpare = 1;
    mpSbcObject->flushRemove();
    mpSkinMesh->flushRemove();
    mpSbcArray->purgeTrees();
    mpSbcObject->reset();
    mpSkinMesh->purgeSpare();
    cDynamicBVHCollision::clearTraverseWork();
    mLongQueryLimitSq = LONG_QUERY_LIMIT_SQ;
    clearQueues();
    mWorldOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    if (locking) unlock();
}

// ---- The world offset ----

void sCollision::addPosition(const KxVector3& offset, const KxVector3& second) { setWorldOffset(offset, second); }

void sCollision::setWorldOffset(const KxVector3& delta, const KxVector3& origin) {
    if (origin.x == 0.0f && origin.y == 0.0f && origin.z == 0.0f) {
        mWorldOffset = {mWorldOffset.x + delta.x, mWorldOffset.y + delta.y, mWorldOffset.z + delta.z, 0.0f};
    } else {
        mWorldOffset = {origin.x, origin.y, origin.z, 0.0f};
    }
    const KxVector3 position = mWorldOffset;
    for (u32 i = 0; i < getSbcNum(); ++i) {
        Sbc* body = mpSbcArray->getBody(s32(i));
        if (body == nullptr) continue;
        shiftBody(*body, position);
        shiftParts(*body, position);
    }
    mpSbcObject->setWorldPosition(position);
}

void sCollision::shiftBody(Sbc& body, const KxVector3& position) {
    cSbcMoveReserveInfoAll request;
    if (!body.mMoveMatrix.isSet()) {
        if (request.setup(&body, collisionPoseAt(KxMatrix44::identity(), position), true))
            mpSbcArray->applySbcMoveKeepingParts(request);
        return;
    }
    const KxMatrix44 target = collisionPoseAt(body.mMoveMatrix.getMatrix(cSbcMoveMatrix::SLOT_CURRENT), position);
    if (!body.mMoveMatrix.isStill() && request.setup(&body, collisionPreviousAt(body.mMoveMatrix, position), true))
        mpSbcArray->applySbcMoveKeepingParts(request);
    if (request.setup(&body, target, true)) mpSbcArray->applySbcMoveKeepingParts(request);
}

void sCollision::shiftParts(Sbc& body, const KxVector3& position) {
    for (u32 i = 0; i < body.mPartsNum; ++i) {
        const cSbcMoveMatrix& move = body.mpParts[i].mMoveMatrix;
        if (!move.isSet()) continue;
        // Both poses are made before the part's first move changes them.
        const KxMatrix44 previous = collisionPreviousAt(move, position);
        const KxMatrix44 target = collisionPoseAt(move.getMatrix(cSbcMoveMatrix::SLOT_CURRENT), position);
        if (!move.isStill()) movePartImmediate(&body, i, &previous, true);
        movePartImmediate(&body, i, &target, true);
    }
}

// ---- Surfaces and filters ----

u32 sCollision::classifySurface(u32 mode, const KxVector3& normal, u32 attribute) const {
    return classifySurfaceY(mode, normal.y, attribute);
}

u32 sCollision::classifySurfaceY(u32 mode, f32 y, u32 attribute) const {
    if ((attribute & mFloorAttrMask) != 0) return SURFACE_FORCED_FLOOR;
    if ((attribute & mSlopeAttrMask) != 0) return SURFACE_FORCED_SLOPE;
    if ((attribute & mWallAttrMask) != 0) return SURFACE_FORCED_WALL;
    const bool ground = y > mGroundCos;
    const bool wall = y > mWallCos;
    const bool steep = y > 0.0f ? y <= mWallCos : y >= mCeilingSin;
    switch (mode & 0xFFFFu) {
        case 0: return ground ? SURFACE_FLOOR : wall ? SURFACE_SLOPE : steep ? SURFACE_WALL : SURFACE_CEILING;
        case 1: return ground || wall ? SURFACE_FLOOR : steep ? SURFACE_WALL : SURFACE_CEILING;
        case 2: return ground || wall ? SURFACE_SLOPE : steep ? SURFACE_WALL : SURFACE_CEILING;
        case 3: return ground || wall || steep ? SURFACE_WALL : SURFACE_CEILING;
        case 4: return SURFACE_MODE4;
        case 5: return ground ? SURFACE_FLOOR : wall || steep ? SURFACE_WALL : SURFACE_CEILING;
        default: return SURFACE_SLOPE;
    }
}

bool sCollision::isFilterMatch(u32 mask, u32 attribute) const {
    const u32 common = mask & attribute & ATTRIBUTE_BITS;
    const bool inverted = ((mask ^ attribute) & ATTRIBUTE_INVERT) != 0;
    return inverted ? common == 0 : common != 0;
}

bool sCollision::isAttributeHit(u32 mask, const void* attributeRecord) const {
    if (attributeRecord == nullptr) return false;
    u32 word;
    std::memcpy(&word, attributeRecord, sizeof(word));
    return isFilterMatch(mask, word);
}

// R, G, B, A from the low byte up: (128, 128, 128, 255).
u32 sCollision::getColor() const { return 0xFF808080u; }

u32 sCollision::getDefaultAttribute() const { return ATTRIBUTE_BITS; }

void sCollision::setFloorAngle(f32 degrees) {
    mGroundAngle = degrees;
    mGroundCos = f32(std::sin((90.0 - f64(degrees)) * kCollisionDegreesToRadians));
    if (degrees > mWallAngle) {
        mWallAngle = degrees;
        mWallCos = mGroundCos;
    }
}

void sCollision::setWallAngle(f32 degrees) {
    mWallAngle = degrees;
    mWallCos = f32(std::sin((90.0 - f64(degrees)) * kCollisionDegreesToRadians));
    if (degrees < mGroundAngle) setFloorAngle(degrees);
}

void sCollision::setCeilingAngle(f32 degrees) {
    mCeilingAngle = degrees;
    mCeilingSin = f32(std::sin(f64(degrees) * kCollisionDegreesToRadians));
}

// ---- The tables ----

void* sCollision::registSbcObject(uScrollCollisionGeometry* unit) { return mpSbcObject->regist(unit); }

void sCollision::unregistSbcObject(void* registration) {
    mpSbcObject->unregist(static_cast<SbcObject::cRegisterInfo*>(registration));
}

void sCollision::moveSbcObject(void* registration) {
    mpSbcObject->move(static_cast<SbcObject::cRegisterInfo*>(registration));
}

void* sCollision::registSkinMesh(cUnit* unit) { return mpSkinMesh->regist(unit); }

void sCollision::unregistSkinMesh(void* registration) {
    mpSkinMesh->unregist(static_cast<cSbcSkinMesh::cRegisterInfo*>(registration));
}

