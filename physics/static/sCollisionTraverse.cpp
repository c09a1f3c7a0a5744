#include "physics/static/sCollisionTraverse.h"

#include <cfloat>
#include <cmath>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

// Boxes are compared with this slack, so a shape touching a triangle within
// a hit test's tolerance is never culled before its test.
constexpr f32 kTraverseCullSlack = 0.01f;

bool traverseBoxesMeet(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x <= b.maxpos.x + kTraverseCullSlack && b.minpos.x <= a.maxpos.x + kTraverseCullSlack &&
           a.minpos.y <= b.maxpos.y + kTraverseCullSlack && b.minpos.y <= a.maxpos.y + kTraverseCullSlack &&
           a.minpos.z <= b.maxpos.z + kTraverseCullSlack && b.minpos.z <= a.maxpos.z + kTraverseCullSlack;
}

KxAABB traverseTriangleBox(const KxTriangle& t) {
    KxAABB box = nSbcBox::empty();
    for (const KxVector3& p : {t.p0, t.p1, t.p2}) nSbcBox::grow(box, p);
    return box;
}

struct TraverseHeightFieldWalk {
    sCollision::TraverseContext* mpContext;
    sCollision::TraverseContext::TriangleCallback mpTriangle;
    const rCollisionHeightField* mpField;
    s32 mEntry;
};

s32 traverseHeightFieldPatch(void* context, u32 column, u32 row, u32 patch, u32, const cGridCollision::QueryStamp*) {
    auto& walk = *static_cast<TraverseHeightFieldWalk*>(context);
    const rCollisionHeightField::Patch* data = walk.mpField->getPatch(patch);
    if (data == nullptr) return 0;
    u32 answer = 0;
    for (u32 triangle = 0; triangle < 2; ++triangle) {
        if (data->mEnableTriangle[triangle] == 0) continue;
        sCollision::SbcInfo hit;
        hit.mHeightFieldIndex = walk.mEntry;
        hit.mCellX = u16(column);
        hit.mCellZ = u16(row);
        hit.mCellTriangle = s8(triangle);
        hit.mTriangleIndex = s32(patch);
        answer |= walk.mpTriangle(*walk.mpContext, hit);
    }
    return s32(answer);
}

}  // namespace

const sCollision::cSbcTriangleBody* sCollision::getTriangleBody(u32 index) const {
    return index < mTriangleBodies.size() ? mTriangleBodies[index] : nullptr;
}

u32 sCollision::traverseStatic(const KxAABB& queryBox, TraverseContext& context) {
    context.mpCollision = this;
    if (context.mpRecord != nullptr) context.mpRecord->mpParam = context.mpParam;
    KxAABB box = queryBox;
    if (auto bounds = context.find(&TraverseContext::CallbackSet::mpQueryBounds)) bounds(context, box);
    const auto triangleCallback = context.find(&TraverseContext::CallbackSet::mpTriangle);
    const auto bodyCallback = context.find(&TraverseContext::CallbackSet::mpBody);
    const auto bodyMatrixCallback = context.find(&TraverseContext::CallbackSet::mpBodyMatrix);
    const auto geometryCallback = context.find(&TraverseContext::CallbackSet::mpGeometry);
    u32 answer = 0;

    for (u32 b = 0; b < mTriangleBodies.size() && triangleCallback != nullptr; ++b) {
        const cSbcTriangleBody& body = *mTriangleBodies[b];
        KxAABB local = box;
        if (body.mHasMatrix) {
            if (!traverseBoxesMeet(nSbcBox::transformed(body.mBox, body.mWorld), box)) continue;
            if (bodyMatrixCallback != nullptr) {
                local = nSbcBox::empty();
                bodyMatrixCallback(context, body.mInverse, &local);
            } else {
                local = nSbcBox::transformed(box, body.mInverse);
            }
        } else {
            if (!traverseBoxesMeet(body.mBox, box)) continue;
            if (bodyCallback != nullptr) bodyCallback(context, &local);
        }
        for (u32 i = 0; i < body.mTriangles.size(); ++i) {
            const SbcTriangle& triangle = body.mTriangles[i];
            if (!traverseBoxesMeet(traverseTriangleBox(triangle.mTriangle), local)) continue;
            SbcInfo hit;
            hit.mpSbcTriangle = &triangle;
            hit.mBodyHandle = b;
            hit.mPartsIndex = 0;
            hit.mTriangleIndex = s32(i);
            if (body.mHasMatrix) {
                hit.mpWorldMatrix = &body.mWorld;
                hit.mpMatrix = &body.mWorld;
                hit.mpInvMatrix = &body.mInverse;
                hit.mFlgMatrix = 1;
            }
            answer |= triangleCallback(context, hit);
        }
    }

    cSbcHeightField& fields = getHeightFieldTable();
    for (u32 e = 0; e < fields.getEntryNum() && triangleCallback != nullptr; ++e) {
        cSbcHeightField::cHeightField* entry = fields.getEntry(e);
        if (entry == nullptr || entry->mEnable == 0 || entry->getHeightField() == nullptr) continue;
        KxAABB world = box;
        if (bodyCallback != nullptr) bodyCallback(context, &world);
        KxGeomAABB query;
        query.mAABB = world;
        TraverseHeightFieldWalk walk{&context, triangleCallback, entry->getHeightField(), s32(e)};
        answer |= entry->getHeightField()->traverse(&query, &walk, traverseHeightFieldPatch, 0, s32(context.mThreadSlot));
    }

    SbcObject& objects = getSbcObjectTable();
    const KxArray& active = objects.getActiveArray();
    for (u32 i = 0; i < active.getLength() && objects.mEnable != 0 && geometryCallback != nullptr; ++i) {
        const auto* registration = static_cast<const SbcObject::cRegisterInfo*>(active.get(i));
        if (registration == nullptr || registration->mActive == 0 || registration->mpUnit == nullptr) continue;
        const uScrollCollisionGeometry& unit = *registration->mpUnit;
        if (!unit.isAlive() || !traverseBoxesMeet(unit.mAABB, box)) continue;
        KxAABB world = box;
        if (bodyCallback != nullptr) bodyCallback(context, &world);
        SbcInfo hit;
        hit.mpGeometry = registration->mpUnit;
        answer |= geometryCallback(context, hit, unit);
    }
    return answer;
}

u32 sCollision::traverseCast(const KxAABB& box, TraverseContext& context) {
    context.mThreadSlot = jobThreadSlotOf();
    context.mUsePartSlots = false;
    return traverseStatic(box, context);
}

u32 sCollision::traverseCast(const KxAABB& box, TraverseContext& context, u32 threadSlot) {
    context.mThreadSlot = threadSlot < THREAD_SLOTS ? threadSlot : THREAD_SLOTS - 1;
    context.mUsePartSlots = true;
    return traverseStatic(box, context);
}

u32 sCollision::traverseGeometry(const uScrollCollisionGeometry& unit, TraverseContext& context, SbcInfo& hit,
                                 PrimitiveCallback callback) {
    if (callback == nullptr) return 0;
    u32 answer = 0;
    KxGeomTriangle primitive;
    for (u32 i = 0; i < unit.getPrimitiveNum(); ++i) {
        const uScrollCollisionGeometry::Primitive* element = unit.getPrimitive(s32(i));
        if (element == nullptr) continue;
        unit.getWorldTriangle(*element, primitive.mTriangle);
        hit.mTriangleIndex = s32(i);
        answer |= callback(context, hit, primitive);
    }
    return answer;
}

const KxAABB& sCollision::prepareQueryBounds(const ScrCollisionInfoBase& record, u32 scratch) {
    const u32 slot = jobThreadSlotOf();
    KxAABB& out = mScratchAABB[scratchBase(slot) + (scratch < SCRATCH_PER_SLOT ? scratch : 0)]
                      .mAABB;
    const auto* query =
        record.isKindOf(&ScrCollisionInfo::DTI) ? static_cast<const ScrCollisionInfo*>(&record) : nullptr;
    KxAABB shape{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    if (query != nullptr && query->mpGeometry != nullptr) query->mpGeometry->getAABB(shape);
    const KxVector3 start = record.mStartPos;
    const KxVector3 end = record.mStartPos + record.mMoveVec;
    const KxVector3 corners[4] = {start + shape.minpos, start + shape.maxpos, end + shape.minpos, end + shape.maxpos};
    kxBoundsOfPoints(corners, 4, out);
    return out;
}
