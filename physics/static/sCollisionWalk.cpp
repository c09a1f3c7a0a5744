// The full walk: static bodies, moved bodies, parts with their own matrix,
// scroll-collision geometry units, skin meshes and height fields, in that
// order, with the filters of each set, the part and leaf stages and the
// element loop of a geometry unit.
#include "physics/static/sCollisionWalk.h"

#include <bit>

#include "geometry/shape/KxGeomLineSegment.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/collision/sCollisionSbcObject.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/sCollisionSbcArrayBP.h"
#include "physics/static/sCollisionWalkStages.h"
#include "physics/static/uDynamicSbc.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace {

// The trees of one set of one group, in visiting order. Only the mask's set
// bits are visited: a query usually names one group of the 32.
template <class Visit>
u32 walkGroupTrees(const sCollision::ScrTraverseInfo& context, Visit visit) {
    static_assert(sCollision::cSbcArrayBP::GROUPS == 32, "the group mask holds one bit per group");
    u32 answer = 0;
    for (u32 groups = context.mpParam->mGroupMask; groups != 0; groups &= groups - 1) {
        answer |= visit(u32(std::countr_zero(groups)));
    }
    return answer;
}

u32 walkTree(const cDynamicBVHCollision& tree, nSbcWalk::WalkCall& call, cDynamicBVHCollision::Callback visit) {
    // Most trees of a world are empty: they are passed before anything else is read.
    if (!tree.hasRoot()) return 0;
    const KxGeometry* shape = nSbcWalk::searchShape(*call.mpContext);
    if (shape == nullptr) return 0;
    return tree.traverse(shape, &call, visit, nullptr, false, s32(call.mpContext->mThreadSlot));
}

// Set 1: a body without a move matrix, searched in world space.
s32 walkVisitSbcBody(void* callRecord, const KxGeometry*, void* payload, void*) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    const auto& body = *static_cast<const sCollision::Sbc*>(payload);
    if (!nSbcWalk::bodyPasses(body, *call.mpContext->mpParam, nullptr) || !body.hasResource()) return 0;
    call.mpContext->mpBody = &body;
    call.mpContext->mpHit = nullptr;
    return s32(nSbcWalk::searchParts(call, body, nSbcWalk::searchShape(*call.mpContext)));
}

// Set 2: a body with a move matrix, searched once in its own frame.
s32 walkVisitSbcMovedBody(void* callRecord, const KxGeometry*, void* payload, void*) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    const auto& body = *static_cast<const sCollision::Sbc*>(payload);
    if (!nSbcWalk::bodyPasses(body, *call.mpContext->mpParam, &body.mMoveMatrix) || !body.hasResource()) return 0;
    sCollision::SbcInfo hit;
    hit.setSbcHit(body.mHandle, call.mpCollision->mThreadToSlot[call.mpContext->mThreadSlot],
                  call.mpCollision->mThreadFromSlot[call.mpContext->mThreadSlot]);
    nSbcWalk::LocalShapes shapes;
    const KxGeometry* local = nSbcWalk::enterLocal(call, hit, shapes);
    return s32(nSbcWalk::inFrame(call, body, hit, local, [&] { return nSbcWalk::searchParts(call, body, local); }));
}

// Set 3: a part with a move matrix of its own, searched in its frame.
s32 walkVisitSbcParts(void* callRecord, const KxGeometry*, void* payload, void*) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    const auto& part = *static_cast<const sCollision::Sbc::Parts*>(payload);
    const sCollision::Param& param = *call.mpContext->mpParam;
    if (part.mpSbc == nullptr || !nSbcWalk::bodyPasses(*part.mpSbc, param, &part.mMoveMatrix)) return 0;
    if (param.mExcludeKind == nSbcWalk::EXCLUDE_BODY && param.mpExcludeParts == &part) return 0;
    return s32(nSbcWalk::visitMovedPart(call, *part.mpSbc, part.mIndex));
}

// Set 4: a scroll-collision geometry unit.
s32 walkVisitScrollUnit(void* callRecord, const KxGeometry* shape, void* payload, void*) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    auto& unit = *static_cast<uScrollCollisionGeometry*>(payload);
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    if (!unit.getMove()) return 0;
    if (unit.getOwner() != nullptr && unit.getOwner() == context.mpParam->mpIgnoreOwner) return 0;
    const auto test = context.useSet().mpTestNodeObject;
    if (test == nullptr) return 0;
    return test(context.mpReceiver, shape, context, unit, context.mpResult) ? 1 : 0;
}

u32 walkScrollUnits(sCollision& collision, nSbcWalk::WalkCall& call) {
    sCollision::SbcObject& table = collision.getSbcObjectTable();
    if (table.mEnable == 0) return 0;
    return walkGroupTrees(*call.mpContext, [&](u32 group) {
        return walkTree(table.getTree(sCollision::SbcObject::TREE_STILL, group), call, walkVisitScrollUnit) |
               walkTree(table.getTree(sCollision::SbcObject::TREE_MOVING, group), call, walkVisitScrollUnit);
    });
}

// Set 5: a skin mesh, every slot tree of its active parts.
s32 walkVisitSkinMesh(void* callRecord, const KxGeometry* shape, void* payload, void*) {
    nSbcWalk::WalkCall& call = *static_cast<nSbcWalk::WalkCall*>(callRecord);
    auto& unit = *static_cast<uDynamicSbc*>(payload);
    sCollision::ScrTraverseInfo& context = *call.mpContext;
    const sCollision::Param& param = *context.mpParam;
    if (!nSbcWalk::skinMeshPasses(unit, param)) return 0;
    if (param.mExcludeKind == nSbcWalk::EXCLUDE_SKIN_MESH && param.mpExclude == &unit) return 0;
    context.mpQueryShape = shape;
    context.mpSkinMesh = &unit;
    context.mpHit = nullptr;
    u32 answer = 0;
    for (u32 p = 0; p < unit.getPartTreeNum(); ++p) {
        const uDynamicSbc::cPartTree* record = unit.getPartTree(p);
        if (!unit.isPartActive(record->mId)) continue;
        for (u32 slot = 0; slot < record->mEntryNum && slot < uDynamicSbc::TREE_ENTRIES; ++slot) {
            if (record->mEntry[slot].mpTree == nullptr) continue;
            context.mSkinPart = p;
            context.mSkinSlot = slot;
            answer |= record->mEntry[slot].mpTree->traverse(shape, &call, nSbcWalk::visitSkinTriangle, nullptr,
                                                            context.mThreadSlot);
        }
    }
    context.mpSkinMesh = nullptr;
    return s32(answer);
}

u32 walkStaticBodies(sCollision& collision, nSbcWalk::WalkCall& call) {
    const sCollision::cSbcArrayBP& array = collision.getSbcArray();
    const u32 target = call.mpContext->mpParam->mTargetFlags;
    u32 answer = 0;
    if ((target & nSbcWalk::TARGET_STILL) != 0) {
        answer |= walkGroupTrees(*call.mpContext, [&](u32 group) {
            return walkTree(array.getTree(sCollision::Sbc::SET_NEVER_MOVED, group), call, walkVisitSbcBody);
        });
    }
    answer |= walkGroupTrees(*call.mpContext, [&](u32 group) {
        return walkTree(array.getTree(sCollision::Sbc::SET_MOVED_STILL, group), call, walkVisitSbcMovedBody) |
               walkTree(array.getTree(sCollision::Sbc::SET_MOVING, group), call, walkVisitSbcMovedBody);
    });
    answer |= walkGroupTrees(*call.mpContext, [&](u32 group) {
        return walkTree(array.getTree(sCollision::Sbc::SET_PART_STILL, group), call, walkVisitSbcParts) |
               walkTree(array.getTree(sCollision::Sbc::SET_PART_MOVING, group), call, walkVisitSbcParts);
    });
    return answer;
}

}  // namespace

u32 sCollision::traverseStatic(const KxGeometry* shape, ScrTraverseInfo& context) {
    nSbcWalk::WalkCall call{this, &context};
    nSbcWalk::begin(call, shape);
    if (shape == nullptr) return 0;
    const Param& param = *context.mpParam;
    u32 answer = 0;
    if ((param.mTargetFlags & nSbcWalk::TARGET_BODIES) != 0) answer |= walkStaticBodies(*this, call);
    if (param.mOptionFlags[nSbcWalk::OPTION_GEOMETRY] != 0 && (param.mTargetFlags & nSbcWalk::TARGET_GEOMETRY) != 0) {
        answer |= walkScrollUnits(*this, call);
    }
    cSbcSkinMesh& skinMeshes = getSkinMeshTable();
    if (param.mOptionFlags[nSbcWalk::OPTION_SKIN_MESH] != 0 && skinMeshes.mEnable != 0) {
        answer |= walkTree(skinMeshes.getTree(), call, walkVisitSkinMesh);
        context.mpQueryShape = shape;
    }
    context.mpHit = nullptr;
    return answer | nSbcWalk::searchHeightFields(call);
}

u32 sCollision::traverseStaticAABB(const KxAABB& box, ScrTraverseInfo& context) {
    KxGeomAABB shape;
    shape.mAABB = {{box.minpos.x, box.minpos.y, box.minpos.z, 0.0f}, {box.maxpos.x, box.maxpos.y, box.maxpos.z, 0.0f}};
    return traverseStatic(&shape, context);
}

u32 sCollision::callCellQuad(ScrTraverseInfo& context) {
    const auto test = context.useSet().mpTestCellQuad;
    if (context.mpReceiver == nullptr || test == nullptr) return 0;
    return test(context.mpReceiver, context, context.mpResult);
}

bool sCollision::visitScrollGeometry(const KxGeometry* shape, ScrTraverseInfo& context, uScrollCollisionGeometry& unit,
                                     void* extra, ScrollElementTest test) {
    const Param& param = context.mpParam != nullptr ? *context.mpParam : kxCollisionDefaultParam;
    if (param.mExcludeKind == nSbcWalk::EXCLUDE_GEOMETRY && param.mpExclude == &unit) return false;
    if (!unit.checkFilter(param.mTypeMask, param.mGroupMask)) return false;
    if (shape != nullptr && !shape->isHitAABB(unit.getAABB())) return false;
    SbcInfo hit;
    hit.setGeometryHit(&unit, mThreadToSlot[context.mThreadSlot], mThreadFromSlot[context.mThreadSlot]);
    nSbcWalk::LocalShapes shapes;
    const KxGeometry* local = nSbcWalk::enterUnitFrame(*this, context, hit, shape, shapes);
    bool found = false;
    for (u32 i = 0; i < unit.getElementNum() && test != nullptr; ++i) {
        const KxGeometry* element = unit.refElementGeometry(i);
        if (element == nullptr || !unit.isElementActive(i)) continue;
        if (!isAttributeHit(param.mAttributeMask, unit.getElementAttribute(i))) continue;
        hit.mGeometryElement = i;
        if (!nSbcWalk::filterAccepts(param, hit)) continue;
        const KxAABB* box = unit.getElementAABB(i);
        if (local != nullptr && box != nullptr && !local->isHitAABB(*box)) continue;
        if (test(*this, context, hit, *element, extra, unit, i)) found = true;
    }
    return found;
}
