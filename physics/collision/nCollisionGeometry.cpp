#include "physics/collision/nCollisionGeometry.h"

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "physics/collision/nCollisionImage.h"

KX_DEFINE_CLASS(nCollision::cObjectBase, KxObject, 0);
KX_DEFINE_CLASS(nCollision::cGeometry, nCollision::cObjectBase, 0);
KX_DEFINE_CLASS(nCollision::cGeometryExpansion, nCollision::cGeometry, 0);

namespace nCollision {

namespace {

// The property system's bit that asks editors for a shape picker.
constexpr u32 kPropShapeChoice = 0x40000;

KxVector3 point(const KxFloat3& c, f32 dx, f32 dy, f32 dz) { return {c.x + dx, c.y + dy, c.z + dz, 0.0f}; }

template <class T>
T* makeShape(u32 type) {
    return static_cast<T*>(KxGeometry::createByType(type));
}

// A new shape of the kind, after the entry table: centre c, size r.
KxGeometry* createSized(u32 type, const KxFloat3& c, f32 r) {
    switch (type) {
        case KX_GEOM_LINESEGMENT:
            if (auto* s = makeShape<KxGeomLineSegment>(type)) {
                s->mLineSegment = {point(c, 0, r, 0), point(c, 0, -r, 0)};
                return s;
            }
            return nullptr;
        case KX_GEOM_SPHERE:
            if (auto* s = makeShape<KxGeomSphere>(type)) {
                s->mSphere = {c, r};
                return s;
            }
            return nullptr;
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE:  // a capsule record under its own kind
            if (auto* s = makeShape<KxGeomCapsule>(type)) {
                s->mCapsule = {point(c, 0, r, 0), point(c, 0, -r, 0), r};
                return s;
            }
            return nullptr;
        case KX_GEOM_AABB:
            if (auto* s = makeShape<KxGeomAABB>(type)) {
                s->mAABB = {point(c, -r, -r, -r), point(c, r, r, r)};
                return s;
            }
            return nullptr;
        case KX_GEOM_OBB:
            if (auto* s = makeShape<KxGeomOBB>(type)) {
                s->mOBB.coord = KxMatrix44::identity();
                s->mOBB.coord.m[3][0] = c.x;
                s->mOBB.coord.m[3][1] = c.y;
                s->mOBB.coord.m[3][2] = c.z;
                s->mOBB.coord.m[3][3] = 1.0f;
                s->mOBB.extent = {r, r, r, 0.0f};
                return s;
            }
            return nullptr;
        case KX_GEOM_CYLINDER:
            if (auto* s = makeShape<KxGeomCylinder>(type)) {
                s->mCylinder = {point(c, 0, r, 0), point(c, 0, -r, 0), r};
                return s;
            }
            return nullptr;
        case KX_GEOM_CONVEX_HULL:
            return KxGeometry::createByType(type);
        case KX_GEOM_TRIANGLE:
            if (auto* s = makeShape<KxGeomTriangle>(type)) {
                s->mTriangle = {point(c, r, 0, 0), point(c, 0, r, 0), point(c, 0, 0, r)};
                return s;
            }
            return nullptr;
        default:
            return nullptr;
    }
}

// (c - 1) + 1, each step rounded to single precision: coordinates near 0
// snap to the float grid around 1.
f32 roundThroughOne(f32 c) {
    volatile f32 shifted = c - 1.0f;
    return shifted + 1.0f;
}

void roundCorner(KxVector3& corner) {
    corner = {roundThroughOne(corner.x), roundThroughOne(corner.y), roundThroughOne(corner.z), 0.0f};
}

}  // namespace

// ---- cObjectBase ----

void cObjectBase::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "Active", KX_PROP_TYPE_BOOL, &mActive));
}

bool cObjectBase::load(KxBinaryReader& reader, KxStream&) {
    mActive = reader.readU8() != 0;
    return true;
}

bool cObjectBase::save(KxBinaryWriter& writer, KxStream&) {
    writer.writeU8(mActive ? 1 : 0);
    return true;
}

void cObjectBase::copy(KxObject* source) {
    if (source != nullptr && source->isKindOf(&cObjectBase::DTI)) mActive = static_cast<cObjectBase*>(source)->mActive;
}

// ---- cGeometry ----

cGeometry::~cGeometry() { deleteOwnedShape(); }

void cGeometry::deleteOwnedShape() {
    if (mLocalAllocate && mpGeometry != nullptr) kxDelete(mpGeometry);
    mpGeometry = nullptr;
}

void cGeometry::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    addEntryProperties(list, kPropShapeChoice);
}

void cGeometry::addEntryProperties(KxPropertyList& list, u32 shapeFlags) {
    list.add(KxProperty::accessor<&cGeometry::getType, &cGeometry::setTypeProperty>(
        this, "Type", KX_PROP_TYPE_U32, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "Active", KX_PROP_TYPE_BOOL, &mActive));
    list.add(KxProperty::field(this, "LocalAllocate", KX_PROP_TYPE_BOOL, &mLocalAllocate, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "GeometryAABB", KX_PROP_TYPE_AABB, &mGeometryAABB, KX_PROP_NOWRITE));
    list.add(KxProperty::accessor<&cGeometry::getGeometry, &cGeometry::setGeometryProperty>(
        this, "Geometry", KX_PROP_TYPE_CLASSREF, shapeFlags));
}

u32 cGeometry::getType() const { return mpGeometry != nullptr ? mpGeometry->mType : 0; }

void cGeometry::setGeometryProperty(KxObject* geometry) {
    if (geometry == nullptr || !mLocalAllocate || !geometry->isKindOf(&KxGeometry::DTI)) return;
    if (geometry != mpGeometry) deleteOwnedShape();
    mpGeometry = static_cast<KxGeometry*>(geometry);
}

void cGeometry::setGeometry(KxGeometry* geometry, bool copy) {
    if (geometry == nullptr) {
        releaseGeometry();
        return;
    }
    if (!copy) {
        // An entry asked to borrow the shape it holds keeps it as it is.
        if (geometry == mpGeometry) return;
        deleteOwnedShape();
        mpGeometry = geometry;
        mLocalAllocate = false;
        return;
    }
    if (mLocalAllocate && mpGeometry != nullptr && mpGeometry->mType == geometry->mType &&
        mpGeometry->getDTI() == geometry->getDTI()) {
        mpGeometry->set(*geometry);
        return;
    }
    KxObject* made = geometry->getDTI()->newInstance();
    releaseGeometry();
    mpGeometry = made != nullptr ? static_cast<KxGeometry*>(made) : nullptr;
    if (mpGeometry != nullptr) mpGeometry->set(*geometry);
    mLocalAllocate = true;
    onGeometryChanged();
}

void cGeometry::releaseGeometry() {
    deleteOwnedShape();
    mLocalAllocate = false;
}

void cGeometry::setType(u32 type) {
    if (mLocalAllocate && mpGeometry != nullptr && mpGeometry->mType == type) return;
    KxSphere bounds{{0.0f, 0.0f, 0.0f}, DEFAULT_SIZE};
    if (mpGeometry != nullptr) mpGeometry->getBoundingSphere(bounds);
    releaseGeometry();
    mpGeometry = createSized(type, bounds.pos, bounds.r);
    mLocalAllocate = true;
    onGeometryChanged();
}

void cGeometry::updateAABB() {
    if (mpGeometry == nullptr) return;
    mpGeometry->getAABB(mGeometryAABB);
    roundCorner(mGeometryAABB.minpos);
    roundCorner(mGeometryAABB.maxpos);
}

void cGeometry::update() {
    if (mActive) updateAABB();
}

void cGeometry::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&cGeometry::DTI)) return;
    cGeometry& from = *static_cast<cGeometry*>(source);
    mActive = from.mActive;
    setGeometry(from.mpGeometry, from.mLocalAllocate);
    mGeometryAABB = from.mGeometryAABB;
}

bool cGeometry::save(KxBinaryWriter& writer, KxStream& stream) {
    updateAABB();
    cObjectBase::save(writer, stream);
    writer.writeU32(storedClassId(mpGeometry));
    if (mpGeometry != nullptr) mpGeometry->write(writer);
    writeBox(writer, mGeometryAABB);
    return true;
}

bool cGeometry::loadShape(KxBinaryReader& reader) {
    const u32 id = reader.readU32();
    if (id == 0) return true;
    // Only a shape class may come out of an image, whatever the id names.
    KxDTI* record = findCreatableRecord(id, KxGeometry::DTI);
    if (record == nullptr) return false;
    KxObject* made = record->newInstance();
    if (made == nullptr) return false;
    mpGeometry = static_cast<KxGeometry*>(made);
    mLocalAllocate = true;
    mpGeometry->read(reader);
    return true;
}

bool cGeometry::load(KxBinaryReader& reader, KxStream& stream) {
    cObjectBase::load(reader, stream);
    releaseGeometry();
    if (!loadShape(reader)) return false;
    // Owning even without a shape, as the image's entries always are.
    mLocalAllocate = true;
    readBox(reader, mGeometryAABB);
    onGeometryChanged();
    return true;
}

// ---- cGeometryExpansion ----

cGeometryExpansion::~cGeometryExpansion() { deleteOwnedUserPtr(); }

void cGeometryExpansion::deleteOwnedUserPtr() {
    dropUserObject(mpUserPtr, ownsUserPtr());
    mLoadedUserPtr = false;
}

void cGeometryExpansion::setUserPtr(KxObject* object) {
    if (object == mpUserPtr) return;
    deleteOwnedUserPtr();
    mpUserPtr = object;
}

u32 cGeometryExpansion::getUserPtrAddress() const { return static_cast<u32>(reinterpret_cast<uintptr_t>(mpUserPtr)); }

void cGeometryExpansion::buildPropertyList(KxPropertyList& list) {
    cGeometry::buildPropertyList(list);
    list.add(KxProperty::field(this, "Attribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::field(this, "Attribute(Bit)", KX_PROP_TYPE_U32, &mAttribute, KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&cGeometryExpansion::getUserPtrAddress, &cGeometryExpansion::ignoreAddress>(
        this, "UserPtrAddr", KX_PROP_TYPE_U32, KX_PROP_TRANSIENT | KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mpUserPtr", KX_PROP_TYPE_CLASSREF, &mpUserPtr));
    list.add(KxProperty::field(this, "UserID", KX_PROP_TYPE_U32, &mUserID));
    list.add(KxProperty::field(this, "AutoDelete", KX_PROP_TYPE_BOOL, &mAutoDelete));
}

void cGeometryExpansion::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&cGeometryExpansion::DTI)) return;
    cGeometryExpansion& from = *static_cast<cGeometryExpansion*>(source);
    cGeometry::copy(source);
    mAttribute = from.mAttribute;
    mUserID = from.mUserID;
    setUserPtr(from.mpUserPtr);
    // Shared, never owned twice.
    mAutoDelete = false;
    mLoadedUserPtr = false;
}

bool cGeometryExpansion::save(KxBinaryWriter& writer, KxStream& stream) {
    cGeometry::save(writer, stream);
    writer.writeU32(mAttribute);
    writer.writeU32(mUserID);
    writer.writeU8(mAutoDelete ? 1 : 0);
    return saveUserObject(writer, stream, mpUserPtr);
}

bool cGeometryExpansion::load(KxBinaryReader& reader, KxStream& stream) {
    deleteOwnedUserPtr();
    if (!cGeometry::load(reader, stream)) return false;
    mAttribute = reader.readU32();
    mUserID = reader.readU32();
    mAutoDelete = reader.readU8() != 0;
    const bool read = loadUserObject(reader, stream, mpUserPtr);
    mLoadedUserPtr = mpUserPtr != nullptr;
    return read;
}

}  // namespace nCollision
