#include "physics/static/uScrollCollisionGeometry.h"

#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/static/nSbcBox.h"

KX_DEFINE_CLASS(uScrollCollisionGeometry, uScrollCollision, 0);

uScrollCollisionGeometry::uScrollCollisionGeometry() {
    if (const sCollision* collision = sCollision::getInstance()) mAttribute = collision->mDefaultAttribute;
}

uScrollCollisionGeometry::~uScrollCollisionGeometry() { unregistCollision(); }

bool uScrollCollisionGeometry::registCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || mpRegistration != nullptr) return false;
    mpRegistration = collision->registSbcObject(this);
    return mpRegistration != nullptr;
}

void uScrollCollisionGeometry::unregistCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision != nullptr && mpRegistration != nullptr) {
        auto* registration = static_cast<sCollision::SbcObject::cRegisterInfo*>(mpRegistration);
        collision->unregistSbcObject(registration);
        // The registration may outlive the unit in the table's lists: an
        // addition not applied yet is deleted when it is, a removal takes the
        // leaf out of the tree it remembers.
        registration->mpUnit = nullptr;
    }
    mpRegistration = nullptr;
}

u32 uScrollCollisionGeometry::getTreeGroup() const {
    const u32 index = mFilter.getScrGroupIndex();
    return index < nCollision::cScrCommonFilter::GROUP_COUNT ? index : 0;
}

void uScrollCollisionGeometry::setOwner(cUnit* owner) {
    mpOwnerUnit.set(owner);
    mHasOwner = owner != nullptr;
}

void uScrollCollisionGeometry::recomputeWorldBox() {
    if (!mScrMatrix.isSet()) {
        mWorldBox = mLocalBox;
        return;
    }
    mWorldBox = nSbcBox::transformed(mLocalBox, mScrMatrix.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT));
}

void uScrollCollisionGeometry::reserveMoveMatrix(const KxMatrix44& matrix, bool teleport) {
    mReservedMatrix = matrix;
    mReservedTeleport = teleport;
    mReserved = true;
}

void uScrollCollisionGeometry::collisionStep() {
    if (!isAlive()) return;
    if (mHasOwner && mpOwnerUnit.get() == nullptr) {
        requestDelete();
        return;
    }
    if (mReserved) {
        mScrMatrix.update(&mReservedMatrix, mReservedTeleport, true);
        mReserved = false;
    }
    if (!mScrMatrix.isSet() && !mUpdateEveryFrame) return;
    recomputeWorldBox();
    if (sCollision* collision = sCollision::getInstance()) collision->moveSbcObject(mpRegistration);
}

void uScrollCollisionGeometry::addPrimitive(const KxTriangle& triangle, u32 attribute) {
    // The first primitive replaces the box the unit was made with.
    if (mPrimitives.empty()) mLocalBox = nSbcBox::empty();
    for (const KxVector3& p : {triangle.p0, triangle.p1, triangle.p2}) nSbcBox::grow(mLocalBox, p);
    mPrimitives.push_back({triangle, attribute});
    recomputeWorldBox();
}

const uScrollCollisionGeometry::Primitive* uScrollCollisionGeometry::getPrimitive(s32 index) const {
    return index >= 0 && u32(index) < mPrimitives.size() ? &mPrimitives[u32(index)] : nullptr;
}

void uScrollCollisionGeometry::getWorldTriangle(const Primitive& primitive, KxTriangle& out) const {
    out = primitive.mTriangle;
    if (!mScrMatrix.isSet()) return;
    const KxMatrix44& m = mScrMatrix.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT);
    out = {kxTransformPoint(out.p0, m), kxTransformPoint(out.p1, m), kxTransformPoint(out.p2, m)};
}
