#include "fx/shadow/cShadowPriorityState.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/objects/DrawResource.h"
#include "fx/light/cLightVolume.h"
#include "fx/shadow/uShadow.h"
#include "geometry/pair/KxBoxBox.h"
#include "render/device/sRender.h"
#include "render/objects/DrawQuery.h"

KX_DEFINE_CLASS_NO_CREATE(cShadowPriorityState, KxObject, KxDTI::ABSTRACT);

namespace {

constexpr u32 kOcclusionWindow = 0x1Fu;


KxVector3 toView(const KxVector3& p, const KxMatrix44& m) {
    const f32 x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const f32 y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const f32 z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    const f32 w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    const f32 scale = w != 0.0f ? 1.0f / w : 0.0f;
    return {x * scale, y * scale, z * scale, 0.0f};
}

// The screen rectangle being grown by projected points.
struct ScreenRect {
    f32 minX, maxX, minY, maxY;

    void add(const KxVector3& view, const sShadow::ViewSnapshot& snapshot, f32 width, f32 height) {
        const KxMatrix44& p = snapshot.mProjection;
        const f32 x = view.x * p.m[0][0] + view.y * p.m[1][0] + view.z * p.m[2][0] + p.m[3][0];
        const f32 y = view.x * p.m[0][1] + view.y * p.m[1][1] + view.z * p.m[2][1] + p.m[3][1];
        const f32 w = view.x * p.m[0][3] + view.y * p.m[1][3] + view.z * p.m[2][3] + p.m[3][3];
        if (w == 0.0f) return;
        const f32 sx = (x / w + 1.0f) * width / 2.0f;
        const f32 sy = (1.0f - y / w) * height / 2.0f;
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
};

constexpr u8 kBoxEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                 {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

}  // namespace

cShadowPriorityState::cShadowPriorityState(bool withQuery) {
    if (withQuery) mpQuery = nDraw::allocate<nDraw::OcclusionQuery>();
}

cShadowPriorityState::~cShadowPriorityState() {
    if (mpQuery != nullptr) mpQuery->release();
    mpQuery = nullptr;
}

void cShadowPriorityState::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_F32, &mPriority));
    list.add(KxProperty::field(this, "mAttenuationDistance", KX_PROP_TYPE_F32, &mAttenuationDistance));
    list.add(KxProperty::field(this, "mAttenuationFade", KX_PROP_TYPE_F32, &mAttenuationFade));
    list.add(KxProperty::field(this, "mState", KX_PROP_TYPE_U32, &mState));
    list.add(KxProperty::field(this, "mVisibleHistory", KX_PROP_TYPE_U32, &mVisibleHistory));
    list.add(KxProperty::field(this, "mOcclusionVisibleHistory", KX_PROP_TYPE_U32, &mOcclusionVisibleHistory));
    list.add(KxProperty::field(this, "mIntersectNearPlaneHistory", KX_PROP_TYPE_U32, &mIntersectNearPlaneHistory));
    list.add(KxProperty::field(this, "mFrameLastOcclusion", KX_PROP_TYPE_U32, &mFrameLastOcclusion));
}

void cShadowPriorityState::becomeIneligible() {
    mOcclusionVisibleHistory = 0xFFFFFFFFu;
    mPriority = 0.0f;
    mAttenuationDistance = 0.0f;
    mVisibleHistory = 0;
    mIntersectNearPlaneHistory = 0;
}

void cShadowPriorityState::applyOcclusionResult(const sShadow& system, u32 pixels, u32 age) {
    if (age >= QUERY_AGE_LIMIT) return;
    mFrameLastOcclusion = age;
    const u32 mask = (2u << age) - 1u;
    if (pixels > system.mQueryVisibleThresholdPixelNumber) {
        mOcclusionVisibleHistory |= mask;
    } else {
        mOcclusionVisibleHistory &= ~mask;
    }
}

void cShadowPriorityState::foldOcclusionResults(const sShadow& system) {
    const u32 carry = (mVisibleHistory & 1u) & ((mIntersectNearPlaneHistory | mOcclusionVisibleHistory) & 1u);
    mOcclusionVisibleHistory = mOcclusionVisibleHistory << 1 | carry;
    ++mFrameLastOcclusion;
    if (mpQuery == nullptr) return;
    // The ring holds at most RING results, whatever the device answers.
    for (u32 read = 0; read < nDraw::Query::RING; ++read) {
        s32 issued = 0;
        const u32 pixels = mpQuery->getResult(&issued);
        if (pixels == nDraw::Query::NO_RESULT) break;
        applyOcclusionResult(system, pixels, u32(sRender::getFrameNumber() - issued));
    }
}

bool cShadowPriorityState::rate(const sShadow& system, const sShadow::ViewSnapshot& view, const uShadow& unit,
                                f32& priority) {
    KxSphere sphere{};
    unit.getShadowSphere(sphere);
    const KxVector3 c{sphere.pos.x, sphere.pos.y, sphere.pos.z, 0.0f};
    const f32 r = sphere.r;
    const KxVector3 offset = c - view.mPosition;
    const f32 d = offset.length();
    const f32 t = std::max(d - r, 0.0f);
    if (t > system.getVisibleDistance()) return false;
    const KxVector3 boxMin{c.x - r, c.y - r, c.z - r, 0.0f};
    const KxVector3 boxMax{c.x + r, c.y + r, c.z + r, 0.0f};
    const f32 coverage = computeScreenCoverage(view, boxMin, boxMax);
    const f32 fade = system.getFadeDistance();
    mAttenuationDistance =
        t < fade ? 1.0f : std::clamp(1.0f - (t - fade) / (system.getVisibleDistance() - fade), 0.0f, 1.0f);
    const f32 closeness = std::clamp(1.0f - d / (system.getVisibleDistance() + r), 0.0f, 1.0f);
    const f32 w = system.mBlendWeightPriority;
    const f32 p = (1.0f - w) * coverage + w * closeness + unit.mPriorityBias;
    priority = p > 0.0f ? p : 0.0f;
    return true;
}

void cShadowPriorityState::update(const sShadow& system, const sShadow::ViewSnapshot& view, uShadow* unit,
                                  u32 viewport) {
    const bool eligible = unit != nullptr && viewport < sShadow::VIEWPORT_NUM &&
                          (unit->getDrawView() >> viewport & 1u) != 0 && unit->mManagedType != uShadow::MANAGED_NONE &&
                          unit->getBeFlag() == cUnit::BE_ALIVE && unit->getDraw() && unit->isShown() &&
                          (unit->getDrawMode() & 1u) != 0;
    if (!eligible) {
        becomeIneligible();
        return;
    }
    if (system.mQueryEnable) {
        foldOcclusionResults(system);
    } else {
        mOcclusionVisibleHistory = 0xFFFFFFFFu;
    }
    KxSphere sphere{};
    unit->getShadowSphere(sphere);
    bool inFrustum = true;
    for (const KxVector4& plane : view.mFrustum) {
        if (plane.x * sphere.pos.x + plane.y * sphere.pos.y + plane.z * sphere.pos.z + plane.w <= -sphere.r) {
            inFrustum = false;
            break;
        }
    }
    bool visible = false;
    bool nearHit = false;
    f32 priority = 0.0f;
    if (inFrustum) {
        KxOBB range{};
        if (unit->getRangeOBB(range)) {
            nearHit = KxCollision::isHitOBBOBB(range, view.mNearBox);
        } else if (const cLightVolume* volume = unit->getLightVolume()) {
            nearHit = volume->overlaps(view.mNearBox);
        }
        visible = rate(system, view, *unit, priority);
    }
    if (!visible) mAttenuationDistance = 0.0f;
    mPriority = priority;
    mVisibleHistory = mVisibleHistory << 1 | (visible ? 1u : 0u);
    if ((mOcclusionVisibleHistory & kOcclusionWindow) == 0) {
        mPriority = 0.0f;
        mAttenuationDistance = 0.0f;
    }
    mIntersectNearPlaneHistory = mIntersectNearPlaneHistory << 1 | (nearHit ? 1u : 0u);
    if (unit->mManagedType == uShadow::MANAGED_VISIBILITY) mPriority = 0.0f;
}

f32 cShadowPriorityState::computeScreenCoverage(const sShadow::ViewSnapshot& view, const KxVector3& boxMin,
                                                const KxVector3& boxMax) {
    const f32 left = f32(view.mRegion[0]), top = f32(view.mRegion[1]);
    const f32 right = f32(view.mRegion[2]), bottom = f32(view.mRegion[3]);
    const f32 width = right - left, height = bottom - top;
    if (width <= 0.0f || height <= 0.0f) return 0.0f;
    ScreenRect rect{right, left, bottom, top};
    KxVector3 corners[8];
    bool front[8];
    u32 counted = 0;
    for (u32 i = 0; i < 8; ++i) {
        const KxVector3 p{(i & 1) ? boxMax.x : boxMin.x, (i & 2) ? boxMax.y : boxMin.y, (i & 4) ? boxMax.z : boxMin.z,
                          0.0f};
        corners[i] = toView(p, view.mView);
        front[i] = corners[i].z <= view.mNearDepth;
        if (!front[i]) continue;
        rect.add(corners[i], view, width, height);
        ++counted;
    }
    if (counted == 0) return 0.0f;
    if (counted < 8) {
        for (const auto& edge : kBoxEdges) {
            const KxVector3& a = corners[edge[0]];
            const KxVector3& b = corners[edge[1]];
            if (front[edge[0]] == front[edge[1]]) continue;
            const f32 s = (view.mNearDepth - a.z) / (b.z - a.z);
            rect.add(a + (b - a) * s, view, width, height);
        }
    }
    rect.minX = std::clamp(rect.minX, left, right);
    rect.maxX = std::clamp(rect.maxX, left, right);
    rect.minY = std::clamp(rect.minY, top, bottom);
    rect.maxY = std::clamp(rect.maxY, top, bottom);
    const f32 coverage = (rect.maxY - rect.minY) * (rect.maxX - rect.minX) / (width * height);
    return coverage >= 1.0f ? 1.0f : coverage > 0.0f ? coverage : 0.0f;
}

bool cShadowPriorityState::switchesOnAtOnce(const sShadow& system) const {
    if (!system.mQueryEnable) return (mVisibleHistory & 3u) == 1u;
    const u32 changes = mOcclusionVisibleHistory ^ (mOcclusionVisibleHistory >> 1);
    for (u32 i = 0; i < system.mQueryFrameLatencyTolerance && i + 2 < 32; ++i) {
        const u32 mask = (2u << (i + 1)) - 1u;
        if ((mVisibleHistory & mask) == mask && (changes & mask) == 1u << i) return true;
    }
    return false;
}

void cShadowPriorityState::fadeFromOff(const sShadow& system, f32 step) {
    if (!mAssigned) return;
    if (switchesOnAtOnce(system)) {
        mAttenuationFade = 1.0f;
        mState = FADE_ON;
        return;
    }
    mAttenuationFade += step;
    if (mAttenuationFade >= 1.0f) {
        mAttenuationFade = 1.0f;
        mState = FADE_ON;
    } else {
        mState = FADE_IN;
    }
}

void cShadowPriorityState::updateFade(const sShadow& system, const uShadow* unit) {
    if (unit == nullptr) return;
    const f32 step = system.mAttenuationDelta * unit->mDeltaTime;
    const bool visible = isVisible();
    const auto raise = [&](u32 otherwise) {
        mAttenuationFade += step;
        if (mAttenuationFade >= 1.0f) {
            mAttenuationFade = 1.0f;
            mState = FADE_ON;
        } else {
            mState = otherwise;
        }
    };
    const auto lower = [&]() {
        mAttenuationFade -= step;
        if (mAttenuationFade > 0.0f) {
            mState = FADE_OUT;
        } else {
            turnOff();
        }
    };
    switch (mState) {
        case FADE_OFF:
            fadeFromOff(system, step);
            break;
        case FADE_ON:
            if (!visible) {
                turnOff();
            } else if (mDisplaced) {
                lower();
            }
            break;
        case FADE_IN:
            if (!visible) {
                turnOff();
            } else if (mDisplaced) {
                lower();
            } else {
                raise(FADE_IN);
            }
            break;
        case FADE_OUT:
            if (!visible) {
                turnOff();
            } else if (!mAssigned) {
                lower();
            } else {
                raise(FADE_OUT);
            }
            break;
        default:
            break;
    }
    mAssigned = false;
    mDisplaced = false;
}
