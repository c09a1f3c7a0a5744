#include "physics/static/sCollisionTraverse.h"

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeBounds.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/sCollisionWalk.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

// The older callback sets ride on the query walk: the walk's receiver is the
// TraverseContext, and these callbacks hand each candidate on to the first
// set of the context's table that fills the role.
sCollision::TraverseContext& traverseContextOf(void* receiver) {
    return *static_cast<sCollision::TraverseContext*>(receiver);
}

// Hits in a moved body's or part's frame carry that frame as their world
// matrix, which the older callbacks and the cast results read.
void traverseTakeWorldMatrix(sCollision::SbcInfo& hit) {
    hit.mpWorldMatrix = hit.mFlgMatrix != 0 ? hit.mpMatrix : nullptr;
}

u32 traverseTriangle(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase*) {
    sCollision::TraverseContext& context = traverseContextOf(receiver);
    const auto triangle = context.find(&sCollision::TraverseContext::CallbackSet::mpTriangle);
    if (triangle == nullptr) return 0;
    traverseTakeWorldMatrix(hit);
    const u32 answer = triangle(context, hit);
    context.mAnswer |= answer;
    return answer;
}

// A moved body or part: the callback grows the frame's query box; without
// one the world query box is brought into the frame.
u32 traverseEnterLocal(void* receiver, KxGeometry* shape, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase*) {
    sCollision::TraverseContext& context = traverseContextOf(receiver);
    KxGeomAABB* offered = shape != nullptr && shape->mType == KX_GEOM_AABB ? static_cast<KxGeomAABB*>(shape) : nullptr;
    KxAABB box = nSbcBox::empty();
    if (auto enter = context.find(&sCollision::TraverseContext::CallbackSet::mpBodyMatrix)) {
        enter(context, *hit.mpInvMatrix, offered != nullptr ? &box : nullptr);
    } else {
        box = nSbcBox::transformed(context.mWorldBox, *hit.mpInvMatrix);
    }
    if (offered != nullptr) offered->mAABB = box;
    return 0;
}

u32 traverseEnterWorld(void* receiver, KxGeometry*, sCollision::SbcInfo&, sCollision::ScrCollisionInfoBase*) {
    sCollision::TraverseContext& context = traverseContextOf(receiver);
    if (auto enter = context.find(&sCollision::TraverseContext::CallbackSet::mpBody)) enter(context, nullptr);
    return 0;
}

// A geometry unit is tested in the world, element by element, by the set's
// geometry callback.
bool traverseNodeObject(void* receiver, const KxGeometry*, sCollision::ScrTraverseInfo& walk,
                        uScrollCollisionGeometry& unit, sCollision::ScrCollisionInfoBase*) {
    sCollision::TraverseContext& context = traverseContextOf(receiver);
    const auto geometry = context.find(&sCollision::TraverseContext::CallbackSet::mpGeometry);
    if (geometry == nullptr || !unit.isAlive()) return false;
    if (!unit.checkFilter(walk.mpParam->mTypeMask, walk.mpParam->mGroupMask)) return false;
    sCollision& collision = *context.mpCollision;
    sCollision::SbcInfo hit;
    hit.setGeometryHit(&unit, collision.mThreadToSlot[walk.mThreadSlot], collision.mThreadFromSlot[walk.mThreadSlot]);
    if (auto enter = context.find(&sCollision::TraverseContext::CallbackSet::mpBody)) enter(context, nullptr);
    const u32 answer = geometry(context, hit, unit);
    context.mAnswer |= answer;
    return answer != 0;
}

// No quad or cell-quad test: the walk offers each triangle on its own.
constexpr sCollision::CastCallbackSet kTraverseWalkCallbacks{
    nullptr, traverseTriangle, traverseEnterLocal, traverseEnterWorld, traverseNodeObject, nullptr};

}  // namespace

u32 sCollision::traverseStatic(const KxAABB& queryBox, TraverseContext& context) {
    context.mpCollision = this;
    if (context.mpRecord != nullptr) context.mpRecord->mpParam = context.mpParam;
    KxAABB box = queryBox;
    if (auto bounds = context.find(&TraverseContext::CallbackSet::mpQueryBounds)) bounds(context, box);
    context.mWorldBox = box;
    context.mAnswer = 0;
    ScrTraverseInfo walk;
    walk.mpReceiver = &context;
    walk.fillSet() = kTraverseWalkCallbacks;
    walk.mpResult = context.mpRecord;
    walk.mpParam = context.mpParam;
    traverseStaticAABB(box, walk);
    return context.mAnswer;
}

u32 sCollision::traverseCast(const KxAABB& box, TraverseContext& context) {
    context.mThreadSlot = jobThreadSlotOf();
    return traverseStatic(box, context);
}

u32 sCollision::traverseCast(const KxAABB& box, TraverseContext& context, u32 threadSlot) {
    context.mThreadSlot = threadSlot < THREAD_SLOTS ? threadSlot : THREAD_SLOTS - 1;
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
