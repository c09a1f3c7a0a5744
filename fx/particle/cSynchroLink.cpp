#include "fx/particle/cSynchroLink.h"

#include "app/unit/sUnit.h"
#include "fx/effect/uEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

namespace {

const uCamera* viewportCamera(u32 viewport) {
    const sCamera* cameras = sCamera::getInstance();
    return cameras != nullptr ? cameras->getViewportCamera(viewport) : nullptr;
}

f32 squaredDistance(const KxVector3& a, const KxVector3& b) {
    const KxVector3 d{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
    return d.dot(d);
}

}  // namespace

bool cSynchroLink::isOwnerAlive() const {
    if (mpOwner == nullptr) return false;
    const u32 state = mpOwner->getBeFlag();
    return state == cUnit::BE_NEW || state == cUnit::BE_ALIVE;
}

bool cSynchroLink::isOwnerDrawn() const {
    if (mpOwner == nullptr || mpOwner->getBeFlag() != cUnit::BE_ALIVE || !mpOwner->getDraw() || !mpOwner->isShown()) {
        return false;
    }
    sUnit* units = sUnit::getInstance();
    const u32 line = mpOwner->getMoveLine();
    return units != nullptr && line < units->getMoveLineNum() && units->getMoveLine(line).isDrawn();
}

u32 cSynchroLink::cullByDistance(u32 mask) const {
    for (u32 i = 0; i < VIEWPORT_NUM; ++i) {
        if ((mask >> i & 1u) == 0) continue;
        const uCamera* camera = viewportCamera(i);
        if (camera == nullptr || squaredDistance(mCullOrigin, camera->mCameraPos) > mCullDistSq) mask &= ~(1u << i);
    }
    return mask;
}

u32 cSynchroLink::cullByBounds(u32 mask) const {
    const sCamera* cameras = sCamera::getInstance();
    const f32 sphere[4] = {mSphereCentre.x, mSphereCentre.y, mSphereCentre.z, mRadius};
    const f32 box[6] = {mBoxMin.x, mBoxMin.y, mBoxMin.z, mBoxMax.x, mBoxMax.y, mBoxMax.z};
    for (u32 i = 0; i < VIEWPORT_NUM; ++i) {
        if ((mask >> i & 1u) == 0) continue;
        const uCamera* camera = viewportCamera(i);
        if (mDistanceTest != 0 && camera != nullptr && squaredDistance(mSphereCentre, camera->mCameraPos) > mDistanceSq) {
            mask &= ~(1u << i);
            continue;
        }
        if (mSphereTest != 0 && cameras != nullptr && cameras->isSphereVisible(i, sphere)) continue;
        if (mBoxTest != 0 && cameras != nullptr && cameras->isAabbVisible(i, box)) continue;
        if (mSphereTest != 0 || mBoxTest != 0) mask &= ~(1u << i);
    }
    return mask;
}

void cSynchroLink::apply(cUnit& unit) const {
    unit.setDraw(isOwnerDrawn());
    unit.setDrawMode(mDrawMode);
    u32 mask = mViewMask;
    if (mCullEnable != 0) mask = cullByDistance(mask);
    const bool bounded = mSphereTest != 0 || mBoxTest != 0 || mDistanceTest != 0;
    if (bounded && mBoundaryType != BOUNDARY_OFF) mask = cullByBounds(mask);
    unit.setDrawView(mask & 0x3FF);
}

void cSynchroLink::takeCullAndBounds(const cAdhesionUnitState& state) {
    mCullEnable = s32(state.mCullFlag);
    mCullDistSq = state.mCullDistSq;
    mCullOrigin = state.mCullCentre;
    mSphereCentre = state.mBoundsCentre;
    mBoxMin = state.mBoxMin;
    mBoxMax = state.mBoxMax;
    mRadius = state.mRadius;
    mDistanceSq = state.mRadius2;
    mSphereTest = state.mHasSphere;
    mBoxTest = state.mHasBox;
    mDistanceTest = state.mHasRadius2;
    mBoundaryType = state.mBoundsFlags;
}

bool synchroOwnerLives(cUnit& unit, const cSynchroLink& link) {
    if (link.isOwnerAlive()) return true;
    unit.requestDelete();
    return false;
}

bool synchroStep(cUnit& unit, const cSynchroLink& link) {
    if (!synchroOwnerLives(unit, link)) return false;
    link.apply(unit);
    return true;
}
