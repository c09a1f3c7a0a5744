#include "physics/collision/sCollisionSbcObject.h"

#include "core/object/KxDefineClass.h"
#include "physics/static/uScrollCollisionGeometry.h"

KX_DEFINE_CLASS(sCollision::SbcObject, KxObject, 0);
KX_DEFINE_CLASS(sCollision::SbcObject::cRegisterInfo, KxObject, 0);

namespace {

s32 sbcObjectTreeSetOf(const uScrollCollisionGeometry& unit) {
    return unit.isMoving() ? sCollision::SbcObject::TREE_MOVING : sCollision::SbcObject::TREE_STILL;
}

}  // namespace

sCollision::SbcObject::SbcObject() {
    mActiveArray.setAutoDelete(true);
    mDropped.setAutoDelete(true);
}

sCollision::SbcObject::~SbcObject() {
    // Filed additions are in no other list; the active array deletes the rest.
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mAddArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) kxDelete(list.get(i));
    }
}

sCollision::SbcObject::cRegisterInfo* sCollision::SbcObject::regist(uScrollCollisionGeometry* unit) {
    cRegisterInfo* registration = kxNew<cRegisterInfo>();
    if (registration == nullptr) return nullptr;
    registration->mpUnit = unit;
    if (!mAddArray.file(registration)) {
        kxDelete(registration);
        return nullptr;
    }
    return registration;
}

void sCollision::SbcObject::unregist(cRegisterInfo* registration) {
    if (registration == nullptr || registration->mActive == 0) return;
    registration->mActive = 0;
    if (registration->mpUnit != nullptr) registration->mGroupNo = registration->mpUnit->getScrGroupIndex();
    mRemoveArray.file(registration);
}

void sCollision::SbcObject::removeLeaf(cRegisterInfo& registration) {
    if (registration.mTreeSet != TREE_NONE && registration.mpLeaf != nullptr) {
        cDynamicBVHCollision& tree = getTree(registration.mTreeSet, registration.mTreeGroup);
        tree.remove(registration.mpLeaf);
        if (mPurgeSpare != 0) tree.deleteNoUseNode();
    }
    registration.mpLeaf = nullptr;
    registration.mTreeSet = TREE_NONE;
}

void sCollision::SbcObject::move(cRegisterInfo* registration) {
    if (registration == nullptr || registration->mpUnit == nullptr || registration->mActive == 0) return;
    uScrollCollisionGeometry& unit = *registration->mpUnit;
    const s32 target = sbcObjectTreeSetOf(unit);
    const u32 group = unit.getTreeGroup();
    if (registration->mpLeaf != nullptr && registration->mTreeSet == target && registration->mTreeGroup == group) {
        getTree(target, group).update(unit.mAABB, registration->mpLeaf, 2);
        return;
    }
    removeLeaf(*registration);
    registration->mpLeaf = getTree(target, group).insert(unit.mAABB, &unit);
    if (registration->mpLeaf == nullptr) return;
    registration->mTreeSet = target;
    registration->mTreeGroup = group;
}

void sCollision::SbcObject::applyAdditions() {
    if (!mAddArray.take()) return;
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mAddArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) {
            auto* registration = static_cast<cRegisterInfo*>(list.get(i));
            if (registration->mpUnit == nullptr) {
                // Its unit went before the addition was applied.
                kxDelete(registration);
                continue;
            }
            registration->mActive = 1;
            registration->mpUnit->updateAABB();
            mActiveArray.push(registration);
            move(registration);
        }
        list.resize(0);
    }
}

void sCollision::SbcObject::update() {
    applyAdditions();
    flushRemove();
    for (u32 i = 0; i < mActiveArray.getLength(); ++i) {
        auto* registration = static_cast<cRegisterInfo*>(mActiveArray.get(i));
        if (registration->mpUnit != nullptr) registration->mpUnit->collisionStep();
    }
    mPurgeSpare = 0;
}

void sCollision::SbcObject::flushRemove() {
    if (mRemoveArray.take()) applyRemovals();
}

void sCollision::SbcObject::applyRemovals() {
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mRemoveArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) {
            auto* registration = static_cast<cRegisterInfo*>(list.get(i));
            if (registration == nullptr) continue;
            removeLeaf(*registration);
            mActiveArray.remove(registration);
        }
        list.resize(0);
    }
}

void sCollision::SbcObject::reset() {
    for (u32 group = 0; group < GROUPS; ++group) {
        mStillTree[group].deleteNoUseNode();
        mMovingTree[group].deleteNoUseNode();
    }
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mAddArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) mDropped.push(list.get(i));
    }
    mAddArray.take();
    mAddArray.dropAll();
    // A filed removal already left its unit: dropping it would leave its
    // leaf in a tree, so it is applied.
    mRemoveArray.take();
    applyRemovals();
}

void sCollision::SbcObject::setWorldPosition(const KxVector3& position) {
    using Move = nCollision::cScrCollisionMoveMatrix;
    for (u32 i = 0; i < mActiveArray.getLength(); ++i) {
        auto* registration = static_cast<cRegisterInfo*>(mActiveArray.get(i));
        uScrollCollisionGeometry* unit = registration->mpUnit;
        if (unit == nullptr) continue;
        KxMatrix44 current = unit->mScrMatrix.getMatrix(Move::SLOT_CURRENT);
        KxMatrix44 previous = unit->mScrMatrix.getMatrix(Move::SLOT_PREVIOUS);
        for (KxMatrix44* pose : {&current, &previous}) {
            pose->m[3][0] = position.x;
            pose->m[3][1] = position.y;
            pose->m[3][2] = position.z;
            pose->m[3][3] = 1.0f;
        }
        if (unit->isMoving()) {
            unit->setMoveMatrix(previous, false);
            unit->collisionStep();
            unit->setMoveMatrix(current, false);
        } else {
            unit->setMoveMatrix(current, true);
        }
        unit->collisionStep();
    }
}
