// How the position adjustment's tests ride on the physics' cast callbacks
// in the static-body traversal.
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/rigid/nPhysicsCastCallbacks.h"

namespace {

using AdjustRecord = sCollision::ScrCollisionInfoAdjustPosition;

// The record as an adjustment, or null for the other kinds the sets serve.
AdjustRecord* adjustRecordOf(sCollision::TraverseContext& context) {
    sCollision::ScrCollisionInfoBase* record = context.mpRecord;
    return record != nullptr && record->isKind(AdjustRecord::DTI) ? static_cast<AdjustRecord*>(record) : nullptr;
}

template <const sCollision::TraverseContext::CallbackSet& Physics, bool Sphere>
struct AdjustWiring {
    static void bodyMatrix(sCollision::TraverseContext& context, const KxMatrix44& worldToBody, KxAABB* box) {
        Physics.mpBodyMatrix(context, worldToBody, box);
        AdjustRecord* record = adjustRecordOf(context);
        if (record == nullptr) return;
        if (Sphere) {
            record->prepareSphereInBody(worldToBody, box);
        } else {
            record->prepareCapsuleInBody(worldToBody, box);
        }
    }
    static void body(sCollision::TraverseContext& context, KxAABB* box) {
        Physics.mpBody(context, box);
        AdjustRecord* record = adjustRecordOf(context);
        if (record == nullptr) return;
        if (Sphere) {
            record->prepareSphere(box);
        } else {
            record->prepareCapsule(box);
        }
    }
    static u32 triangle(sCollision::TraverseContext& context, sCollision::SbcInfo& hit) {
        u32 answer = Physics.mpTriangle(context, hit);
        if (AdjustRecord* record = adjustRecordOf(context)) {
            answer |= Sphere ? record->testSphereTriangle(hit) : record->testCapsuleTriangle(hit);
        }
        return answer;
    }
    static u32 primitive(sCollision::TraverseContext& context, sCollision::SbcInfo& hit, const KxGeometry& geometry) {
        AdjustRecord* record = adjustRecordOf(context);
        if (record == nullptr) return 0;
        return record->testGeometry(geometry, hit);
    }
    static u32 geometry(sCollision::TraverseContext& context, sCollision::SbcInfo& hit,
                        const uScrollCollisionGeometry& unit) {
        u32 answer = Physics.mpGeometry(context, hit, unit);
        if (adjustRecordOf(context) != nullptr) answer |= sCollision::traverseGeometry(unit, context, hit, primitive);
        return answer;
    }
    static constexpr sCollision::TraverseContext::CallbackSet SET{triangle, bodyMatrix, body, nullptr, geometry};
};

}  // namespace

const sCollision::TraverseContext::CallbackSet sCollision::ScrCollisionInfoAdjustPosition::CAPSULE_CALLBACKS[2] = {
    AdjustWiring<nPhysics::capsuleCastCallbacks, false>::SET, nPhysics::capsuleCastCallbacks};
const sCollision::TraverseContext::CallbackSet sCollision::ScrCollisionInfoAdjustPosition::SPHERE_CALLBACKS[2] = {
    AdjustWiring<nPhysics::sphereCastCallbacks, true>::SET, nPhysics::sphereCastCallbacks};
