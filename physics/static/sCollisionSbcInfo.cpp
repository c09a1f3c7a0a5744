#include "physics/static/sCollisionSbcInfo.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/sCollisionSbc.h"
#include "physics/static/sCollisionSbcArrayBP.h"
#include "physics/static/uDynamicSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"

KX_DEFINE_CLASS(sCollision::SbcInfoBase, KxObject, 0);
KX_DEFINE_CLASS(sCollision::SbcInfo, sCollision::SbcInfoBase, 0);
KX_DEFINE_CLASS(sCollision::TriangleInfo, sCollision::SbcInfo, 0);
KX_DEFINE_CLASS(sCollision::SbcLockInfo, sCollision::SbcInfo, 0);

namespace {

// Skin-mesh triangles thinner than these are refused: 2^-23 on a squared
// edge, the cosine of the angle at corner 1, and the squared area vector.
constexpr f32 kSbcInfoSkinEdgeSq = 1.1920929e-7f;
constexpr f32 kSbcInfoSkinCollinear = 0.9999999f;
constexpr f32 kSbcInfoSkinAreaSq = 1e-4f;

const rCollisionHeightField* sbcInfoHeightFieldOf(const sCollision::SbcInfoBase& hit) {
    const sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || hit.mHeightFieldIndex < 0) return nullptr;
    if (u32(hit.mHeightFieldIndex) >= collision->getHeightFieldTable().getEntryNum()) return nullptr;
    const sCollision::cSbcHeightField::cHeightField* entry = collision->getSbcObject(u32(hit.mHeightFieldIndex));
    return entry != nullptr ? entry->getHeightField() : nullptr;
}

void sbcInfoCopyTriangle(const KxTriangle& triangle, KxVector3 out[3]) {
    out[0] = triangle.p0;
    out[1] = triangle.p1;
    out[2] = triangle.p2;
    for (u32 i = 0; i < 3; ++i) out[i].w = 0.0f;
}


// The registered body a handle names; null past the slots or for a released one.
const sCollision::Sbc* sbcInfoBodyOf(u32 handle) {
    const sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || handle == sCollision::SbcInfoBase::NO_HANDLE) return nullptr;
    if (handle >= collision->getSbcNum()) return nullptr;
    const sCollision::Sbc* body = collision->getSbcArray().getBody(s32(handle));
    return body != nullptr && body->hasResource() ? body : nullptr;
}

const sCollision::Sbc::Parts* sbcInfoOwnMatrixPart(const sCollision::Sbc& body, u32 partsIndex) {
    const sCollision::Sbc::Parts* part = body.getParts(partsIndex);
    return part != nullptr && part->mMoveMatrix.isSet() ? part : nullptr;
}

}  // namespace

void sCollision::SbcInfoBase::clearHit() { *this = SbcInfoBase(); }

void sCollision::SbcInfoBase::reset() {
    mSbcHandle = NO_HANDLE;
    mHeightFieldIndex = -1;
    mpGeometry = nullptr;
    mFlgSkinMesh = 0;
    mpWorldMatrix = nullptr;
}

void sCollision::SbcInfoBase::copyHandles(const SbcInfoBase& src) {
    mSbcHandle = src.mSbcHandle;
    mBodyHandle = src.mBodyHandle;
    mPartsIndex = src.mPartsIndex;
    mLeafTriangleIndex = src.mLeafTriangleIndex;
    mTriangleIndex = src.mTriangleIndex;
    mpGeometry = src.mpGeometry;
    mHeightFieldIndex = src.mHeightFieldIndex;
    mCellX = src.mCellX;
    mCellZ = src.mCellZ;
    mCellTriangle = src.mCellTriangle;
    mpWorldMatrix = src.mpWorldMatrix;
}

void sCollision::SbcInfoBase::copy(const SbcInfoBase& src) {
    copyHandles(src);
    mpSkinMesh = src.mpSkinMesh;
    mSkinMeshSlot = src.mSkinMeshSlot;
    mFlgSkinMesh = src.mFlgSkinMesh;
}

void sCollision::SbcInfoBase::expand(SbcInfo& out) const {
    out.mpGeometry = mpGeometry;
    const Sbc* body = sbcInfoBodyOf(mSbcHandle);
    if (body == nullptr) return;
    out.mSbcHandle = mSbcHandle;
    out.mBodyHandle = mBodyHandle;
    out.mPartsIndex = mPartsIndex;
    out.mLeafTriangleIndex = mLeafTriangleIndex;
    out.mTriangleIndex = mTriangleIndex;
    out.mHeightFieldIndex = mHeightFieldIndex;
    if (body->mpResource != nullptr) out.resolvePart(body->mpResource, true);
    const Sbc::Parts* part = sbcInfoOwnMatrixPart(*body, mPartsIndex);
    if (part != nullptr) {
        out.takeMoveMatrix(part->mMoveMatrix, 0, 2);
    } else if (body->mMoveMatrix.isSet()) {
        out.takeMoveMatrix(body->mMoveMatrix, 0, 2);
    } else {
        out.takeNoMatrix();
    }
    out.mCellX = mCellX;
    out.mCellZ = mCellZ;
    out.mCellTriangle = mCellTriangle;
}

void sCollision::SbcInfo::reset() {
    SbcInfoBase::reset();
    mpPartsData = nullptr;
    mpTriangle = nullptr;
    mpVertices = nullptr;
    mpAttribute = nullptr;
    takeNoMatrix();
}

void sCollision::SbcInfo::takeNoMatrix() {
    mFlgMatrix = 0;
    mFlgStop = 1;
    mpMatrix = mpInvMatrix = mpPrevMatrix = mpPrevInvMatrix = &identityMatrix();
}

void sCollision::SbcInfo::takeMoveMatrix(const nCollision::cScrCollisionMoveMatrix& matrix, u32 nowSlot,
                                         u32 prevSlot) {
    if (!matrix.isSet() || nowSlot > 2 || prevSlot > 2) {
        takeNoMatrix();
        return;
    }
    mFlgMatrix = 1;
    mFlgStop = matrix.isStill() ? 1 : 0;
    mpMatrix = &matrix.getMatrix(nowSlot);
    mpInvMatrix = &matrix.getInverse(nowSlot);
    mpPrevMatrix = &matrix.getMatrix(prevSlot);
    mpPrevInvMatrix = &matrix.getInverse(prevSlot);
}

// The resource's tables were bounds-checked at load; a part or triangle index
// past them leaves its pointers null rather than pointing outside.
void sCollision::SbcInfo::resolvePart(const rCollision* resource, bool withTriangle) {
    mpPartsData = resource->getPart(mPartsIndex);
    mpVertices = mpPartsData != nullptr ? resource->getVertex(mpPartsData->mFirstVertex) : nullptr;
    mpTriangle = nullptr;
    mpAttribute = nullptr;
    if (!withTriangle || mpPartsData == nullptr || mTriangleIndex == NO_HANDLE) return;
    // In 64 bits: a large index must not wrap onto another part's triangle.
    const u64 triangle = u64(mpPartsData->mFirstTriangle) + mTriangleIndex;
    if (triangle >= resource->getTriangleNum()) return;
    mpTriangle = resource->getTriangle(u32(triangle));
    if (mpTriangle != nullptr) mpAttribute = resource->getAttribute(mpTriangle->mAttribute);
}

void sCollision::SbcInfo::setSbcHit(u32 handle, u32 nowSlot, u32 prevSlot) {
    reset();
    mSbcHandle = mBodyHandle = handle;
    const Sbc* body = sbcInfoBodyOf(handle);
    if (body != nullptr) takeMoveMatrix(body->mMoveMatrix, nowSlot, prevSlot);
}

void sCollision::SbcInfo::setParts(u32 partsIndex) {
    mPartsIndex = partsIndex;
    const Sbc* body = sbcInfoBodyOf(mBodyHandle);
    const rCollision* resource = body != nullptr ? body->mpResource : nullptr;
    if (resource != nullptr) {
        resolvePart(resource, false);
    } else {
        mpPartsData = nullptr;
        mpVertices = nullptr;
        mpTriangle = nullptr;
        mpAttribute = nullptr;
    }
}

void sCollision::SbcInfo::setSbcPartsHit(u32 handle, u32 partsIndex, u32 nowSlot, u32 prevSlot) {
    // The body is looked up once for the part's pointers and its matrix.
    if (const Sbc* body = sbcInfoBodyOf(handle)) return setSbcPartsHit(*body, partsIndex, nowSlot, prevSlot);
    reset();
    mSbcHandle = mBodyHandle = handle;
    mPartsIndex = partsIndex;
}

void sCollision::SbcInfo::setSbcPartsHit(const Sbc& body, u32 partsIndex, u32 nowSlot, u32 prevSlot) {
    reset();
    mSbcHandle = mBodyHandle = body.mHandle;
    mPartsIndex = partsIndex;
    if (body.mpResource == nullptr) return;
    resolvePart(body.mpResource, false);
    if (const Sbc::Parts* part = body.getParts(partsIndex)) takeMoveMatrix(part->mMoveMatrix, nowSlot, prevSlot);
}

void sCollision::SbcInfo::setHeightFieldHit(s32 heightFieldIndex, s32 cellTriangle, u32 cellX, u32 cellZ) {
    reset();
    mHeightFieldIndex = heightFieldIndex;
    mCellTriangle = s8(cellTriangle);
    mCellX = u16(cellX);
    mCellZ = u16(cellZ);
    mFlgMatrix = 0;
    mFlgStop = 1;
}

void sCollision::SbcInfo::setSkinMeshHit(uDynamicSbc* skinMesh, u32 partsIndex, u16 slot, u32 triangleIndex) {
    reset();
    mpSkinMesh = skinMesh;
    mPartsIndex = partsIndex;
    mSkinMeshSlot = slot;
    mTriangleIndex = triangleIndex;
    mFlgSkinMesh = 1;
    mFlgMatrix = 1;
    mFlgStop = 0;
}

void sCollision::SbcInfo::setGeometryHit(uScrollCollisionGeometry* geometry, u32 nowSlot, u32 prevSlot) {
    reset();
    mpGeometry = geometry;
    if (geometry != nullptr) takeMoveMatrix(geometry->mScrMatrix, nowSlot, prevSlot);
}

bool sCollision::SbcInfo::getHeightFieldTriangle(KxVector3 out[3]) const {
    const rCollisionHeightField* field = sbcInfoHeightFieldOf(*this);
    if (field == nullptr || field->getPatchNum() == 0 || mCellTriangle < 0) return false;
    const u32 patch = field->getCellIndex(mCellX, mCellZ);
    return field->getTriangle(out, patch, u32(mCellTriangle)) != nullptr;
}

bool sCollision::SbcInfo::getPartsTriangle(KxVector3 out[3]) const {
    if (mpPartsData == nullptr || mpTriangle == nullptr || mpVertices == nullptr) return false;
    const sCollision* collision = sCollision::getInstance();
    const rCollision* resource = collision != nullptr ? collision->getSbcResource(s32(mBodyHandle)) : nullptr;
    if (resource == nullptr) return false;
    KxVector3 corner[3];
    for (u32 i = 0; i < 3; ++i) {
        const rCollision::cVertex* vertex = resource->getVertex(mpPartsData->mFirstVertex + mpTriangle->mVertex[i]);
        if (vertex == nullptr) return false;
        corner[i] = {vertex->x, vertex->y, vertex->z, 0.0f};
    }
    for (u32 i = 0; i < 3; ++i) out[i] = corner[i];
    return true;
}

bool sCollision::SbcInfo::getSbcTriangle(KxVector3 out[3]) const {
    if (mpPartsData != nullptr) {
        if (!getPartsTriangle(out)) return false;
        const Sbc* body = mFlgMatrix != 0 ? sbcInfoBodyOf(mSbcHandle) : nullptr;
        if (body == nullptr) return true;
        const Sbc::Parts* part = sbcInfoOwnMatrixPart(*body, mPartsIndex);
        const nCollision::cScrCollisionMoveMatrix& move = part != nullptr ? part->mMoveMatrix : body->mMoveMatrix;
        if (!move.isSet()) return true;
        for (u32 i = 0; i < 3; ++i) out[i] = kxTransformPoint(out[i], move.getMatrix(0));
        return true;
    }
    return false;
}

bool sCollision::SbcInfo::isSkinMeshHit() const {
    return mFlgSkinMesh != 0 && mpSkinMesh != nullptr && mpSkinMesh->isAlive();
}

bool sCollision::SbcInfo::isThinSkinTriangle(const KxVector3 v[3]) {
    const KxVector3 e0 = v[1] - v[0];
    const KxVector3 e1 = v[2] - v[1];
    const KxVector3 e2 = v[0] - v[2];
    const f32 l0 = e0.dot(e0);
    const f32 l1 = e1.dot(e1);
    if (l0 < kSbcInfoSkinEdgeSq || l1 < kSbcInfoSkinEdgeSq || e2.dot(e2) < kSbcInfoSkinEdgeSq) return true;
    if (std::fabs(e0.dot(e1)) >= kSbcInfoSkinCollinear * std::sqrt(l0 * l1)) return true;
    const KxVector3 area = e0.cross(v[2] - v[0]);
    return area.dot(area) < kSbcInfoSkinAreaSq;
}

bool sCollision::SbcInfo::getSkinMeshTriangle(KxVector3 out[3]) const {
    return mpSkinMesh != nullptr && mpSkinMesh->getHitVertices(mPartsIndex, mSkinMeshSlot, mTriangleIndex, out);
}

bool sCollision::SbcInfo::getTriangle(KxVector3 out[3]) const {
    if (isHeightFieldHit()) return getHeightFieldTriangle(out);
    if (mpPartsData != nullptr) return getPartsTriangle(out);
    if (isGeometryHit()) {
        const uScrollCollisionGeometry::Primitive* primitive = getGeometryElement();
        if (primitive == nullptr) return false;
        KxTriangle world;
        mpGeometry->getWorldTriangle(*primitive, world);
        sbcInfoCopyTriangle(world, out);
        return true;
    }
    return isSkinMeshHit() && getSkinMeshTriangle(out);
}

// A geometry hit names its element by the triangle number, which the
// buffered record keeps.
template <class Geometry>
const typename Geometry::Primitive* sCollision::SbcInfo::getGeometryElement() const {
    return mpGeometry != nullptr ? mpGeometry->getPrimitive(mTriangleIndex) : nullptr;
}
template const uScrollCollisionGeometry::Primitive* sCollision::SbcInfo::getGeometryElement() const;

u32 sCollision::SbcInfo::getGeometryAttribute() const {
    const uScrollCollisionGeometry::Primitive* primitive = getGeometryElement();
    return primitive != nullptr ? primitive->getAttribute() : ATTRIBUTE_BITS;
}

u32 sCollision::SbcInfo::getSkinMeshAttribute() const {
    u32 attribute = ATTRIBUTE_BITS;
    if (mpSkinMesh != nullptr) mpSkinMesh->getHitAttribute(mPartsIndex, mSkinMeshSlot, mTriangleIndex, attribute);
    return attribute;
}

// A height-field cell's attribute word is the first word of its record.
u32 sCollision::SbcInfo::getAttribute() const {
    if (isHeightFieldHit()) {
        const rCollisionHeightField* field = sbcInfoHeightFieldOf(*this);
        const u8* record = field != nullptr && mCellTriangle >= 0
                               ? field->getCellAttribute(mCellX, mCellZ, u32(mCellTriangle))
                               : nullptr;
        if (record != nullptr) {
            u32 word = 0;
            std::memcpy(&word, record, sizeof(word));
            return word;
        }
        return ATTRIBUTE_BITS;
    }
    if (mpAttribute != nullptr) return mpAttribute->mAttribute;
    if (isGeometryHit()) return getGeometryAttribute();
    if (isSkinMeshHit()) return getSkinMeshAttribute();
    return ATTRIBUTE_BITS;
}

void sCollision::SbcInfo::getSkinMeshNormal(KxVector3& out) const {
    KxVector3 v[3];
    out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!getSkinMeshTriangle(v)) return;
    out = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
}

void sCollision::SbcInfo::getNormal(KxVector3& out) const {
    out = {0.0f, 0.0f, 0.0f, 0.0f};
    if (isHeightFieldHit()) {
        const rCollisionHeightField* field = sbcInfoHeightFieldOf(*this);
        const f32* normal = field != nullptr && mCellTriangle >= 0
                                ? field->getCellEntry(mCellX, mCellZ, u32(mCellTriangle))
                                : nullptr;
        if (normal != nullptr) out = {normal[0], normal[1], normal[2], 0.0f};
        return;
    }
    if (mpTriangle != nullptr) {
        out = {mpTriangle->mNormal[0], mpTriangle->mNormal[1], mpTriangle->mNormal[2], 0.0f};
        return;
    }
    if (isSkinMeshHit()) getSkinMeshNormal(out);
}

void sCollision::SbcInfo::getWorldNormal(KxVector3& out) const {
    getNormal(out);
    if (isHeightFieldHit()) return;
    if (mpTriangle != nullptr && mFlgMatrix != 0) {
        out = kxTransformDirection(out, *mpMatrix);
    }
}

void sCollision::SbcInfo::setPartHit(s32 handle, u32 part, u32 triangle, const KxMatrix44* world,
                                     const KxMatrix44* inverse) {
    mBodyHandle = u32(handle);
    mPartsIndex = part;
    mTriangleIndex = triangle;
    mpWorldMatrix = world;
    mFlgMatrix = world != nullptr ? 1 : 0;
    mpMatrix = world != nullptr ? world : &identityMatrix();
    mpInvMatrix = inverse != nullptr ? inverse : &identityMatrix();
}
