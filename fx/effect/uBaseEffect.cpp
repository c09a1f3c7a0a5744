#include "fx/effect/uBaseEffect.h"

#include <cmath>
#include <cstring>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "geometry/shape/KxMatrixOps.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS_NO_CREATE(uBaseEffect, uCoord, KxDTI::ABSTRACT);

namespace {

constexpr f32 BASE_EFFECT_HALF_TURN_W = -4.371139e-8f;
constexpr u32 EXTRA_APPLY_VIEWS = 1u << 0;
constexpr u32 EXTRA_APPLY_BOUNDARY = 1u << 1;
constexpr u32 EXTRA_SIZE_BY_SCALE = 1u << 5;
constexpr u32 TEST_SPHERE = 1u << 0;
constexpr u32 TEST_BOX = 1u << 1;
constexpr u32 TEST_DISTANCE = 1u << 2;

f32 mainFps() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mFps : 60.0f;
}

u32 systemVolume() {
    const sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? effects->getParticleVolume() : sEffect::VOLUME_HIGH;
}

// The rotation of q with the translation p.
KxMatrix44 placementOf(const KxQuaternion& q, const KxVector3& p) {
    KxMatrix44 m = uCoord::rotationOf(q);
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    m.m[3][3] = 1.0f;
    return m;
}

}  // namespace

uBaseEffect::uBaseEffect()
    : mBaseFps(mainFps()),
      mFlags2(BOUNDARY_INSIDE << 28 | 2u << 16 | 2u << 12 | (systemVolume() < 2 ? systemVolume() : 2u) << 8 |
              sEffect::CULL_GROUP_NONE << 4) {
    setWorldMatrix(mEffectMatrix);
}

uBaseEffect::~uBaseEffect() { setResource(nullptr); }

bool uBaseEffect::getBoundingSphere(f32[4]) { return false; }

const char* uBaseEffect::getName() {
    if (mpResource == nullptr) return uCoord::getName();
    const char* path = mpResource->getPath();
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

void uBaseEffect::addPosition(const KxVector3& offset, const KxVector3& second) {
    uCoord::addPosition(offset, second);
    if (getParent() != nullptr) mPos = mPos + offset;
    mEffectMatrix.m[3][0] += offset.x;
    mEffectMatrix.m[3][1] += offset.y;
    mEffectMatrix.m[3][2] += offset.z;
}

void uBaseEffect::setParentUnit(uCoord* unit) {
    uCoord::setParent(unit, mParentNo);
    mParentLinked = unit != nullptr;
    mFlags2 &= ~FLAG2_PARENT_LOST;
}

bool uBaseEffect::dropLostParent() {
    uCoord* parent = nullptr;
    if (!mParentLinked || isParentAlive(&parent)) return false;
    setParentUnit(nullptr);
    return true;
}

void uBaseEffect::setParent(uCoord* parent, s32 joint) {
    setParentUnit(parent);
    mParentNo = joint;
}

void uBaseEffect::setResource(cResource* resource) {
    sResource* manager = sResource::getInstance();
    // The new reference first, so that binding the bound resource again keeps it loaded.
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
    if (mpResource != nullptr && manager != nullptr) manager->release(mpResource);
    mpResource = resource;
    mFlags2 &= ~FLAG2_BOUNDARY_TESTS;
    if (resource == nullptr) {
        mMode |= MODE_NO_RESOURCE;
        mBaseFps = mainFps();
        return;
    }
    if (resource->isKindOf(&rEffectList::DTI)) {
        const rEffectList* list = static_cast<const rEffectList*>(resource);
        const cEffectBlock extra = list->getListExtraBlock();
        if (extra.holds(0, 8)) {
            const u32 flags = extra.u32At(nEffectListExtra::FLAGS);
            const u32 values = extra.u32At(nEffectListExtra::VALUES);
            if ((flags & EXTRA_APPLY_VIEWS) != 0) setDrawView(values & 0x3FFu);
            if ((flags & EXTRA_APPLY_BOUNDARY) != 0) setBoundaryType(values >> 16 & 0xFu);
            if ((values >> 20 & 0xFu) != 0) mFlags2 |= FLAG2_BOUNDARY_TESTS;
        }
        mBaseFps = list->getBaseFps();
    } else {
        mBaseFps = mainFps();
    }
    setDrawMode(0);
}

void uBaseEffect::clear() {
    setResource(nullptr);
    mFlags2 &= ~(FLAG2_PARENT_LOST | FLAG2_BOUNDARY_TESTS);
    mTimer = 0;
    mFrameStep = 0;
}

void uBaseEffect::resetTime() {
    mFlags2 &= ~FLAG2_PARENT_LOST;
    mMode = (mMode & ~MODE_RESET_MASK) | MODE_FIRST_UPDATE;
    mTimeInterpolationRate = 1.0f;
    mFraction256 = 256;
    mTimer = 0;
    mFrameStep = 0;
}

void uBaseEffect::updateDeltaTimeRate() {
    const sEffect* effects = sEffect::getInstance();
    const f32 fps = effects != nullptr ? effects->getEffectFps() : mainFps();
    mDeltaTimeRate = (1.0f / fps) * mBaseFps * (mDeltaTime * mDeltaTimeCoef);
}

void uBaseEffect::stepFrameClock() {
    u16 frames;
    if ((mMode & MODE_FIRST_UPDATE) != 0) {
        frames = u16(mLoopFrame - 1 + s32(std::trunc(mTimeInterpolationRate)));
        mMode &= ~MODE_FIRST_UPDATE;
    } else {
        mTimeInterpolationRate += mDeltaTimeRate;
        frames = u16(std::trunc(mTimeInterpolationRate));
    }
    mFrameStep = frames;
    mTimeInterpolationRate -= std::trunc(mTimeInterpolationRate);
    mFraction256 = s32(mTimeInterpolationRate * 256.0f);
}

void uBaseEffect::advanceTimer() {
    if ((mMode & MODE_TIMER_CONTROL) == 0) mTimer += mFrameStep;
}

void uBaseEffect::setLoopFrame(u32 frames) {
    if (frames >= 1 && frames <= LOOP_FRAME_MAX) mLoopFrame = u16(frames);
}

void uBaseEffect::setTimer(u32 timer) {
    if ((mMode & MODE_TIMER_CONTROL) != 0) mTimer = timer;
}

bool uBaseEffect::endEffect() {
    mMode &= ~MODE_END_REQUEST;
    if ((mMode & MODE_SCHEDULER) != 0) {
        setSleep(true);
        return false;
    }
    requestDelete();
    return true;
}

bool uBaseEffect::runEndAction() {
    switch (getEndType()) {
        case END_FINISH:
            finish();
            return false;
        case END_AT_ONCE:
            return true;
        case END_KEEP_HOLD_OFF:
            keepHoldOff();
            return false;
        default:
            return false;
    }
}

void uBaseEffect::setParticleVolume(u32 level) {
    const u32 system = systemVolume();
    setField2(8, level == VOLUME_KEEP || level < system ? level : system);
}

// ---- Placement ----

KxQuaternion uBaseEffect::matrixRotation(const KxMatrix44& matrix) {
    const auto& m = matrix.m;
    const f32 t = m[0][0] + m[1][1] + m[2][2];
    if (t > 0.0f) {
        const f32 s = std::sqrt(t + 1.0f);
        const f32 h = 0.5f / s;
        return {(m[1][2] - m[2][1]) * h, (m[2][0] - m[0][2]) * h, (m[0][1] - m[1][0]) * h, s * 0.5f};
    }
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const f32 s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const f32 h = 0.5f / s;
    f32 q[3];
    q[i] = s * 0.5f;
    q[j] = (m[i][j] + m[j][i]) * h;
    q[k] = (m[i][k] + m[k][i]) * h;
    return {q[0], q[1], q[2], (m[j][k] - m[k][j]) * h};
}

void uBaseEffect::applyEffectMatrix() {
    KxMatrix44 world = mEffectMatrix;
    const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] *= scale[r];
    }
    setWorldMatrix(world);
}

bool uBaseEffect::isParentAlive(uCoord** parent) const {
    *parent = getParent();
    return *parent != nullptr && (*parent)->isAlive();
}

const KxMatrix44* uBaseEffect::parentMatrix(uCoord* parent) const {
    const KxMatrix44* matrix = parent->getWorldMatrix(mParentNo);
    return matrix != nullptr ? matrix : &parent->worldMatrix();
}

void uBaseEffect::placeOnLiveParent(uCoord* parent) {
    if (getRelationType() == RELATION_NONE) {
        mEffectMatrix = placementOf(mQuat, mPos);
        return;
    }
    const KxMatrix44& m = *parentMatrix(parent);
    mPos = kxTransformPoint(mOfs, m);
    const KxMatrix44 own = placementOf(mQuat, mPos);
    mEffectMatrix = getRelationType() == RELATION_POSITION ? own : rotationOf(mQuat) * m;
    for (int c = 0; c < 4; ++c) mEffectMatrix.m[3][c] = own.m[3][c];
}

// The parent is gone: stay where the last placement put the effect and
// end it as the end type says.
void uBaseEffect::onParentLost() {
    setParentUnit(nullptr);
    mQuat = matrixRotation(mEffectMatrix);
    mPos = {mEffectMatrix.m[3][0], mEffectMatrix.m[3][1], mEffectMatrix.m[3][2], 0.0f};
    switch (getEndType()) {
        case END_FINISH:
            finish();
            break;
        case END_AT_ONCE:
            mMode |= MODE_END_REQUEST;
            break;
        case END_KEEP_HOLD_OFF:
            keepHoldOff();
            break;
        default:
            break;
    }
    mFlags2 |= FLAG2_PARENT_LOST;
}

void uBaseEffect::updateWorldMatrix() {
    uCoord* parent = nullptr;
    const bool alive = isParentAlive(&parent);
    if (!mParentLinked) {
        mEffectMatrix = placementOf(mQuat, mPos);
    } else if (alive) {
        placeOnLiveParent(parent);
        if (!checkPlacement() && runEndAction()) mMode |= MODE_END_REQUEST;
    } else {
        onParentLost();
    }
    applyEffectMatrix();
}

void uBaseEffect::placeAt(const KxQuaternion& rotation, const KxVector3& position, u16 rotationOrder) {
    mQuat = rotation;
    setParentUnit(nullptr);
    mParentNo = -1;
    mOfs = {};
    mPos = position;
    mOrder = rotationOrder;
    updateWorldMatrix();
}

void uBaseEffect::placeOnParent(const KxQuaternion& rotation, uCoord* parent, s32 joint, const KxVector3& offset,
                                u16 rotationOrder) {
    mQuat = rotation;
    setParentUnit(parent);
    mParentNo = joint;
    mOfs = offset;
    uCoord* live = nullptr;
    if (isParentAlive(&live)) {
        placeOnLiveParent(live);
    } else {
        mPos = offset;
        mEffectMatrix = placementOf(mQuat, mPos);
    }
    mOrder = rotationOrder;
    applyEffectMatrix();
}

void uBaseEffect::placeByMatrix(const KxMatrix44& matrix, const KxVector3& offset, u16 rotationOrder) {
    mEffectMatrix = matrix;
    setWorldMatrix(matrix);
    mOfs = offset;
    mQuat = matrixRotation(matrix);
    mPos = kxTransformPoint(offset, matrix);
    mOrder = rotationOrder;
}

void uBaseEffect::placeAtAlongDir(const KxVector3& direction, const KxVector3& position, u16 rotationOrder,
                                  u32 axisType) {
    placeAt({0.0f, 0.0f, 0.0f, 1.0f}, position, rotationOrder);
    mAxisRelation = u8((mAxisRelation & 0xF0u) | (axisType & 0xFu));
    setDir(direction);
    updateWorldMatrix();
}

void uBaseEffect::placeOnParentAlongDir(const KxVector3& direction, uCoord* parent, s32 joint,
                                        const KxVector3& offset, u16 rotationOrder, u32 axisType) {
    placeOnParent({0.0f, 0.0f, 0.0f, 1.0f}, parent, joint, offset, rotationOrder);
    mAxisRelation = u8((mAxisRelation & 0xF0u) | (axisType & 0xFu));
    setDir(direction);
    updateWorldMatrix();
}

void uBaseEffect::setAxisType(u32 type) {
    mAxisRelation = u8((mAxisRelation & 0xF0u) | (type & 0xFu));
    if (type != AXIS_NONE) setDir(mDir);
}

void uBaseEffect::setDir(const KxVector3& direction) {
    mDir = {direction.x, direction.y, direction.z, 0.0f};
    if (mDir.x == 0.0f && mDir.y == 0.0f && mDir.z == 0.0f) return;
    KxVector3 d = mDir;
    uCoord* parent = nullptr;
    if (mParentLinked && isParentAlive(&parent) && getRelationType() <= RELATION_FOLLOW2) {
        // A singular matrix leaves the direction as given.
        d = kxTransformDirection(d, kxInverseOrIdentity(*parentMatrix(parent)));
    }
    // Every direction is made unit length, so that the turn below is a rotation.
    d = d.normalized();
    KxVector3 a;
    effectAxisVector(a, getAxisType());
    const f32 dot = d.dot(a);
    if (dot >= -0.999f) {
        const f32 s = std::sqrt(2.0f * dot + 2.0f);
        const KxVector3 c = a.cross(d);
        mQuat = {c.x / s, c.y / s, c.z / s, s * 0.5f};
        return;
    }
    const bool x = std::fabs(a.x) >= 0.01f;
    const bool y = std::fabs(a.y) >= 0.01f;
    const KxVector3 p = x && y ? KxVector3{0, 0, 1, 0} : (x ? KxVector3{0, 1, 0, 0} : KxVector3{1, 0, 0, 0});
    const KxVector3 axis = a.cross(p).normalized();
    mQuat = {axis.x, axis.y, axis.z, BASE_EFFECT_HALF_TURN_W};
}

// ---- Boundary ----

bool uBaseEffect::boundaryBlocks(cEffectBlock& extra, cEffectBlock& boundary) const {
    if (mpResource == nullptr || !mpResource->isKindOf(&rEffectList::DTI)) return false;
    extra = static_cast<const rEffectList*>(mpResource)->getListExtraBlock();
    if (!extra.holds(0, nEffectListExtra::EXTENT)) return false;
    boundary = extra.sub(nEffectListExtra::BOUNDARY);
    return extra.u16At(nEffectListExtra::BOUNDARY) != 0 && boundary.holds(0, nEffectListExtra::BOUNDARY_EXTENT);
}

f32 uBaseEffect::boundarySize(const cEffectBlock& extra) const {
    if ((extra.u32At(nEffectListExtra::FLAGS) & EXTRA_SIZE_BY_SCALE) != 0) {
        return std::fmax(mScale.x, std::fmax(mScale.y, mScale.z));
    }
    return std::sqrt(kxLargestAxisLengthSq(mEffectMatrix));
}

template <class SphereTest, class BoxTest>
bool uBaseEffect::failsBoundary(const KxVector3& eye, SphereTest sphereInside, BoxTest boxInside) const {
    cEffectBlock extra;
    cEffectBlock b;
    if (!boundaryBlocks(extra, b)) return false;
    const u32 tests = extra.u32At(nEffectListExtra::VALUES) >> 20 & 0x7u;
    if ((tests & TEST_DISTANCE) != 0) {
        const KxVector3 d = mPos - eye;
        if (d.dot(d) > b.f32At(36)) return true;
    }
    if ((tests & (TEST_SPHERE | TEST_BOX)) == 0) return false;
    const f32 size = boundarySize(extra);
    if ((tests & TEST_SPHERE) != 0) {
        const f32 sphere[4] = {mPos.x, mPos.y, mPos.z, size * b.f32At(32)};
        if (sphereInside(sphere)) return false;
    }
    if ((tests & TEST_BOX) != 0) {
        const f32 box[6] = {mPos.x + size * b.f32At(0),  mPos.y + size * b.f32At(4),  mPos.z + size * b.f32At(8),
                            mPos.x + size * b.f32At(16), mPos.y + size * b.f32At(20), mPos.z + size * b.f32At(24)};
        if (boxInside(box)) return false;
    }
    return true;
}

bool uBaseEffect::isCulled(const cDraw& draw) const {
    if ((mFlags2 & FLAG2_BOUNDARY_TESTS) == 0 || getBoundaryType() == BOUNDARY_FINISH) return false;
    KxVector3 eye;
    copyViewPosition(eye, draw);
    return failsBoundary(
        eye, [&](const f32(&sphere)[4]) { return draw.cullSphere(sphere) >= 0; },
        [&](const f32(&box)[6]) { return draw.cullAabb(box) >= 0; });
}

bool uBaseEffect::isOutsideView(u32 viewport) const {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr || viewport >= sCamera::VIEWPORT_NUM) return true;
    const uCamera* camera = cameras->getViewportCamera(viewport);
    if (camera == nullptr) return true;
    return failsBoundary(
        camera->mCameraPos, [&](const f32(&sphere)[4]) { return cameras->isSphereVisible(viewport, sphere); },
        [&](const f32(&box)[6]) { return cameras->isAabbVisible(viewport, box); });
}

u32 uBaseEffect::updateBoundaryState() {
    setBoundaryState(BOUNDARY_INSIDE);
    const u32 type = getBoundaryType();
    if ((mFlags2 & FLAG2_BOUNDARY_TESTS) == 0 || type == BOUNDARY_NONE) return BOUNDARY_INSIDE;
    const sCamera* cameras = sCamera::getInstance();
    const u32 views = getDrawView();
    bool outside = true;
    for (u32 i = 0; i < VIEW_NUM && outside; ++i) {
        const bool enabled = cameras != nullptr && cameras->getViewportCamera(i) != nullptr && (views >> i & 1u) != 0;
        if (enabled && !isOutsideView(i)) outside = false;
    }
    if (type > BOUNDARY_END) {
        setBoundaryState(0);
        return 0;
    }
    if (!outside) return BOUNDARY_INSIDE;
    setBoundaryState(type);
    return type;
}
