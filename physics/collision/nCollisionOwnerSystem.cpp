#include "physics/collision/nCollisionOwnerSystem.h"

#include "app/unit/cUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nCollisionUtil::cOwnerSystem, KxObject, 0);

namespace nCollisionUtil {

void cOwnerSystem::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "RegistOwner", KX_PROP_TYPE_BOOL, &mRegist, KX_PROP_READONLY));
}

void cOwnerSystem::registOwner(KxObject* owner) {
    if (owner == nullptr) return;
    mpOwner = owner;
    mRegist = true;
    mIsUnit = false;
}

void cOwnerSystem::registOwner(cUnit* owner) {
    if (owner == nullptr) return;
    registOwner(static_cast<KxObject*>(owner));
    mIsUnit = true;
}

bool cOwnerSystem::isOwnerAlive() const {
    if (!mRegist) return true;
    if (mpOwner == nullptr || !mpOwner->isAlive()) return false;
    if (mIsUnit) {
        const u32 flags = static_cast<const cUnit*>(mpOwner)->getFlags();
        const bool outsideLines = (flags >> 3 & cUnit::MOVE_LINE_NONE) != cUnit::MOVE_LINE_NONE;
        if (outsideLines && (flags & 0x7u) >= cUnit::BE_DELETE_REQUESTED) return false;
    }
    return true;
}

}  // namespace nCollisionUtil
