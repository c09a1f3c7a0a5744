#include "physics/static/sCollisionWalkStages.h"

#include "physics/collision/cBVHCollision.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcArrayBP.h"
#include "physics/static/uDynamicSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {


constexpr u32 kWalkStageGeometryAnswer = 0x20;

bool walkStageStopAtHit(const nSbcWalk::WalkCall& call) { return call.mpContext->mFlgStopAtHit != 0; }

u32 walkStageNow(const nSbcWalk::WalkCall& call) { return call.mpCollision->mThreadToSlot[call.mpContext->mThreadSlot]; }
u32 walkStagePrev(const nSbcWalk::WalkCall& call) { return call.mpCollision->mThreadFromSlot[call.mpContext->mThreadSlot]; }

// The stamp word of the querying slot and nesting level; null outside them.
u32* walkStageStampWord(const cGridCollision::cElement& element, const cGridCollision::QueryStamp& stamp) {
    if (stamp.mSlot >= cGridCollision::THREAD_SLOTS || stamp.mDepth >= cGridCollision::DEPTHS) return nullptr;
    // Stamps are per-slot query state, not resource data.
    return const_cast<u32*>(&element.mStamp[stamp.mSlot * cGridCollision::DEPTHS + stamp.mDepth]);
}

// False when this query met the element already; otherwise marks it.
bool walkStageFirstVisit(const cGridCollision::cElement& element, const cGridCollision::QueryStamp& stamp) {
    u32* word = walkStageStampWord(element, stamp);
    if (word == nullptr || *word == stamp.mStamp) return false;
    *word = stamp.mStamp;
    return true;
}

KxAABB walkStageElementBox(const cGridCollision::cElement& element) {
    return {{element.mMin[0], element.mMin[1], element.mMin[2], 0.0f},
            {element.mMax[0], element.mMax[1], element.mMax[2], 0.0f}};
}

u32 walkStageTriangle(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit) {
    const sCollision::ScrTraverseInfo& context = *call.mpContext;
    const auto test = context.useSet().mpTestTriangle;
    return test != nullptr ? test(context.mpReceiver, hit, context.mpResult) : 0;
}

u32 walkStageQuad(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit) {
    const sCollision::ScrTraverseInfo& context = *call.mpContext;
    return context.useSet().mpTestQuad(context.mpReceiver, hit, context.mpResult);
}

void walkStageEnterWorld(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit) {
    const sCollision::ScrTraverseInfo& context = *call.mpContext;
    const auto enter = context.useSet().mpEnterWorldFrame;
    // World-space visits search with the query shape itself: none is offered.
    if (context.mpReceiver != nullptr && enter != nullptr) enter(context.mpReceiver, nullptr, hit, context.mpResult);
}

void walkStageEnterByMatrix(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit) {
    const sCollision::ScrTraverseInfo& context = *call.mpContext;
    const auto enter = context.useSet().mpEnterLocalFrame;
    if (hit.mFlgMatrix == 0 || enter == nullptr) return walkStageEnterWorld(call, hit);
    if (context.mpReceiver != nullptr) enter(context.mpReceiver, nullptr, hit, context.mpResult);
}

// Dispatch of one leaf: testTriangle for one triangle; testQuad for two
// unless the filter refuses one of them.
u32 walkStageDispatch(nSbcWalk::WalkCall& call, const rCollision& resource, const rCollision::cPart& part,
                      const rCollision::cLeaf& leaf, sCollision::SbcInfo& hit) {
    const sCollision::ScrTraverseInfo& context = *call.mpContext;
    const sCollision::Param& param = *context.mpParam;
    const sCollision::Sbc& body = *context.mpBody;
    if (leaf.mTriangle[1] == rCollision::NO_TRIANGLE) {
        if (!nSbcWalk::leafTriangleEnabled(body, part, leaf, 0) || !nSbcWalk::leafTriangle(resource, part, leaf, 0, hit) ||
            !nSbcWalk::filterAccepts(param, hit)) {
            return 0;
        }
        return walkStageTriangle(call, hit);
    }
    const bool quad = context.useSet().mpTestQuad != nullptr;
    const bool filtered =
        (param.mpFilterObject != nullptr && param.mpFilterFunc != nullptr) || body.hasDisabledTriangles();
    if (!filtered && quad) return nSbcWalk::leafTriangle(resource, part, leaf, 0, hit) ? walkStageQuad(call, hit) : 0;
    bool accepted[2];
    for (u32 w = 0; w < 2; ++w) {
        accepted[w] = nSbcWalk::leafTriangleEnabled(body, part, leaf, w) && nSbcWalk::leafTriangle(resource, part, leaf, w, hit) &&
                      nSbcWalk::filterAccepts(param, hit);
    }
    if (accepted[0] && accepted[1] && quad) {
        nSbcWalk::leafTriangle(resource, part, leaf, 0, hit);
        return walkStageQuad(call, hit);
    }
    u32 answer = 0;
    for (u32 w = 0; w < 2; ++w) {
        if (accepted[w] && nSbcWalk::leafTriangle(resource, part, leaf, w, hit)) answer |= walkStageTriangle(call, hit);
    }
    return answer;
}

s32 walkStageVisitLeaf(void* callRecord, void*, u32 leafIndex, const cGridCollision::QueryStamp* stamp) {
    return s32(nSbcWalk::leafStage(*static_cast<nSbcWalk::WalkCall*>(callRecord), leafIndex, stamp));
}

// The shape a part's leaves are searched with.
const KxGeometry* walkStageLeafShape(const sCollision::ScrTraverseInfo& context) {
    if (context.mFlgReplaceShape != 0 && context.mpLocalShape != nullptr) return context.mpLocalShape;
    return nSbcWalk::searchShape(context);
}

u32 walkStageSearchLeaves(nSbcWalk::WalkCall& call, const rCollision& resource, u32 partIndex, const KxGeometry* shape) {
    const u32 slot = call.mpContext->mThreadSlot;
    return walkStageStopAtHit(call) ? resource.traversePartAny(partIndex, shape, &call, walkStageVisitLeaf, nullptr, slot)
                                    : resource.traversePart(partIndex, shape, &call, walkStageVisitLeaf, nullptr, slot);
}

// The part stage: active parts without a matrix of their own, met once per
// query in a grid, with the body's hit record or one of their own.
s32 walkStageVisitPart(void* callRecord, void*, u32 partIndex, const cGridCollision::QueryStamp* stamp) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const sCollision::Sbc& body = *context.mpBody;
    const rCollision& resource = *body.mpResource;
    const sCollision::Sbc::Parts* parts = body.getParts(partIndex);
    const rCollision::cPart* part = resource.getPart(partIndex);
    if (parts == nullptr || part == nullptr || parts->mFlgActive == 0 || parts->mMoveMatrix.isSet()) return 0;
    const sCollision::Param& param = *context.mpParam;
    if (param.mExcludeKind == nSbcWalk::EXCLUDE_BODY && param.mpExcludeParts == parts) return 0;
    if (resource.getTopKind() == rCollision::KIND_GRID && stamp != nullptr && resource.getTopElements() != nullptr) {
        if (!walkStageFirstVisit(resource.getTopElements()[partIndex], *stamp)) return 0;
        const KxGeometry* shape = context.mFlgReplaceShape != 0 ? context.mpReplaceShape : context.mpQueryShape;
        if (shape == nullptr || !shape->isHitAABB(part->getAABB())) return 0;
    }
    sCollision::SbcInfo own;
    const bool ownRecord = context.mpHit == nullptr;
    if (ownRecord) {
        own.setSbcPartsHit(body.mHandle, partIndex, walkStageNow(call), walkStagePrev(call));
        context.mpHit = &own;
        walkStageEnterWorld(call, own);
    } else {
        context.mpHit->setParts(partIndex);
    }
    const u32 answer = walkStageSearchLeaves(call, resource, partIndex, walkStageLeafShape(context));
    if (ownRecord) context.mpHit = nullptr;
    return s32(answer);
}

struct WalkStageHeightWalk {
    nSbcWalk::WalkCall* mpCall;
    s32 mIndex;
};

s32 walkStageVisitHeightCell(void* walkRecord, u32 column, u32 row, u32, u32, const cGridCollision::QueryStamp*) {
    auto& walk = *static_cast<WalkStageHeightWalk*>(walkRecord);
    return s32(nSbcWalk::cellStage(*walk.mpCall, walk.mIndex, column, row));
}

bool walkStageCellAttribute(const sCollision& collision, const sCollision::Param& param,
                            const rCollisionHeightField& field, u32 column, u32 row, u32 triangle) {
    return collision.isAttributeHit(param.mAttributeMask, field.getCellAttribute(column, row, triangle));
}

// A cell whose two triangles form one quad.
u32 walkStageCellQuad(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit, const rCollisionHeightField& field) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const sCollision::Param& param = *context.mpParam;
    if (!walkStageCellAttribute(*call.mpCollision, param, field, hit.mCellX, hit.mCellZ, 0)) return 0;
    hit.mCellTriangle = -1;
    if (!nSbcWalk::filterAccepts(param, hit)) return 0;
    const bool quad = context.mpReceiver != nullptr && context.useSet().mpTestCellQuad != nullptr;
    const bool filtered = param.mpFilterObject != nullptr && param.mpFilterFunc != nullptr;
    if (quad && !filtered) return sCollision::callCellQuad(context);
    bool accepted[2];
    for (u32 t = 0; t < 2; ++t) {
        hit.mCellTriangle = s8(t);
        accepted[t] = nSbcWalk::filterAccepts(param, hit);
    }
    if (quad && accepted[0] && accepted[1]) {
        hit.mCellTriangle = -1;
        return sCollision::callCellQuad(context);
    }
    u32 answer = 0;
    for (u32 t = 0; t < 2; ++t) {
        hit.mCellTriangle = s8(t);
        if (accepted[t]) answer |= walkStageTriangle(call, hit);
    }
    return answer;
}

u32 walkStageCellTriangles(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit, const rCollisionHeightField& field,
                           const rCollisionHeightField::Patch& patch) {
    const sCollision::Param& param = *call.mpContext->mpParam;
    u32 answer = 0;
    for (u32 t = 0; t < 2; ++t) {
        if (patch.mEnableTriangle[t] == 0) continue;
        if (!walkStageCellAttribute(*call.mpCollision, param, field, hit.mCellX, hit.mCellZ, t)) continue;
        hit.mCellTriangle = s8(t);
        if (nSbcWalk::filterAccepts(param, hit)) answer |= walkStageTriangle(call, hit);
    }
    return answer;
}

bool walkStageHeightFieldUsable(const sCollision::Param& param, const sCollision::cSbcHeightField::cHeightField* entry) {
    if (entry == nullptr || entry->mEnable == 0 || entry->getHeightField() == nullptr) return false;
    return !(param.mExcludeKind == nSbcWalk::EXCLUDE_HEIGHT_FIELD && param.mpExclude == entry);
}

// The box of a leaf's triangles in world space (its body's frame moved by
// the hit's matrix); false when a triangle is missing.
bool walkStageLeafBox(const rCollision& resource, const sCollision::SbcInfo& hit, const rCollision::cLeaf& leaf,
                      KxAABB& box) {
    box = nSbcBox::empty();
    for (u32 w = 0; w < 2; ++w) {
        if (w == 1 && leaf.mTriangle[1] == rCollision::NO_TRIANGLE) break;
        KxVector3 corners[3];
        if (resource.getPartTriangle(*hit.mpPartsData, leaf.mTriangle[w], corners) == nullptr) return false;
        for (const KxVector3& corner : corners) nSbcBox::grow(box, corner);
    }
    if (hit.mFlgMatrix != 0) box = nSbcBox::transformed(box, *hit.mpMatrix);
    return true;
}

u32 walkStageRetestSbc(nSbcWalk::WalkCall& call, const sCollision::SbcInfoBase& record, nSbcWalk::FrameMemo& memo) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const sCollision::Sbc* body = call.mpCollision->getSbcArray().getBody(s32(record.mBodyHandle));
    if (body == nullptr || !body->hasResource() || !nSbcWalk::bodyPasses(*body, *context.mpParam, nullptr)) return 0;
    const sCollision::Sbc::Parts* parts = body->getParts(record.mPartsIndex);
    if (parts == nullptr || parts->mFlgActive == 0) return 0;
    sCollision::SbcInfo hit;
    record.expand(hit);
    const rCollision::cLeaf* leaf = body->mpResource->getPartLeaf(record.mPartsIndex, record.mLeafTriangleIndex);
    if (hit.mpPartsData == nullptr || leaf == nullptr) return 0;
    if (memo.mpWho != body || memo.mPart != record.mPartsIndex) {
        walkStageEnterByMatrix(call, hit);
        memo = {body, record.mPartsIndex};
    }
    KxAABB box;
    const KxGeometry* shape = nSbcWalk::searchShape(context);
    if (shape == nullptr || !walkStageLeafBox(*body->mpResource, hit, *leaf, box) || !shape->isHitAABB(box)) return 0;
    context.mpBody = body;
    context.mpHit = &hit;
    const u32 answer = nSbcWalk::leafStage(call, record.mLeafTriangleIndex, nullptr);
    context.mpHit = nullptr;
    return answer;
}

u32 walkStageRetestGeometry(nSbcWalk::WalkCall& call, const sCollision::SbcInfoBase& record, nSbcWalk::FrameMemo& memo) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    uScrollCollisionGeometry& unit = *record.mpGeometry;
    if (memo.mpWho != &unit) {
        sCollision::SbcInfo hit;
        hit.setGeometryHit(&unit, walkStageNow(call), walkStagePrev(call));
        walkStageEnterByMatrix(call, hit);
        memo = {&unit, 0};
    }
    const auto test = context.useSet().mpTestNodeObject;
    if (test == nullptr) return 0;
    return test(context.mpReceiver, nSbcWalk::searchShape(context), context, unit, context.mpResult)
               ? kWalkStageGeometryAnswer
               : 0;
}

u32 walkStageRetestCell(nSbcWalk::WalkCall& call, const sCollision::SbcInfoBase& record, nSbcWalk::FrameMemo& memo) {
    const sCollision::Param& param = *call.mpContext->mpParam;
    const auto* entry = call.mpCollision->getHeightFieldTable().getEntry(u32(record.mHeightFieldIndex));
    if (!walkStageHeightFieldUsable(param, entry)) return 0;
    if ((u32(entry->mFilter.mScrType) & param.mTypeMask) == 0 || (entry->mFilter.getScrGroup() & param.mGroupMask) == 0) {
        return 0;
    }
    memo = {};
    return nSbcWalk::cellStage(call, record.mHeightFieldIndex, record.mCellX, record.mCellZ);
}

u32 walkStageRetestSkin(nSbcWalk::WalkCall& call, const sCollision::SbcInfoBase& record, nSbcWalk::FrameMemo& memo) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const sCollision::SbcInfo probe(record);
    if (!probe.isSkinMeshHit() || !nSbcWalk::skinMeshPasses(*record.mpSkinMesh, *context.mpParam)) return 0;
    const uDynamicSbc::cPartTree* part = record.mpSkinMesh->getPartTree(record.mPartsIndex);
    if (part == nullptr || !record.mpSkinMesh->isPartActive(part->mId)) return 0;
    memo = {record.mpSkinMesh, 0};
    context.mpSkinMesh = record.mpSkinMesh;
    context.mSkinPart = record.mPartsIndex;
    context.mSkinSlot = record.mSkinMeshSlot;
    const u32 answer = u32(nSbcWalk::visitSkinTriangle(&call, nullptr, record.mTriangleIndex, nullptr));
    context.mpSkinMesh = nullptr;
    return answer;
}

}  // namespace

namespace nSbcWalk {

void begin(nSbcWalk::WalkCall& call, const KxGeometry* shape) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    if (context.mpParam == nullptr) context.mpParam = &kxCollisionDefaultParam;
    if (context.mpResult != nullptr) context.mpResult->mpParam = context.mpParam;
    const u32 slot = context.mFlgSlotKnown ? context.mThreadSlot : jobThreadSlotOf();
    if (shape != nullptr) shape->getAABB(context.mQueryBounds.mAABB);
    context.mQueryBounds.mAABB.minpos.w = 0.0f;
    context.mQueryBounds.mAABB.maxpos.w = 0.0f;
    context.mpQueryShape = shape;
    context.mFlgStopAtHit = 0;
    context.mThreadSlot = slot < sCollision::THREAD_SLOTS ? slot : sCollision::THREAD_SLOTS - 1;
}

bool bodyPasses(const sCollision::Sbc& body, const sCollision::Param& param,
                const nCollision::cScrCollisionMoveMatrix* matrix) {
    if (!body.isActive()) return false;
    if (body.mpOwner != nullptr && body.mpOwner == param.mpIgnoreOwner) return false;
    if (param.mExcludeKind == EXCLUDE_BODY && param.mpExclude == &body) return false;
    if ((param.mTypeMask & u32(body.mFilter.mScrType)) == 0) return false;
    if ((param.mGroupMask & body.mFilter.getScrGroup()) == 0) return false;
    if (matrix == nullptr || !matrix->isSet()) return true;
    return (param.mTargetFlags & (matrix->isStill() ? TARGET_STILL : TARGET_MOVING)) != 0;
}

bool skinMeshPasses(const uDynamicSbc& unit, const sCollision::Param& param) {
    if (!unit.isQueryable()) return false;
    if ((u32(unit.mFilter.mScrType) & param.mTypeMask) == 0 || (unit.mFilter.getScrGroup() & param.mGroupMask) == 0) {
        return false;
    }
    const void* owner = unit.getOwner();
    return owner == nullptr || owner != param.mpIgnoreOwner;
}

bool filterAccepts(const sCollision::Param& param, const sCollision::SbcInfo& hit) {
    if (param.mpFilterObject == nullptr || param.mpFilterFunc == nullptr) return true;
    return param.mpFilterFunc(param.mpFilterObject, hit, param.mFilterValue);
}

const KxGeometry* enterLocal(nSbcWalk::WalkCall& call, sCollision::SbcInfo& hit, LocalShapes& shapes) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const auto enter = context.mpReceiver != nullptr ? context.useSet().mpEnterLocalFrame : nullptr;
    if (context.mFlgReplaceShape != 0) {
        if (enter != nullptr) enter(context.mpReceiver, nullptr, hit, context.mpResult);
        return context.mpLocalShape;
    }
    const bool segment = context.mpQueryShape != nullptr && context.mpQueryShape->mType == KX_GEOM_LINESEGMENT;
    if (enter != nullptr) {
        KxGeometry* offered = segment ? static_cast<KxGeometry*>(&shapes.mSegment) : &shapes.mBox;
        enter(context.mpReceiver, offered, hit, context.mpResult);
        return offered;
    }
    // Nothing fills the shape: the query's box brought into the frame.
    const KxAABB& world = context.mQueryBounds.mAABB;
    shapes.mBox.mAABB = hit.mFlgMatrix != 0 ? nSbcBox::transformed(world, *hit.mpInvMatrix) : world;
    return &shapes.mBox;
}

const KxGeometry* enterUnitFrame(sCollision&, sCollision::ScrTraverseInfo& context, sCollision::SbcInfo& hit,
                                 const KxGeometry* shape, LocalShapes& shapes) {
    KxGeometry* offered = nullptr;
    if (context.mFlgReplaceShape == 0 && shape != nullptr && shape->mType == KX_GEOM_LINESEGMENT) {
        offered = &shapes.mSegment;
    } else if (context.mFlgReplaceShape == 0 && shape != nullptr && shape->mType == KX_GEOM_AABB) {
        offered = &shapes.mBox;
    }
    const sCollision::CastCallbackSet& set = context.useSet();
    const auto enter = hit.mFlgMatrix != 0 ? set.mpEnterLocalFrame : set.mpEnterWorldFrame;
    if (context.mpReceiver == nullptr || enter == nullptr) return nullptr;
    enter(context.mpReceiver, offered, hit, context.mpResult);
    return context.mFlgReplaceShape != 0 ? context.mpLocalShape : offered;
}

u32 searchParts(nSbcWalk::WalkCall& call, const sCollision::Sbc& body, const KxGeometry* shape) {
    const u32 slot = call.mpContext->mThreadSlot;
    const rCollision& resource = *body.mpResource;
    return walkStageStopAtHit(call) ? resource.traverseAny(shape, &call, walkStageVisitPart, nullptr, slot)
                                    : resource.traverse(shape, &call, walkStageVisitPart, nullptr, slot);
}

u32 visitMovedPart(nSbcWalk::WalkCall& call, const sCollision::Sbc& body, u32 partIndex) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const KxGeometry* shape = searchShape(context);
    if (shape == nullptr) return 0;
    switch (shape->mType) {
        case KX_GEOM_LINESEGMENT: case KX_GEOM_RAY: case KX_GEOM_SPHERE: case KX_GEOM_CAPSULE:
        case KX_GEOM_AABB: case KX_GEOM_OBB: case KX_GEOM_RAY_Y:
            break;
        default:
            return 0;
    }
    const sCollision::Sbc::Parts* parts = body.getParts(partIndex);
    if (parts == nullptr || parts->mFlgActive == 0 || !body.hasResource()) return 0;
    sCollision::SbcInfo hit;
    hit.setSbcPartsHit(body.mHandle, partIndex, walkStageNow(call), walkStagePrev(call));
    context.mpBody = &body;
    LocalShapes shapes;
    const KxGeometry* local = enterLocal(call, hit, shapes);
    return inFrame(call, body, hit, local,
                   [&] { return walkStageSearchLeaves(call, *body.mpResource, partIndex, walkStageLeafShape(context)); });
}

u32 leafStage(nSbcWalk::WalkCall& call, u32 leafIndex, const cGridCollision::QueryStamp* stamp) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    sCollision::SbcInfo& hit = *context.mpHit;
    const rCollision& resource = *context.mpBody->mpResource;
    const rCollision::cPart* part = hit.mpPartsData;
    const rCollision::cLeaf* leaf = part != nullptr ? resource.getPartLeaf(hit.mPartsIndex, leafIndex) : nullptr;
    if (leaf == nullptr) return 0;
    hit.mLeafTriangleIndex = leafIndex;
    hit.mpVertices = resource.getVertex(part->mFirstVertex);
    hit.mpAttribute = resource.getAttribute(leaf->mAttribute);
    const bool grid = stamp != nullptr && resource.getPartKind() == rCollision::KIND_GRID &&
                      part->mpElement != nullptr && leafIndex < part->mElementNum;
    const cGridCollision::cElement* element = grid ? &part->mpElement[leafIndex] : nullptr;
    if (element != nullptr) {
        const u32* word = walkStageStampWord(*element, *stamp);
        if (word == nullptr || *word == stamp->mStamp) return 0;
    }
    if (!call.mpCollision->isAttributeHit(context.mpParam->mAttributeMask, hit.mpAttribute)) return 0;
    if (element != nullptr) {
        walkStageFirstVisit(*element, *stamp);
        const KxGeometry* shape =
            context.mFlgReplaceShape != 0 ? context.mpReplaceShape : static_cast<const KxGeometry*>(&context.mQueryBounds);
        if (hit.mFlgMatrix == 0 && (shape == nullptr || !shape->isHitAABB(walkStageElementBox(*element)))) return 0;
    }
    return walkStageDispatch(call, resource, *part, *leaf, hit);
}

s32 visitSkinTriangle(void* callRecord, void*, u32 index, const cGridCollision::QueryStamp*) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    uDynamicSbc& unit = *context.mpSkinMesh;
    sCollision::SbcInfo hit;
    hit.setSkinMeshHit(&unit, context.mSkinPart, u16(context.mSkinSlot), index);
    sCollision::SbcInfo* outer = context.mpHit;
    context.mpHit = &hit;
    walkStageEnterWorld(call, hit);
    u32 word = 0;
    u32 answer = 0;
    if (unit.getHitAttribute(context.mSkinPart, context.mSkinSlot, index, word) &&
        call.mpCollision->isFilterMatch(context.mpParam->mAttributeMask, word) &&
        filterAccepts(*context.mpParam, hit)) {
        answer = walkStageTriangle(call, hit);
    }
    context.mpHit = outer;
    return s32(answer);
}

u32 searchHeightFields(nSbcWalk::WalkCall& call) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const KxGeometry* shape = walkStageLeafShape(context);
    const sCollision::cSbcHeightField& fields = call.mpCollision->getHeightFieldTable();
    u32 answer = 0;
    for (u32 e = 0; e < fields.getEntryNum() && shape != nullptr; ++e) {
        const sCollision::cSbcHeightField::cHeightField* entry = fields.getEntry(e);
        if (!walkStageHeightFieldUsable(*context.mpParam, entry)) continue;
        WalkStageHeightWalk walk{&call, s32(e)};
        answer |= entry->getHeightField()->traverse(shape, &walk, walkStageVisitHeightCell, 0, s32(context.mThreadSlot));
    }
    return answer;
}

u32 cellStage(nSbcWalk::WalkCall& call, s32 index, u32 column, u32 row) {
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const auto* entry = call.mpCollision->getHeightFieldTable().getEntry(u32(index));
    const rCollisionHeightField* field = entry != nullptr ? entry->getHeightField() : nullptr;
    const rCollisionHeightField::Patch* patch =
        field != nullptr && field->getPatchNum() != 0 ? field->getPatch(field->getCellIndex(column, row)) : nullptr;
    if (patch == nullptr) return 0;
    sCollision::SbcInfo hit;
    hit.setHeightFieldHit(index, -1, column, row);
    sCollision::SbcInfo* outer = context.mpHit;
    context.mpHit = &hit;
    walkStageEnterWorld(call, hit);
    const u32 answer =
        patch->mPlanar != 0 ? walkStageCellQuad(call, hit, *field) : walkStageCellTriangles(call, hit, *field, *patch);
    context.mpHit = outer;
    return answer;
}

u32 retest(nSbcWalk::WalkCall& call, const sCollision::SbcInfoBase& record, FrameMemo& memo) {
    if (record.mpGeometry != nullptr) return walkStageRetestGeometry(call, record, memo);
    if (record.isHeightFieldHit()) return walkStageRetestCell(call, record, memo);
    if (record.mFlgSkinMesh != 0 && record.mpSkinMesh != nullptr) return walkStageRetestSkin(call, record, memo);
    if (record.mPartsIndex != sCollision::SbcInfoBase::NO_HANDLE) return walkStageRetestSbc(call, record, memo);
    return 0;
}

}  // namespace nSbcWalk
