#include "physics/static/sCollisionSbcInfo.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/uDynamicSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"

KX_DEFINE_CLASS(sCollision::SbcInfoBase, KxObject, 0);
KX_DEFINE_CLASS(sCollision::SbcInfo, sCollision::SbcInfoBase, 0);
KX_DEFINE_CLASS(sCollision::TriangleInfo, sCollision::SbcInfo, 0);

namespace {

const rCollisionHeightField* sbcInfoHeightFieldOf(const sCollision::SbcInfoBase& hit) {
    const sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || hit.mHeightFieldNo < 0) return nullptr;
    if (u32(hit.mHeightFieldNo) >= collision->getHeightFieldTable().getEntryNum()) return nullptr;
    const sCollision::cSbcHeightField::cHeightField* entry = collision->getSbcObject(u32(hit.mHeightFieldNo));
    return entry != nullptr ? entry->getHeightField() : nullptr;
}

void sbcInfoCopyTriangle(const KxTriangle& triangle, KxVector3 out[3]) {
    out[0] = triangle.p0;
    out[1] = triangle.p1;
    out[2] = triangle.p2;
    for (u32 i = 0; i < 3; ++i) out[i].w = 0.0f;
}

}  // namespace

void sCollision::SbcInfoBase::clearHit() { *this = SbcInfoBase(); }

bool sCollision::SbcInfo::getHeightFieldTriangle(KxVector3 out[3]) const {
    const rCollisionHeightField* field = sbcInfoHeightFieldOf(*this);
    if (field == nullptr || field->getPatchNum() == 0) return false;
    const u32 patch = field->getCellIndex(mCellColumn, mCellRow);
    return field->getTriangle(out, patch, mCellEntry) != nullptr;
}

bool sCollision::SbcInfo::getSbcTriangle(KxVector3 out[3]) const {
    if (mpSbcTriangle == nullptr) return false;
    sbcInfoCopyTriangle(mpSbcTriangle->mTriangle, out);
    if (hasWorldMatrix()) {
        for (u32 i = 0; i < 3; ++i) out[i] = kxTransformPoint(out[i], *mpWorldMatrix);
    }
    return true;
}

bool sCollision::SbcInfo::isSkinMeshHit() const { return mpSkinMesh != nullptr && mpSkinMesh->isAlive(); }

// The least skin mesh keeps no triangles, so none can be read.
bool sCollision::SbcInfo::getSkinMeshTriangle(KxVector3*) const { return false; }

bool sCollision::SbcInfo::getTriangle(KxVector3 out[3]) const {
    if (isHeightFieldHit()) return getHeightFieldTriangle(out);
    if (isSbcTriangleHit()) return getSbcTriangle(out);
    if (isGeometryHit()) {
        const uScrollCollisionGeometry::Primitive* primitive = mpGeometry->getPrimitive(mTriangleNo);
        if (primitive == nullptr) return false;
        KxTriangle world;
        mpGeometry->getWorldTriangle(*primitive, world);
        sbcInfoCopyTriangle(world, out);
        return true;
    }
    return isSkinMeshHit() && getSkinMeshTriangle(out);
}

bool sCollision::SbcInfo::getLocalTriangle(KxVector3 out[3]) const {
    if (isSbcTriangleHit()) {
        sbcInfoCopyTriangle(mpSbcTriangle->mTriangle, out);
        return true;
    }
    return getTriangle(out);
}

u32 sCollision::SbcInfo::getGeometryAttribute() const {
    const uScrollCollisionGeometry::Primitive* primitive =
        mpGeometry != nullptr ? mpGeometry->getPrimitive(mTriangleNo) : nullptr;
    return primitive != nullptr ? primitive->mAttribute : ATTRIBUTE_BITS;
}

u32 sCollision::SbcInfo::getSkinMeshAttribute() const { return ATTRIBUTE_BITS; }

// A height-field cell's attribute word is the first word of its record.
u32 sCollision::SbcInfo::getAttribute() const {
    if (isHeightFieldHit()) {
        const rCollisionHeightField* field = sbcInfoHeightFieldOf(*this);
        const u8* record = field != nullptr ? field->getCellAttribute(mCellColumn, mCellRow, mCellEntry) : nullptr;
        if (record != nullptr) {
            u32 word = 0;
            std::memcpy(&word, record, sizeof(word));
            return word;
        }
        return ATTRIBUTE_BITS;
    }
    if (isSbcTriangleHit()) return mpSbcTriangle->mAttribute;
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
        const f32* normal = field != nullptr ? field->getCellEntry(mCellColumn, mCellRow, mCellEntry) : nullptr;
        if (normal != nullptr) out = {normal[0], normal[1], normal[2], 0.0f};
        return;
    }
    if (mpNormal != nullptr) {
        out = {mpNormal->x, mpNormal->y, mpNormal->z, 0.0f};
        return;
    }
    if (isSkinMeshHit()) getSkinMeshNormal(out);
}

void sCollision::SbcInfo::getWorldNormal(KxVector3& out) const {
    getNormal(out);
    if (!isHeightFieldHit() && mpNormal != nullptr && hasWorldMatrix()) out = kxTransformDirection(out, *mpWorldMatrix);
}

void sCollision::SbcInfo::setPartHit(s32 handle, u32 part, u32 triangle, const KxMatrix44* world,
                                     const KxMatrix44* inverse) {
    mBodyHandle = handle;
    mPartNo = s16(part);
    mTriangleNo = s32(triangle);
    mpWorldMatrix = world;
    mpInverseMatrix = inverse;
    mWorldMatrixFlag = world != nullptr ? 1 : 0;
}
