#include "physics/collision/sCollision.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "model/adjust/cFootGroundQuery.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionParam.h"

KX_DEFINE_CLASS(sCollision, cSystem, 0);

sCollision* sCollision::mpInstance = nullptr;

namespace {

// The models' foot probes: a segment query of the newest collision system
// with the probing model's filters.
u32 hitFootGround(const cFootGroundQuery::Request& request, cFootGroundQuery::Hit& hit) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return 0;
    sCollision::Param param(sCollision::Param::EVERY_TYPE, sCollision::Param::EVERY_ATTRIBUTE, 0, 0, 10, nullptr, true,
                            1, 0, true);
    param.setFilter(request.mTypeMask, request.mAttributeMask, request.mGroupMask, true);
    param.setOwner(request.mpOwner);
    sCollision::TriangleInfo found;
    const u32 result = collision->hitSegment(request.mFrom, request.mTo, 0, found, param);
    if ((result & 3u) != 0) {
        hit.mHitPos = found.mHitPos;
        hit.mNormal = found.mNormal;
    }
    return result;
}

}  // namespace

sCollision::sCollision() { becomeInstance(); }

sCollision::sCollision(u32 flags, const Param& param)
    : mFlags(flags), mQueryCounts{param.mTuneCount[0], param.mTuneCount[1]} {
    becomeInstance();
}

void sCollision::becomeInstance() {
    mpInstance = this;
    cFootGroundQuery::setFunction(&hitFootGround);
    cDynamicBVHCollision::createTraverseWork();
    cDynamicBVHCollision::setSlotLookup([]() -> s32 { return s32(jobThreadSlotOf()); });
}

sCollision::~sCollision() {
    if (mpInstance != this) return;
    mpInstance = nullptr;
    cDynamicBVHCollision::setSlotLookup(nullptr);
    cDynamicBVHCollision::destroyTraverseWork();
}

void sCollision::update() { kxTraceCall("sCollision", "update"); }
void sCollision::beginFrame() { kxTraceCall("sCollision", "beginFrame"); }
void sCollision::endFrame() { kxTraceCall("sCollision", "endFrame"); }

u32 sCollision::addSbc(cUnit* owner, rCollision* collision, u32 parts) {
    Sbc& slot = mSbcs.emplace_back();
    slot.mpOwner.set(owner);
    slot.mpCollision = collision;
    slot.mParts.resize(parts);
    return u32(mSbcs.size() - 1);
}

s32 sCollision::findSbc(const cUnit* owner) const {
    if (owner == nullptr) return -1;
    for (size_t i = 0; i < mSbcs.size(); ++i)
        if (mSbcs[i].mpOwner.get() == owner) return s32(i);
    return -1;
}

void sCollision::registerTriangle(const KxTriangle& triangle) {
    lock();
    mTriangles.push_back(triangle);
    unlock();
}

void sCollision::clearTriangles() {
    lock();
    mTriangles.clear();
    unlock();
}

u32 sCollision::hitSegment(const KxVector3& start, const KxVector3& end, u32, TriangleInfo& hit, const Param&) {
    const KxLineSegment segment{start, end};
    bool found = false;
    f32 nearest = 0.0f;
    lock();
    for (const KxTriangle& triangle : mTriangles) {
        KxVector3 point;
        f32 t = 0.0f;
        if (!KxCollision::intersectSegmentTriangle(triangle, segment, point, t)) continue;
        if (found && !(t < nearest)) continue;
        found = true;
        nearest = t;
        hit.mHitPos = point;
        hit.mNormal = (triangle.p1 - triangle.p0).cross(triangle.p2 - triangle.p0).normalized();
        hit.mNormal.w = 0.0f;
    }
    unlock();
    return found ? HIT : 0u;
}
