#include "physics/static/uScrollCollisionGeometry.h"

#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionSbcObject.h"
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
