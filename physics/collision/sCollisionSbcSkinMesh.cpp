#include "physics/collision/sCollisionSbcSkinMesh.h"

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/static/uDynamicSbc.h"

KX_DEFINE_CLASS(sCollision::cSbcSkinMesh, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcSkinMesh::cRegisterInfo, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcHeightField, KxObject, 0);
KX_DEFINE_CLASS(sCollision::cSbcHeightField::cHeightField, KxObject, 0);

namespace {

// The skinning runs inline unless the main system has workers to share it.
bool skinMeshRunsInline() {
    const sMain* main = sMain::getInstance();
    return main == nullptr || main->getCurrentJobThreadNum() <= 1;
}

void runSkinMeshJobs() {
    if (sMain* main = sMain::getInstance()) main->runParallelJobs(2);
}

}  // namespace

sCollision::cSbcSkinMesh::cSbcSkinMesh() { mActiveArray.setAutoDelete(true); }

sCollision::cSbcSkinMesh::~cSbcSkinMesh() {
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mAddArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) {
            // One already active is deleted by the active array.
            auto* registration = static_cast<cRegisterInfo*>(list.get(i));
            if (registration->mActive == 0) kxDelete(registration);
        }
    }
}

sCollision::cSbcSkinMesh::cRegisterInfo* sCollision::cSbcSkinMesh::regist(cUnit* unit) {
    if (unit == nullptr || unit->getDTI()->getId() != uDynamicSbc::DTI.getId()) return nullptr;
    cRegisterInfo* registration = kxNew<cRegisterInfo>();
    if (registration == nullptr) return nullptr;
    registration->mpUnit = static_cast<uDynamicSbc*>(unit);
    if (!mAddArray.file(registration)) {
        kxDelete(registration);
        return nullptr;
    }
    return registration;
}

void sCollision::cSbcSkinMesh::unregist(cRegisterInfo* registration) {
    if (registration == nullptr || registration->mRemoveFiled != 0) return;
    registration->mActive = 0;
    registration->mRemoveFiled = 1;
    mRemoveArray.file(registration);
}

void sCollision::cSbcSkinMesh::flushAdd() {
    if (!mAddArray.take()) return;
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mAddArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) {
            auto* registration = static_cast<cRegisterInfo*>(list.get(i));
            if (registration->mRemoved != 0) {
                kxDelete(registration);
                continue;
            }
            if (registration->mRemoveFiled == 0) registration->mActive = 1;
            mActiveArray.push(registration);
        }
        list.resize(0);
    }
}

void sCollision::cSbcSkinMesh::flushRemove() {
    if (!mRemoveArray.take()) return;
    for (u32 slot = 0; slot < nCollision::cSlotRequestList::SLOTS; ++slot) {
        KxArray& list = mRemoveArray.getList(slot);
        for (u32 i = 0; i < list.getLength(); ++i) {
            auto* registration = static_cast<cRegisterInfo*>(list.get(i));
            if (registration->mpLeaf != nullptr) mTree.remove(registration->mpLeaf);
            registration->mpLeaf = nullptr;
            if (!mActiveArray.remove(registration)) registration->mRemoved = 1;
        }
        list.resize(0);
    }
}

void sCollision::cSbcSkinMesh::refit(uDynamicSbc& unit, cRegisterInfo& registration) {
    if (registration.mpLeaf != nullptr) {
        mTree.update(unit.getBounds(), registration.mpLeaf, 2);
    } else {
        registration.mpLeaf = mTree.insert(unit.getBounds(), &unit);
    }
}

void sCollision::cSbcSkinMesh::updateInline(uDynamicSbc& unit, cRegisterInfo& registration) {
    unit.update(true, true, true, false, false);
    refit(unit, registration);
}

void sCollision::cSbcSkinMesh::update() {
    flushAdd();
    flushRemove();
    mToUpdate.clear();
    for (u32 i = 0; i < mActiveArray.getLength(); ++i) {
        auto* registration = static_cast<cRegisterInfo*>(mActiveArray.get(i));
        if (registration->mpUnit != nullptr && registration->mpUnit->getMove()) mToUpdate.push_back(registration);
    }
    if (mToUpdate.empty()) return;
    if (skinMeshRunsInline()) {
        for (cRegisterInfo* registration : mToUpdate) updateInline(*registration->mpUnit, *registration);
        return;
    }
    // Every unit's skinning before any refit reads the skinned vertices.
    for (cRegisterInfo* registration : mToUpdate) registration->mpUnit->update(true, false, false, false, true);
    runSkinMeshJobs();
    for (cRegisterInfo* registration : mToUpdate) registration->mpUnit->update(false, true, false, false, true);
    runSkinMeshJobs();
    for (cRegisterInfo* registration : mToUpdate) {
        registration->mpUnit->update(false, false, true, false);
        refit(*registration->mpUnit, *registration);
    }
}

sCollision::cSbcHeightField::cHeightField::cHeightField() { mFilter.setScrGroupIndex(0); }

sCollision::cSbcHeightField::cHeightField::~cHeightField() {
    sResource* manager = sResource::getInstance();
    if (mpHeightField != nullptr && manager != nullptr) manager->release(mpHeightField);
}

sCollision::cSbcHeightField::cHeightField* sCollision::cSbcHeightField::add(rCollisionHeightField* heightField) {
    cHeightField* entry = kxNew<cHeightField>();
    if (entry == nullptr) return nullptr;
    if (!mHeightFieldArray.push(entry)) {
        kxDelete(entry);
        return nullptr;
    }
    sResource* manager = sResource::getInstance();
    if (heightField != nullptr && manager != nullptr) manager->addRef(heightField);
    entry->mpHeightField = heightField;
    return entry;
}
