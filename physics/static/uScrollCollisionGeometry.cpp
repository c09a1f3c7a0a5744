#include "physics/static/uScrollCollisionGeometry.h"

#include <cmath>
#include <new>

#include "app/unit/uCoord.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/nCollisionImage.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/nSbcPose.h"

KX_DEFINE_CLASS(uScrollCollisionGeometry, uScrollCollision, 0);
KX_DEFINE_CLASS(uScrollCollisionGeometry::cGeometryInfo, KxObject, 0);

namespace {

using cScrGeometryInfo = uScrollCollisionGeometry::cGeometryInfo;

constexpr f32 kScrGeometryDefaultRadius = 100.0f;

KxVector3 scrGeometryPoint(const KxFloat3& c, f32 dx, f32 dy, f32 dz) { return {c.x + dx, c.y + dy, c.z + dz, 0.0f}; }

template <class T>
T* scrGeometryMake() {
    return kxNew<T>();
}

// The new shape of the kind, from the bounding sphere (c, r); null for a
// kind the unit does not make.
KxGeometry* scrGeometryFromSphere(u32 kind, const KxSphere& bounds) {
    const KxFloat3& c = bounds.pos;
    const f32 r = bounds.r;
    switch (kind) {
        case KX_GEOM_SPHERE:
            if (auto* s = scrGeometryMake<KxGeomSphere>()) {
                s->mSphere = bounds;
                return s;
            }
            return nullptr;
        case KX_GEOM_CAPSULE:
            if (auto* s = scrGeometryMake<KxGeomCapsule>()) {
                s->mCapsule = {scrGeometryPoint(c, 0, -r / 2, 0), scrGeometryPoint(c, 0, r / 2, 0), r};
                return s;
            }
            return nullptr;
        case KX_GEOM_AABB:
            if (auto* s = scrGeometryMake<KxGeomAABB>()) {
                s->mAABB = {scrGeometryPoint(c, -r, -r, -r), scrGeometryPoint(c, r, r, r)};
                return s;
            }
            return nullptr;
        case KX_GEOM_OBB:
            if (auto* s = scrGeometryMake<KxGeomOBB>()) {
                s->mOBB.coord = KxMatrix44::identity();
                s->mOBB.coord.m[3][0] = c.x;
                s->mOBB.coord.m[3][1] = c.y;
                s->mOBB.coord.m[3][2] = c.z;
                s->mOBB.extent = {r, r, r, 0.0f};
                return s;
            }
            return nullptr;
        case KX_GEOM_TRIANGLE:
            if (auto* s = scrGeometryMake<KxGeomTriangle>()) {
                s->mTriangle = {scrGeometryPoint(c, r, 0, 0), scrGeometryPoint(c, 0, r, 0), scrGeometryPoint(c, 0, 0, r)};
                return s;
            }
            return nullptr;
        default: return nullptr;
    }
}

// The shape moved by the shift, through a copy (transform reads a source).
void scrGeometryTranslate(KxGeometry& shape, const KxVector3& shift) {
    KxGeometry* copy = KxGeometry::createByType(shape.mType);
    if (copy == nullptr) return;
    copy->set(shape);
    KxMatrix44 move = KxMatrix44::identity();
    move.m[3][0] = shift.x;
    move.m[3][1] = shift.y;
    move.m[3][2] = shift.z;
    shape.transform(*copy, move);
    kxDelete(copy);
}

template <class T>
T* scrGeometryBlock(T value) {
    KxAllocator* allocator = kxAllocatorOf(&uScrollCollisionGeometry::DTI);
    void* block = allocator != nullptr ? allocator->alloc(sizeof(T), 16) : nullptr;
    return block != nullptr ? ::new (block) T(value) : nullptr;
}

void scrGeometryFreeBlock(void* block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&uScrollCollisionGeometry::DTI)) allocator->free(block);
}

}  // namespace

// ---- Elements ----

cScrGeometryInfo::cGeometryInfo(uScrollCollisionGeometry* owner, u32 index) : mpOwner(owner), mElementIndex(index) {
    mpGeom = scrGeometryFromSphere(KX_GEOM_SPHERE, KxSphere{{0.0f, 0.0f, 0.0f}, kScrGeometryDefaultRadius});
    if (const sCollision* collision = sCollision::getInstance()) setAttribute(collision->mDefaultAttribute);
}

cScrGeometryInfo::~cGeometryInfo() { kxDelete(mpGeom); }

u32 cScrGeometryInfo::getType() const { return mpGeom != nullptr ? mpGeom->mType : u32(KX_GEOM_NONE); }

// A kind the unit cannot make keeps the shape, so every element always has
// one for the box and the queries.
void cScrGeometryInfo::setType(u32 kind) {
    if (mpGeom != nullptr && mpGeom->mType == kind) return;
    KxSphere bounds{{0.0f, 0.0f, 0.0f}, kScrGeometryDefaultRadius};
    if (mpGeom != nullptr) mpGeom->getBoundingSphere(bounds);
    KxGeometry* made = scrGeometryFromSphere(kind, bounds);
    if (made == nullptr) return;
    kxDelete(mpGeom);
    mpGeom = made;
}

void cScrGeometryInfo::setFromGeometry(const KxGeometry& source) {
    setType(source.mType);
    if (mpGeom != nullptr && mpGeom->mType == source.mType) mpGeom->set(source);
}

void cScrGeometryInfo::setAttributes(const u32* block) {
    if (block == nullptr) return;
    for (u32 i = 0; i <= USER_ATTR_NUM; ++i) mAttributeBlock[i] = block[i];
}

void cScrGeometryInfo::setGeometry(KxGeometry* geometry) {
    if (geometry == nullptr || geometry == mpGeom) return;
    kxDelete(mpGeom);
    mpGeom = geometry;
}

KxObject* cScrGeometryInfo::getGeometryValue() const { return mpGeom; }

void cScrGeometryInfo::setGeometryValue(KxObject* object) {
    if (object != nullptr && object->isKindOf(&KxGeometry::DTI)) setGeometry(static_cast<KxGeometry*>(object));
}

void cScrGeometryInfo::buildPropertyList(KxPropertyList& list) {
    using T = cScrGeometryInfo;
    list.add(KxProperty::field(this, "mpOwner", KX_PROP_TYPE_CLASSREF, &mpOwner));
    list.add(KxProperty::field(this, "mElementIndex", KX_PROP_TYPE_U32, &mElementIndex, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getTypeValue, &T::setTypeValue>(this, "Type", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::isActive, &T::setActive>(this, "Active", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getGeometryValue, &T::setGeometryValue>(this, "Geometry",
                                                                              KX_PROP_TYPE_CLASSREF, 0x40000));
    static const char* const wordNames[1 + USER_ATTR_NUM] = {"Attribute", "UserAttr0", "UserAttr1", "UserAttr2",
                                                             "UserAttr3"};
    for (u32 i = 0; i <= USER_ATTR_NUM; ++i)
        list.add(KxProperty::field(this, wordNames[i], KX_PROP_TYPE_U32, &mAttributeBlock[i]));
    static const char* const listNames[1 + USER_ATTR_NUM] = {"Attribute(List)", "UserAttr0(List)", "UserAttr1(List)",
                                                             "UserAttr2(List)", "UserAttr3(List)"};
    for (u32 i = 0; i <= USER_ATTR_NUM; ++i)
        list.add(KxProperty::field(this, listNames[i], KX_PROP_TYPE_U32, &mAttributeBlock[i], KX_PROP_TRANSIENT));
}

// ---- Life and registration ----

uScrollCollisionGeometry::uScrollCollisionGeometry() {
    mColliderGeometryArray.setAutoDelete(true);
    mColliderGeometryArray.push(makeElement(0));
    setDraw(false);
}

uScrollCollisionGeometry::~uScrollCollisionGeometry() {
    unregistCollision();
    scrGeometryFreeBlock(mpLastOwnerPos);
    scrGeometryFreeBlock(mpLastOwnerRot);
}

uScrollCollisionGeometry::cGeometryInfo* uScrollCollisionGeometry::makeElement(u32 index) {
    cGeometryInfo* element = kxNew<cGeometryInfo>();
    if (element == nullptr) return nullptr;
    element->mpOwner = this;
    element->mElementIndex = index;
    return element;
}

void uScrollCollisionGeometry::init() {
    registCollision();
    updateAABB();
}

bool uScrollCollisionGeometry::registCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || mpRegisterInfo != nullptr) return false;
    mpRegisterInfo = collision->registSbcObject(this);
    return mpRegisterInfo != nullptr;
}

// An applied registration files its removal; a queued one is only cut off
// from the unit, and the registry drops it when it comes to apply it.
void uScrollCollisionGeometry::unregistCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision != nullptr && mpRegisterInfo != nullptr) {
        auto* registration = static_cast<sCollision::SbcObject::cRegisterInfo*>(mpRegisterInfo);
        collision->unregistSbcObject(registration);
        registration->mpUnit = nullptr;
    }
    mpRegisterInfo = nullptr;
}

void uScrollCollisionGeometry::requestDelete() {
    const u32 state = getBeFlag();
    if ((state != BE_NEW && state != BE_ALIVE) || getFix()) return;
    unregistCollision();
    setBeFlag(BE_DELETE_REQUESTED);
}

// ---- The per-frame step ----

void uScrollCollisionGeometry::collisionStep() {
    const u32 state = getBeFlag();
    if (state != BE_NEW && state != BE_ALIVE) return;
    if (mFlgEnableOwner) {
        const cUnit* owner = mpOwner.get();
        const bool gone = owner == nullptr || (mFlgOwnerIsUnit && (owner->getBeFlag() == BE_DELETE_REQUESTED ||
                                                                   owner->getBeFlag() == BE_DELETING));
        if (gone) {
            requestDelete();
            return;
        }
    }
    syncOwner();
    if (!mFlgUpdateOnce && !mFlgAlwayUpdate) return;
    applyReservedMatrix();
    updateAABB();
    if (sCollision* collision = sCollision::getInstance()) collision->moveSbcObject(mpRegisterInfo);
    mFlgUpdateOnce = false;
}

void uScrollCollisionGeometry::applyReservedMatrix() {
    if (!mFlgReserveMatrixSet) return;
    mScrMatrix.update(&mReserveMatrix, mFlgReserveResetSet, mFlgStopSetControl);
    mFlgReserveMatrixSet = false;
    mFlgStopSet = mFlgReserveResetSet;
}

void uScrollCollisionGeometry::syncOwner() {
    if (!mFlgAutoSync || !mFlgOwnerIsCoord || mpLastOwnerPos == nullptr || mpLastOwnerRot == nullptr) return;
    const cUnit* owner = mpOwner.get();
    if (owner == nullptr) return;
    const auto& coord = *static_cast<const uCoord*>(owner);
    const KxVector3 p = coord.mPos;
    const KxQuaternion q = coord.mQuat;
    const KxVector3& lastPos = *mpLastOwnerPos;
    const KxQuaternion& lastRot = *mpLastOwnerRot;
    if (!nSbcPose::moved(lastPos, p) && !nSbcPose::turned(lastRot, q)) {
        if (nSbcPose::isOrigin(p, q)) {
            mScrMatrix.update(nullptr, false, true);
            mFlgUpdateOnce = true;
        } else if (!mScrMatrix.isStill()) {
            // From now on the body counts as still.
            mScrMatrix.markStill();
            mFlgUpdateOnce = true;
        }
        return;
    }
    mReserveMatrix = mFlgAutoSyncParentRotate ? nSbcPose::rotationOf(q) : KxMatrix44::identity();
    mReserveMatrix.m[3][0] = p.x;
    mReserveMatrix.m[3][1] = p.y;
    mReserveMatrix.m[3][2] = p.z;
    mReserveMatrix.m[3][3] = 1.0f;
    mFlgUpdateOnce = true;
    mFlgReserveResetSet = !mFlgAutoSyncEnableMove;
    *mpLastOwnerPos = {p.x, p.y, p.z, 0.0f};
    *mpLastOwnerRot = q;
    mScrMatrix.update(&mReserveMatrix, mFlgReserveResetSet, true);
}

void uScrollCollisionGeometry::updateAABB() {
    mAABB = nSbcBox::empty();
    for (u32 i = 0; i < getElementNum(); ++i) {
        cGeometryInfo* element = refElement(i);
        if (element == nullptr || !element->mActive) continue;
        if (const KxGeometry* shape = element->getGeometry()) shape->getAABB(element->mAABB);
        nCollision::widenBox(mAABB, element->mAABB);
    }
    if (mScrMatrix.isSet()) {
        mAABB = nSbcBox::transformed(mAABB, mScrMatrix.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT));
    }
}

// ---- Owner and matrices ----

void uScrollCollisionGeometry::setOwner(cUnit* owner) {
    if (owner == nullptr) {
        mpOwner.set(nullptr);
        mFlgEnableOwner = false;
        mFlgOwnerIsCoord = false;
        return;
    }
    mFlgEnableOwner = true;
    mpOwner.set(owner);
    mFlgOwnerIsCoord = owner->isKindOf(&uCoord::DTI);
    mFlgOwnerIsUnit = true;
}

void uScrollCollisionGeometry::setOwnerObject(KxObject* object) {
    setOwner(kxCast<cUnit>(object));
}

void uScrollCollisionGeometry::setMoveMatrix(const KxMatrix44& matrix, bool reset) {
    mFlgReserveMatrixSet = true;
    mFlgUpdateOnce = true;
    mReserveMatrix = matrix;
    mFlgReserveResetSet = reset;
}

void uScrollCollisionGeometry::setMoveMatrixProperty(const KxMatrix44& matrix) {
    if (nSbcPose::sameMatrix(matrix, KxMatrix44::identity())) {
        mReserveMatrix = matrix;
        return;
    }
    setMoveMatrix(matrix, mFlgStopSet);
}

KxMatrix44 uScrollCollisionGeometry::getMoveMatrix() const {
    return mScrMatrix.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT);
}

void uScrollCollisionGeometry::resetMatrix() { mScrMatrix.update(nullptr, true, true); }

void uScrollCollisionGeometry::setAutoSync(bool on) {
    mFlgAutoSync = on;
    if (!on) return;
    if (mpLastOwnerPos == nullptr) mpLastOwnerPos = scrGeometryBlock(KxVector3{0.0f, 0.0f, 0.0f, 0.0f});
    if (mpLastOwnerRot == nullptr) mpLastOwnerRot = scrGeometryBlock(KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f});
}

// ---- World shift ----

// Restoring shapes from a geometry resource comes with those resources;
// until then every shape moves by the shift.
void uScrollCollisionGeometry::addPosition(const KxVector3& shift, const KxVector3&) {
    if (mFlgEnableOwner) return;
    for (u32 i = 0; i < getElementNum(); ++i) {
        cGeometryInfo* element = refElement(i);
        if (element != nullptr && element->getGeometry() != nullptr) scrGeometryTranslate(*element->getGeometry(), shift);
    }
}

// ---- Elements ----

uScrollCollisionGeometry::cGeometryInfo* uScrollCollisionGeometry::getElement(u32 index) {
    mFlgUpdateOnce = true;
    return refElement(index);
}

uScrollCollisionGeometry::cGeometryInfo* uScrollCollisionGeometry::refElement(u32 index) const {
    return static_cast<cGeometryInfo*>(mColliderGeometryArray.get(index));
}

KxGeometry* uScrollCollisionGeometry::getElementGeometry(u32 index) {
    mFlgUpdateOnce = true;
    const cGeometryInfo* element = refElement(index);
    return element != nullptr ? element->getGeometry() : nullptr;
}

const KxGeometry* uScrollCollisionGeometry::refElementGeometry(u32 index) const {
    const cGeometryInfo* element = refElement(index);
    return element != nullptr ? element->getGeometry() : nullptr;
}

const KxAABB* uScrollCollisionGeometry::getElementAABB(u32 index) const {
    const cGeometryInfo* element = refElement(index);
    return element != nullptr ? &element->mAABB : nullptr;
}

const u32* uScrollCollisionGeometry::getElementAttribute(u32 index) const {
    const cGeometryInfo* element = refElement(index);
    return element != nullptr ? element->getAttributeBlock() : nullptr;
}

bool uScrollCollisionGeometry::isElementActive(u32 index) const {
    const cGeometryInfo* element = refElement(index);
    return element != nullptr && element->mActive;
}

bool uScrollCollisionGeometry::setElementNum(u32 count) {
    mFlgUpdateOnce = true;
    if (count <= getElementNum()) return mColliderGeometryArray.resize(count);
    while (getElementNum() < count) {
        cGeometryInfo* element = makeElement(getElementNum());
        if (element == nullptr || !mColliderGeometryArray.push(element)) {
            kxDelete(element);
            return false;
        }
    }
    return true;
}

// ---- Filter ----

u32 uScrollCollisionGeometry::getTreeGroup() const {
    const u32 index = mFilter.getScrGroupIndex();
    return index < nCollision::cScrCommonFilter::GROUP_COUNT ? index : 0;
}

bool uScrollCollisionGeometry::checkFilter(u32 typeMask, u32 groupMask) const {
    return (u32(mFilter.mScrType) & typeMask) != 0 && (mFilter.getScrGroup() & groupMask) != 0;
}

void uScrollCollisionGeometry::copyFilter(const nCollision::cScrCommonFilter& filter) {
    mFilter.mScrType = filter.mScrType;
    mFilter.setScrGroup(filter.getScrGroup());
}

void uScrollCollisionGeometry::setScrollGroup(u32 mask) { mFilter.setScrGroup(mask); }

void uScrollCollisionGeometry::setScrollGroupIndex(u8 index) { mFilter.setScrGroupIndex(index); }

// ---- The queries' triangles ----

void uScrollCollisionGeometry::addPrimitive(const KxTriangle& triangle, u32 attribute) {
    KxGeomTriangle shape;
    shape.mTriangle = triangle;
    const bool replaceFirst = !mHasPrimitives && getElementNum() == 1;
    if (!replaceFirst && !setElementNum(getElementNum() + 1)) return;
    mHasPrimitives = true;
    cGeometryInfo* element = refElement(getElementNum() - 1);
    element->setFromGeometry(shape);
    element->setAttribute(attribute);
    mFlgUpdateOnce = true;
    updateAABB();
}

const uScrollCollisionGeometry::Primitive* uScrollCollisionGeometry::getPrimitive(s32 index) const {
    if (index < 0) return nullptr;
    const cGeometryInfo* element = refElement(u32(index));
    return element != nullptr && element->mActive && element->getType() == KX_GEOM_TRIANGLE ? element : nullptr;
}

void uScrollCollisionGeometry::getWorldTriangle(const Primitive& primitive, KxTriangle& out) const {
    out = static_cast<const KxGeomTriangle*>(primitive.getGeometry())->mTriangle;
    if (!mScrMatrix.isSet()) return;
    const KxMatrix44& m = mScrMatrix.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT);
    out = {kxTransformPoint(out.p0, m), kxTransformPoint(out.p1, m), kxTransformPoint(out.p2, m)};
}

// ---- Properties ----

void uScrollCollisionGeometry::buildPropertyList(KxPropertyList& list) {
    using T = uScrollCollisionGeometry;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mFlgEnableOwner", KX_PROP_TYPE_BOOL, &mFlgEnableOwner));
    list.add(KxProperty::accessor<&T::getOwnerObject, &T::setOwnerObject>(this, "mpOwner", KX_PROP_TYPE_CLASSREF,
                                                                          KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpPlusData", KX_PROP_TYPE_CLASSREF, &mpPlusData));
    list.add(KxProperty::field(this, "mFlgAlwayUpdate", KX_PROP_TYPE_BOOL, &mFlgAlwayUpdate));
    list.add(KxProperty::field(this, "mFlgUpdateOnce", KX_PROP_TYPE_BOOL, &mFlgUpdateOnce));
    list.add(KxProperty::field(this, "mFlgStopSet", KX_PROP_TYPE_BOOL, &mFlgStopSet));
    list.add(KxProperty::field(this, "mFlgStopSetControl", KX_PROP_TYPE_BOOL, &mFlgStopSetControl));
    list.add(KxProperty::field(this, "mColliderGeometryArray", KX_PROP_TYPE_CLASS, &mColliderGeometryArray));
    list.add(KxProperty::field(this, "ScrollType", KX_PROP_TYPE_U32, &mFilter.mScrType));
    list.add(KxProperty::accessor<&T::getScrollGroup, &T::setScrollGroup>(this, "ScrollGroup", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getScrollGroupIndex, &T::setScrollGroupIndex>(this, "ScrollGroupIndex",
                                                                                    KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&T::getScrollTypeBits, &T::setScrollTypeBits>(this, "ScrollType(Bit)",
                                                                                KX_PROP_TYPE_U32, KX_PROP_TRANSIENT));
    list.add(KxProperty::event<&T::resetMatrix>(this, "MatrixReset"));
    list.add(KxProperty::accessor<&T::getAutoSync, &T::setAutoSync>(this, "mFlgAutoSync", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mFlgAutoSyncEnableMove", KX_PROP_TYPE_BOOL, &mFlgAutoSyncEnableMove));
    list.add(KxProperty::field(this, "mFlgAutoSyncParentRotate", KX_PROP_TYPE_BOOL, &mFlgAutoSyncParentRotate));
    list.add(KxProperty::field(this, "mFlgReserveMatrixSet", KX_PROP_TYPE_BOOL, &mFlgReserveMatrixSet));
    list.add(KxProperty::field(this, "mFlgReserveResetSet", KX_PROP_TYPE_BOOL, &mFlgReserveResetSet));
    list.add(KxProperty::field(this, "mReserveMatrix", KX_PROP_TYPE_MATRIX44, &mReserveMatrix));
    list.add(KxProperty::accessor<&T::getMoveMatrix, &T::setMoveMatrixProperty>(this, "MoveMatrix",
                                                                                KX_PROP_TYPE_MATRIX44));
    list.add(KxProperty::field(this, "mScrMatrix", KX_PROP_TYPE_CLASS, &mScrMatrix));
}
