#include "physics/static/uGeometry2Collider.h"

#include <atomic>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/pair/KxContact.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/static/cColliderParam.h"

KX_DEFINE_CLASS(uGeometry2Collider, uGeometry2Base, 0);
KX_DEFINE_CLASS(uGeometry2Collider::cContactInfo, KxObject, 0);
// Built on the unit base, recorded under KxObject as the class tree has it.
KX_DEFINE_CLASS(uGeometry2Collider::cNodeGeometryInfo, KxObject, 0);

namespace {

constexpr u32 kOwnGroupFirst = 0x80000000u;
// Values from the first up to 0xFFFFFFFE, which data never names.
constexpr u32 kOwnGroupCount = 0x7FFFFFFFu;
std::atomic<u32> gOwnGroupsTaken{0};

}  // namespace

u32 uGeometry2Collider::takeOwnGroup() {
    return kOwnGroupFirst + gOwnGroupsTaken.fetch_add(1, std::memory_order_relaxed) % kOwnGroupCount;
}

// ---- Hit tables ----

namespace {

KxArray* newOwningArray() {
    KxArray* array = kxNew<KxArray>();
    if (array != nullptr) array->setAutoDelete(true);
    return array;
}

// A step table: THREAD_SLOTS owning arrays of contacts.
KxArray* newHitTable(u32 slots) {
    KxArray* table = newOwningArray();
    for (u32 slot = 0; table != nullptr && slot < slots; ++slot) {
        KxArray* hits = newOwningArray();
        if (hits == nullptr || !table->push(hits)) {
            kxDelete(hits);
            kxDelete(table);
            table = nullptr;
        }
    }
    return table;
}

}  // namespace

uGeometry2Collider::uGeometry2Collider() : mOwnGroup(takeOwnGroup()) {
    mHitNodeArrayArray.setAutoDelete(true);
    mColliderNode.mGroup = mOwnGroup;
}

uGeometry2Collider::~uGeometry2Collider() { mColliderNode.clearGeometry(); }

KxArray* uGeometry2Collider::getHitTable(u32 step) const {
    return step < mHitNodeArrayArray.getLength() ? static_cast<KxArray*>(mHitNodeArrayArray.get(step)) : nullptr;
}

const KxArray* uGeometry2Collider::getHits(u32 step, u32 slot) const {
    const KxArray* table = getHitTable(step);
    return table != nullptr && slot < THREAD_SLOTS ? static_cast<const KxArray*>(table->get(slot)) : nullptr;
}

KxArray* uGeometry2Collider::ensureHitTable(u32 step) {
    while (mHitNodeArrayArray.getLength() <= step) {
        KxArray* table = newHitTable(THREAD_SLOTS);
        if (table == nullptr) return nullptr;
        if (!mHitNodeArrayArray.push(table)) {
            kxDelete(table);
            return nullptr;
        }
    }
    return getHitTable(step);
}

void uGeometry2Collider::clearHits() {
    for (u32 i = 0; i < mHitNodeArrayArray.getLength(); ++i) {
        const KxArray& table = *getHitTable(i);
        for (u32 slot = 0; slot < table.getLength(); ++slot) static_cast<KxArray*>(table.get(slot))->resize(0);
    }
}

void uGeometry2Collider::addContact(u32 step, cContactInfo* contact) {
    KxArray* table = getHitTable(step);
    const u32 slot = jobThreadSlotOf();
    if (table == nullptr || slot >= THREAD_SLOTS) {
        kxDelete(contact);
        return;
    }
    // Slot 40 is every unregistered thread's; the others have one writer.
    const bool shared = slot == SHARED_SLOT;
    if (shared) mSharedSlotLock.enter();
    if (!static_cast<KxArray*>(table->get(slot))->push(contact)) kxDelete(contact);
    if (shared) mSharedSlotLock.leave();
}

// ---- The node ----

void uGeometry2Collider::setAttachGeometry(uGeometry2* unit) {
    mpAttachGeometry.set(unit);
    rebuildColliderNode();
}

void uGeometry2Collider::setAttachValue(KxObject* unit) { setAttachGeometry(kxCast<uGeometry2>(unit)); }

bool uGeometry2Collider::isRegistActive() const {
    if (mpRegistNodeParam != nullptr) return mpRegistNodeParam->isUseActive() || mpRegistNodeParam->isUsePush();
    return mFlgForceRegistActive;
}

void uGeometry2Collider::rebuildColliderNode() {
    uGeometry2* geometry = getAttachGeometry();
    if (geometry == nullptr) {
        mColliderNode.clearGeometry();
        return;
    }
    if (KxObject* addon = geometry->getAddonObject()) {
        cColliderNodeParam* param = kxCast<cColliderNodeParam>(addon);
        const u32 group = param != nullptr ? param->mGroup : 0xFFFFFFFF;
        mColliderNode.setUserDataPtr(this);
        mColliderNode.mGroup = group != 0xFFFFFFFF ? group : mOwnGroup;
        mColliderNode.mAttribute = param != nullptr ? param->mAttribute : 0xFFFFFFFF;
        mpRegistNodeParam = param;
    } else {
        // A unit without an add-on holds no parameter: none of a unit
        // attached before may stay.
        mpRegistNodeParam = nullptr;
    }
    mColliderNode.setOwner(this, &uGeometry2Collider::stepHook);
    const u32 count = geometry->getGeometryCount();
    while (mColliderNode.getGeometryNum() > count) {
        mColliderNode.removeGeometry(mColliderNode.getGeometryNum() - 1, true);
    }
    for (u32 i = 0; i < count; ++i) setEntry(i, geometry->getWorldGeometry(i), geometry->getGeometryAddonObject(i));
}

void uGeometry2Collider::setEntry(u32 index, KxGeometry* world, KxObject* addon) {
    nCollision::cGeometryExpansion* entry = mColliderNode.getExpansion(index);
    KxObject* old = entry != nullptr ? entry->getUserPtr() : nullptr;
    cColliderGeometryParam* param = kxCast<cColliderGeometryParam>(addon);
    if (param == nullptr) {
        mColliderNode.setGeometryAt(world, index, 0xFFFFFFFF, index, nullptr, false, false);
        return;
    }
    cNodeGeometryInfo* info = kxCast<cNodeGeometryInfo>(old);
    if (info == nullptr) info = kxNew<cNodeGeometryInfo>();
    if (info != nullptr) info->mpRegistGeometryParam = param;
    const u32 placed = mColliderNode.setGeometryAt(world, index, param->mAttribute, index, info, false, true);
    if (info != nullptr) info->mpRegistGeometry = mColliderNode.getExpansion(placed);
}

bool uGeometry2Collider::nodeMatchesGeometry() const {
    const uGeometry2* geometry = getAttachGeometry();
    if (geometry->getGeometryCount() != mColliderNode.getGeometryNum()) return false;
    for (u32 i = 0; i < mColliderNode.getGeometryNum(); ++i) {
        if (mColliderNode.getGeometry(i) != geometry->getWorldGeometry(i)) return false;
    }
    return true;
}

// ---- Moves and contacts ----

bool uGeometry2Collider::ownerGone() const {
    if (getMoveLine() == MOVE_LINE_NONE || mpOwner == nullptr) return false;
    const u32 state = mpOwner->isKindOf(&cUnit::DTI) ? static_cast<cUnit*>(mpOwner)->getBeFlag() : BE_ALIVE;
    return state != BE_NEW && state != BE_ALIVE;
}

void uGeometry2Collider::move() {
    if (ownerGone()) {
        requestDelete();
        mpOwner = nullptr;
        return;
    }
    if (isRegistActive()) clearHits();
    uGeometry2* geometry = getAttachGeometry();
    if (geometry == nullptr || !mColliderNode.mActive || !geometry->isAlive() || !geometry->isActive()) return;
    // A reload of the geometry unit remakes its world shapes: the node
    // must never keep pointing at the old ones.
    if (!nodeMatchesGeometry()) rebuildColliderNode();
    sCollision* collision = sCollision::getInstance();
    if (collision != nullptr) registNode(collision->getCollider());
}

void uGeometry2Collider::registNode(sCollision::Collider& collider) {
    const bool useParam = mpRegistNodeParam != nullptr;
    const u32 type = useParam && !mFlgUseResourceType ? mpRegistNodeParam->mColliderType : mDefaultType;
    // The table exists before the step's contacts arrive on the workers.
    mRegistStep = collider.getPass();
    ensureHitTable(mRegistStep);
    if (isRegistActive()) {
        const u32 function = useParam && !mFlgUseResourceActiveUseFunctionID ? mpRegistNodeParam->mActiveUseFunctionID
                                                                             : mDefaultActiveUseFunctionID;
        collider.registActiveNode(&mColliderNode, type, this, &uGeometry2Collider::contactCallback, 0, s32(function));
    }
    const bool passive = useParam && (mpRegistNodeParam->isUsePassive() || mpRegistNodeParam->isUsePush());
    if (passive || mFlgForceRegistPassive) collider.registPassiveNode(&mColliderNode, type);
}

void uGeometry2Collider::contactCallback(void* user, u32 kind, nCollision::cCollisionNodeObject* node,
                                         nCollision::cCollisionNodeObject* other, KxContact* contact, s32, u32,
                                         u32 first, u32 second, bool) {
    auto& self = *static_cast<uGeometry2Collider*>(user);
    if (kind == KIND_END) {
        if (self.mpOwner != nullptr && self.mpOwnerCallback != nullptr) {
            self.mpOwnerCallback(self.mpOwner, &self.mColliderNode, kind, other, contact, first, second);
        }
        return;
    }
    if (kind != KIND_CONTACT) return;
    cContactInfo* info = kxNew<cContactInfo>();
    if (info == nullptr) return;
    info->mpHitActiveNode = node;
    info->mpHitPassiveNode = other;
    info->mHitActiveNodeGeometryIndex = first;
    info->mHitPassiveNodeGeometryIndex = second;
    if (contact != nullptr) {
        info->mPos = contact->point;
        info->mNormal = contact->normal;
        info->mDistance = contact->separation;
        info->mToi = contact->travel;
        info->mFind = contact->hit;
    }
    self.addContact(self.mRegistStep, info);
}

void uGeometry2Collider::stepHook(KxObject* owner, u32, sCollision::Node* node, nCollision::cCollisionNodeObject*,
                                  u32, u32, KxContact*) {
    auto& self = *static_cast<uGeometry2Collider*>(owner);
    if (self.mpOwner != nullptr && self.mpOwnerCallback != nullptr) {
        self.mpOwnerCallback(self.mpOwner, node, 0xFFFFFFFF, nullptr, nullptr, 0xFFFFFFFF, 0xFFFFFFFF);
    }
}

// ---- Property lists ----

void uGeometry2Collider::buildPropertyList(KxPropertyList& list) {
    using T = uGeometry2Collider;
    KxPropertyList unit;
    cUnit::buildPropertyList(unit);
    for (const char* name : {"Move", "Draw"}) {
        if (const KxProperty* entry = unit.findByName(name)) list.add(*entry);
    }
    list.add(KxProperty::field(this, "mpOwner", KX_PROP_TYPE_CLASSREF, &mpOwner, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getAttachValue, &T::setAttachValue>(this, "mpAttachGeometry",
                                                                            KX_PROP_TYPE_CLASSREF,
                                                                            KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mFlgForceRegistActive", KX_PROP_TYPE_BOOL, &mFlgForceRegistActive));
    list.add(KxProperty::field(this, "mFlgForceRegistPassive", KX_PROP_TYPE_BOOL, &mFlgForceRegistPassive));
    list.add(KxProperty::field(this, "mFlgUseResourceType", KX_PROP_TYPE_BOOL, &mFlgUseResourceType));
    list.add(KxProperty::field(this, "mDefaultType", KX_PROP_TYPE_U32, &mDefaultType));
    list.add(KxProperty::field(this, "mFlgUseResourceAttribute", KX_PROP_TYPE_BOOL, &mFlgUseResourceAttribute));
    list.add(KxProperty::field(this, "mDefaultAttribute", KX_PROP_TYPE_U32, &mDefaultAttribute));
    list.add(KxProperty::field(this, "mFlgUseResourceActiveUseFunctionID", KX_PROP_TYPE_BOOL,
                               &mFlgUseResourceActiveUseFunctionID));
    list.add(KxProperty::field(this, "mDefaultActiveUseFunctionID", KX_PROP_TYPE_U32, &mDefaultActiveUseFunctionID));
    list.add(KxProperty::field(this, "mColliderNode", KX_PROP_TYPE_CLASS, &mColliderNode, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpRegistNodeParam", KX_PROP_TYPE_CLASSREF, &mpRegistNodeParam,
                               KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mHitNodeArrayArray", KX_PROP_TYPE_CLASS, &mHitNodeArrayArray));
    cUnit::buildPropertyList(list);
}

void uGeometry2Collider::cContactInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpHitActiveNode", KX_PROP_TYPE_CLASSREF, &mpHitActiveNode, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpHitPassiveNode", KX_PROP_TYPE_CLASSREF, &mpHitPassiveNode, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mHitActiveNodeGeometryIndex", KX_PROP_TYPE_U32, &mHitActiveNodeGeometryIndex,
                               KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mHitPassiveNodeGeometryIndex", KX_PROP_TYPE_U32, &mHitPassiveNodeGeometryIndex,
                               KX_PROP_REFERENCE));
    constexpr u32 kShown = KX_PROP_TRANSIENT;
    list.add(KxProperty::field(this, "pos(X)       ", KX_PROP_TYPE_F32, &mPos.x, kShown));
    list.add(KxProperty::field(this, "pos(Y)       ", KX_PROP_TYPE_F32, &mPos.y, kShown));
    list.add(KxProperty::field(this, "pos(Z)       ", KX_PROP_TYPE_F32, &mPos.z, kShown));
    list.add(KxProperty::field(this, "normal(X)    ", KX_PROP_TYPE_F32, &mNormal.x, kShown));
    list.add(KxProperty::field(this, "normal(Y)    ", KX_PROP_TYPE_F32, &mNormal.y, kShown));
    list.add(KxProperty::field(this, "normal(Z)    ", KX_PROP_TYPE_F32, &mNormal.z, kShown));
    list.add(KxProperty::field(this, "distance     ", KX_PROP_TYPE_F32, &mDistance, kShown));
    list.add(KxProperty::field(this, "toi          ", KX_PROP_TYPE_F32, &mToi, kShown));
    list.add(KxProperty::field(this, "bFind        ", KX_PROP_TYPE_BOOL, &mFind, kShown));
}

void uGeometry2Collider::cNodeGeometryInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpRegistGeometry", KX_PROP_TYPE_CLASSREF, &mpRegistGeometry, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpRegistGeometryParam", KX_PROP_TYPE_CLASSREF, &mpRegistGeometryParam,
                               KX_PROP_REFERENCE));
}
