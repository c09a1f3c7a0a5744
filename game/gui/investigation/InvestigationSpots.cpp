// The examination's spots: the spot table, the pick surface's per-view
// visibility and enable marks, the ray pick through the pointer's pixel,
// the depth probe that animates the pointer, the hover look and the result
// label.
#include "game/app/sAppFlag.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/investigation/uInvestigationPointGUI.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "game/camera/PixelRay.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/uCamera.h"

namespace {

constexpr f32 kRayLength = 400000.0f;
constexpr u32 kProbeSpots = 32;
constexpr u32 kLayoutSpots = 64;
constexpr f32 kDepthOfClass[uInvestigationGUI::DEPTH_CLASS_NUM] = {1.0f, 12.0f, 29.0f, 50.0f, 80.0f};

// The surface's static body, or -1 when it has none that the system knows.
s32 bodyOf(const uScrollCollisionSbc* surface) {
    const sCollision* collision = sCollision::getInstance();
    if (surface == nullptr || collision == nullptr) return -1;
    const u32 handle = surface->getSbcHandle();
    if (handle == uScrollCollisionSbc::NO_HANDLE || handle >= collision->getSbcNum()) return -1;
    return collision->getSbcResource(s32(handle)) != nullptr ? s32(handle) : -1;
}

// Sets the enable of every triangle whose attribute satisfies `match`.
template <class Match>
void enableWhere(s32 body, Match&& match, bool on) {
    sCollision* collision = sCollision::getInstance();
    if (body < 0 || collision == nullptr) return;
    const u32 count = collision->getSbcTriangleNum(body);
    for (u32 t = 0; t < count; ++t) {
        if (match(collision->getSbcTriangleAttribute(body, t))) collision->setSbcTriangleEnable(body, t, on);
    }
}

// Calls visit(count, visible(j)) over the place layout's hit entries.
template <class Visit>
void visitHitList(const cResource* parameter, s32 cut, Visit&& visit) {
    if (parameter == nullptr) return;
    if (parameter->isKindOf(&nQK::rLayoutParameter::DTI)) {
        const auto* p = static_cast<const nQK::rLayoutParameter*>(parameter);
        for (u32 j = 0; j < p->getHitNum(); ++j) {
            if (const auto* hit = p->getHit(j)) visit(j, hit->isActive(cut));
        }
    } else if (parameter->isKindOf(&nVX::rLayoutParameter::DTI)) {
        const auto* p = static_cast<const nVX::rLayoutParameter*>(parameter);
        for (u32 j = 0; j < p->getHitNum(); ++j) {
            if (const auto* hit = p->getHitInfo(j)) visit(j, hit->isOn(cut));
        }
    }
}

bool atScene(u32 scenario, u32 chapter, u32 lastScene) {
    const sScenario* s = sScenario::getCurrent();
    return s != nullptr && s->mScenarioNo == scenario && s->mChapterNo == chapter && s->mSceneNo <= lastScene;
}

}  // namespace

void uInvestigationGUI::setHit(u32 spot, s32 firstLabel, s32 repeatLabel, s32 flagType, s32 flagIndex) {
    if (spot >= SPOT_NUM) return;
    cHit& hit = mSpots[spot];
    hit.mFirstLabel = u8(firstLabel);
    hit.mRepeatLabel = u8(repeatLabel);
    hit.mFlagType = s16(flagType);
    hit.mFlagIndex = s16(flagIndex);
}

void uInvestigationGUI::setHitEnable(u32 spot, bool enable, bool store) {
    if (spot >= SPOT_NUM) return;
    enableWhere(bodyOf(getPickSurface()), [spot](u32 attribute) { return attribute == spot; }, enable);
    if (store) mSpots[spot].mEnableMark = enable ? 1 : 0;
}

void uInvestigationGUI::applyView(s32 cut) {
    const s32 body = bodyOf(getPickSurface());
    if (body >= 0) {
        sCollision* collision = sCollision::getInstance();
        const u32 count = collision->getSbcTriangleNum(body);
        for (u32 t = 0; t < count; ++t) {
            collision->setSbcTriangleEnable(body, t, collision->getSbcTriangleAttribute(body, t) < kLayoutSpots);
        }
        visitHitList(mpLayoutParameter, cut, [body](u32 j, bool visible) {
            enableWhere(body, [j](u32 attribute) { return attribute == j; }, visible);
        });
    }
    for (u32 spot = 0; spot < SPOT_NUM; ++spot) {
        if (mSpots[spot].mEnableMark <= 1) setHitEnable(spot, mSpots[spot].mEnableMark != 0, true);
    }
}

void uInvestigationGUI::setCollisionResource(cResource* resource) {
    uScrollCollisionSbc* surface = getPickSurface();
    if (surface != nullptr && resource != surface->getResource()) {
        auto* collision = kxCast<rCollision>(resource);
        if (collision != nullptr) {
            if (surface->setResource(collision)) surface->setSbcActive(true);
            if (mRestoring != 0) {
                if (isStacked() && mSubViewTop < s32(STACK_NUM)) {
                    applyView(mSubViewStack[mSubViewTop].mCut);
                } else if (u32(mViewIndex) < mViewCount) {
                    applyView(s32(mViews[mViewIndex]));
                }
            }
        } else if (resource == nullptr) {
            surface->release();
        }
    }
    mRestoring = 0;
}

// ---- The ray pick ----

s32 uInvestigationGUI::castAttribute(f32 x, f32 y, bool& facing) {
    facing = false;
    uCamera* camera = stageCamera();
    sCollision* collision = sCollision::getInstance();
    const s32 body = bodyOf(getPickSurface());
    KxLineSegment segment;
    KxVector3 world;
    if (camera == nullptr || collision == nullptr || body < 0 ||
        !nPixelRay::segmentThrough(*camera, nInvestigation::viewport(), x, y, kRayLength, segment, world)) {
        return -1;
    }
    sCollision::TriangleInfo hit;
    const sCollision::Param param(sCollision::Param::EVERY_TYPE, sCollision::Param::EVERY_ATTRIBUTE, 10, ~0u);
    if (collision->querySegment(segment, true, &hit, param) == 0 || hit.mpPartsData == nullptr) return -1;
    if (s32(hit.mBodyHandle) != body) return -1;
    facing = hit.mPlane.x * world.x + hit.mPlane.y * world.y + hit.mPlane.z * world.z < 0.0f;
    return s32(collision->getSbcTriangleAttribute(body, hit.mpPartsData->mFirstTriangle + hit.mTriangleIndex));
}

s32 uInvestigationGUI::pickAttribute(s32 x, s32 y) {
    bool facing = false;
    s32 attribute = castAttribute(f32(x), f32(y), facing);
    // A back face first met is tried once more a pixel right and down.
    if (attribute >= 0 && !facing) attribute = castAttribute(f32(x + 1), f32(y + 1), facing);
    return attribute >= 0 && facing ? attribute : -1;
}

void uInvestigationGUI::restartDepth(u32 depthClass) {
    const uInvestigationPointGUI* pointer = getPointGUI();
    const bool running = mDepthCurve.mDuration != 0.0f && mDepthCurve.mTime < mDepthCurve.mDuration;
    mDepthCurve.mStart = running ? mDepthCurve.getValue() : pointer != nullptr ? pointer->getDepth() : 0.0f;
    mDepthCurve.mEnd = kDepthOfClass[depthClass];
    mDepthCurve.mKind = nInterpolator::KIND_EASE_OUT;
    mDepthCurve.mTime = 0.0f;
    mDepthCurve.mDuration = DEPTH_FRAMES;
}

s32 uInvestigationGUI::pickSpotAtPointer() {
    const uInvestigationPointGUI* pointer = getPointGUI();
    if (stageCamera() == nullptr || pointer == nullptr || !pointer->isShown()) return NONE;
    const KxRect view = nInvestigation::viewport();
    const s32 x = s32(pointer->getPixelX() + f32((view.right - view.left) / 2));
    const s32 y = s32(pointer->getPixelY() + f32((view.bottom - view.top) / 2));
    // The depth probe sees only the depth triangles.
    const s32 body = bodyOf(getPickSurface());
    sCollision* collision = sCollision::getInstance();
    u32 mask = 0;
    for (u32 spot = 0; body >= 0 && spot < kProbeSpots; ++spot) {
        const u32 count = collision->getSbcTriangleNum(body);
        for (u32 t = 0; t < count; ++t) {
            if (collision->getSbcTriangleAttribute(body, t) != spot) continue;
            if (collision->isSbcTriangleEnabled(body, t)) mask |= 1u << spot;
            break;
        }
        setHitEnable(spot, false, false);
    }
    const auto depth = [](u32 a) { return a >= DEPTH_ATTRIBUTE && a < DEPTH_ATTRIBUTE + DEPTH_CLASS_NUM; };
    enableWhere(body, depth, true);
    const s32 probe = pickAttribute(x, y);
    enableWhere(body, depth, false);
    for (u32 spot = 0; spot < kProbeSpots; ++spot) {
        if ((mask >> spot & 1u) != 0) setHitEnable(spot, true, false);
    }
    const u32 depthClass = probe >= s32(DEPTH_ATTRIBUTE) && probe < s32(DEPTH_ATTRIBUTE + DEPTH_CLASS_NUM) ? u32(probe) - DEPTH_ATTRIBUTE : 4;
    if (depthClass != mDepthClass) {
        restartDepth(depthClass);
        mDepthClass = depthClass;
    }
    if (pointer->isBusy()) return mPickedSpot;
    const s32 attribute = pickAttribute(x, y);
    if (u32(attribute) >= SPOT_NUM) return attribute;
    return mSpots[attribute].isDefined() ? attribute : NONE;
}

bool uInvestigationGUI::isShownExamined(s32 type, s32 index) {
    using nInvestigation::flag;
    if (nInvestigation::isQK()) {
        if (type == 2 && index == 23) return atScene(1, 1, 29) ? flag(2, 62) : flag(2, 23);
        if (type == 2 && index == 27) return flag(2, 63);
        if (type == 3 && index == 182) return flag(3, 232);
        if (type == 3 && index == 127) return flag(3, 233);
        if (type == 3 && index == 43) return flag(3, 196) && flag(3, 133);
    } else if (nInvestigation::isVX()) {
        if (type == 2 && index == 104) return flag(2, 56);
        if (type == 2 && index == 92) return flag(2, 57);
        if (type == 4 && index == 93) return flag(4, 113);
        if (type == 5 && index == 111) return flag(5, 143);
        if (type == 5 && index == 128) return flag(5, 106) ? (atScene(4, 2, 8) ? flag(5, 145) : flag(5, 128)) : flag(5, 144);
        if (type == 5 && index == 129) return atScene(4, 2, 8) ? flag(5, 146) : flag(5, 129);
        if (type == 5 && index == 141) return flag(5, 147);
    }
    return flag(type, index);
}

void uInvestigationGUI::updateHover() {
    uInvestigationPointGUI* pointer = getPointGUI();
    if (pointer != nullptr && pointer->isBusy()) return;
    mPickedSpot = pickSpotAtPointer();
    const auto normal = [&] {
        if (pointer != nullptr) pointer->showNormal();
        mOnSpot = 0;
    };
    if (u32(mPickedSpot) >= SPOT_NUM) {
        mPickedSpot = NONE;
        return normal();
    }
    const cHit& spot = mSpots[mPickedSpot];
    if (spot.mFlagIndex < 0) return normal();
    if (sAppFlag* flags = sAppFlag::getInstance(); flags != nullptr && spot.mFlagType >= 0 && u32(spot.mFlagType) < sAppFlag::TYPE_COUNT) {
        flags->applyDerivedFlags(u32(spot.mFlagType), spot.mFlagIndex);
    }
    if (spot.mEnableMark == 0) return normal();
    if (pointer != nullptr) pointer->showHitMark(isShownExamined(spot.mFlagType, spot.mFlagIndex));
    mOnSpot = 1;
}

u32 uInvestigationGUI::getResultLabel() {
    if (u32(mPickedSpot) >= SPOT_NUM) {
        mPickedSpot = NONE;
        return mDefaultLabel;
    }
    const cHit& spot = mSpots[mPickedSpot];
    if (nInvestigation::flag(spot.mFlagType, spot.mFlagIndex)) return spot.mRepeatLabel;
    if (mPointing == 0) nInvestigation::setFlag(spot.mFlagType, spot.mFlagIndex);
    return spot.mFirstLabel;
}
