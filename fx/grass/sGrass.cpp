#include "fx/grass/sGrass.h"

#include <cmath>
#include <cstring>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/grass/uGrassMark.h"
#include "fx/grass/uGrassReceiver.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(sGrass, cSystem, 0);

sGrass* sGrass::mpInstance = nullptr;

namespace {

// Group patterns relative to a group's first vertex.
constexpr u16 BLADE_LOD0[] = {1, 0, 3, 0, 2, 3, 4, 3, 2, 3, 4, 5, 5, 4, 7, 4, 6, 7};
constexpr u16 BLADE_LOD1[] = {1, 0, 5, 0, 4, 5, 5, 4, 7, 4, 6, 7};
constexpr u16 BLADE_LOD2[] = {1, 0, 7, 0, 6, 7};
constexpr u16 QUAD[] = {1, 0, 3, 0, 2, 3};
constexpr u16 POINT[] = {0};

// `groups` copies of the pattern, group i starting at vertex i x `stride`
// (16-bit, so modulo 65,536); null when the buffer cannot be made.
template <size_t N>
nDraw::IndexBuffer* makeGrassPattern(const u16 (&pattern)[N], u32 groups, u32 stride) {
    const u32 bytes = u32(groups * N * sizeof(u16));
    nDraw::IndexBuffer* buffer =
        nDraw::allocate<nDraw::IndexBuffer>(bytes, u32(nDraw::kUsageStatic), static_cast<const void*>(nullptr));
    if (buffer == nullptr) return nullptr;
    if (buffer->getHandle() == nullptr) {
        buffer->release();
        return nullptr;
    }
    auto* out = static_cast<u16*>(buffer->lock(nDraw::kLockWriteDiscard));
    if (out == nullptr) return buffer;
    for (u32 i = 0; i < groups; ++i) {
        for (size_t k = 0; k < N; ++k) *out++ = u16(i * stride + pattern[k]);
    }
    buffer->unlock();
    return buffer;
}

bool touches(const sScene::Box& a, const KxVector3& min, const KxVector3& max) {
    return a.minpos.x <= max.x && min.x <= a.maxpos.x && a.minpos.y <= max.y && min.y <= a.maxpos.y &&
           a.minpos.z <= max.z && min.z <= a.maxpos.z;
}

void writeRow(f32* row, const KxVector4& v) {
    row[0] = v.x;
    row[1] = v.y;
    row[2] = v.z;
    row[3] = v.w;
}

}  // namespace

sGrass::sGrass() {
    mpInstance = this;
    mFadeCurve.key[0] = 0.0f;
    for (int i = 1; i < KxHermiteCurve::KEY_COUNT; ++i) mFadeCurve.key[i] = 1.0f;
    for (int i = 1; i < KxHermiteCurve::KEY_COUNT; ++i) mFadeCurve.value[i] = 1.0f;
    for (KxMatrix44& matrix : mMapViewProj) matrix = KxMatrix44::identity();
    computePointMapParam();
    createBuffers();
}

sGrass::~sGrass() {
    lock();
    releaseBuffer(mpQuadIndices);
    releaseBuffer(mpQuadPointIndices);
    for (nDraw::IndexBuffer*& buffer : mpBladeIndices) releaseBuffer(buffer);
    releaseBuffer(mpBladePointIndices);
    if (mpCornerVertices != nullptr) mpCornerVertices->release();
    mpCornerVertices = nullptr;
    unlock();
    mMarkList.setAutoDelete(false);
    mMarkList.resize(0);
    mGrassList.setAutoDelete(false);
    mGrassList.resize(0);
    if (mpInstance == this) mpInstance = nullptr;
}

void sGrass::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mFadeBeginDistance", KX_PROP_TYPE_F32, &mFadeBeginDistance));
    list.add(KxProperty::field(this, "mFadeEndDistance", KX_PROP_TYPE_F32, &mFadeEndDistance));
    list.add(KxProperty::field(this, "mForcedFade", KX_PROP_TYPE_BOOL, &mForcedFade));
    list.add(KxProperty::field(this, "mFadeCurve", KX_PROP_TYPE_HERMITECURVE, &mFadeCurve));
    list.add(KxProperty::field(this, "mForcedFadeCurve", KX_PROP_TYPE_BOOL, &mForcedFadeCurve));
    list.add(KxProperty::field(this, "mVisiblePercent", KX_PROP_TYPE_F32, &mVisiblePercent));
    list.add(KxProperty::field(this, "mForcedVisiblePercent", KX_PROP_TYPE_BOOL, &mForcedVisiblePercent));
    list.add(KxProperty::field(this, "mMoreSmoothFade", KX_PROP_TYPE_BOOL, &mMoreSmoothFade));
    list.add(KxProperty::field(this, "mLODBeginDistance", KX_PROP_TYPE_F32, &mLODBeginDistance));
    list.add(KxProperty::field(this, "mLODEndDistance", KX_PROP_TYPE_F32, &mLODEndDistance));
    list.add(KxProperty::field(this, "mLOD", KX_PROP_TYPE_U32, &mLOD));
    list.add(KxProperty::field(this, "mResourceOverrideVisiblePercent", KX_PROP_TYPE_BOOL,
                               &mResourceOverrideVisiblePercent));
    list.add(KxProperty::field(this, "mResourceVisiblePercent", KX_PROP_TYPE_F32, &mResourceVisiblePercent));
    list.add(KxProperty::field(this, "mResourceOverrideClusterSize", KX_PROP_TYPE_BOOL, &mResourceOverrideClusterSize));
    list.add(KxProperty::field(this, "mResourceClusterSize", KX_PROP_TYPE_F32, &mResourceClusterSize));
    list.add(KxProperty::field(this, "mUseAlphaToCoverage", KX_PROP_TYPE_BOOL, &mUseAlphaToCoverage));
    list.add(KxProperty::field(this, "mWindMask", KX_PROP_TYPE_U32, &mWindMask));
    list.add(KxProperty::field(this, "mLightMaskMargine", KX_PROP_TYPE_F32, &mLightMaskMargine));
    list.add(KxProperty::field(this, "mLightMaskBlendFactor", KX_PROP_TYPE_F32, &mLightMaskBlendFactor));
    list.add(KxProperty::field(this, "mpTarget", KX_PROP_TYPE_CLASSREF, &mpTarget));
    list.add(KxProperty::field(this, "mNoCulling", KX_PROP_TYPE_BOOL, &mNoCulling));
    list.add(KxProperty::field(this, "mOutputPath", KX_PROP_TYPE_STRING, &mOutputPath));
    list.add(KxProperty::field(this, "mSBCOffset", KX_PROP_TYPE_VECTOR3, &mSBCOffset));
}

// ---- Shared buffers ----

void sGrass::releaseBuffer(nDraw::IndexBuffer*& buffer) {
    if (buffer != nullptr) buffer->release();
    buffer = nullptr;
}

void sGrass::createBuffers() {
    lock();
    static const f32 CORNERS[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    mpCornerVertices = nDraw::allocate<nDraw::VertexBuffer>(16u, u32(nDraw::kUsageStatic),
                                                             static_cast<const void*>(CORNERS));
    if (mpCornerVertices != nullptr && mpCornerVertices->getHandle() == nullptr) {
        mpCornerVertices->release();
        mpCornerVertices = nullptr;
    }
    mpBladeIndices[2] = makeGrassPattern(BLADE_LOD0, BLADE_GROUPS[0], 8);
    mpBladeIndices[1] = makeGrassPattern(BLADE_LOD1, BLADE_GROUPS[1], 8);
    mpBladeIndices[0] = makeGrassPattern(BLADE_LOD2, BLADE_GROUPS[2], 8);
    mpBladePointIndices = makeGrassPattern(POINT, BLADE_GROUPS[0], 8);
    mpQuadIndices = makeGrassPattern(QUAD, QUAD_GROUPS, 4);
    mpQuadPointIndices = makeGrassPattern(POINT, QUAD_GROUPS, 4);
    unlock();
}

// ---- Frame step and LOD ----

void sGrass::update() {
    kxTraceCall("sGrass", "update");
    // The whole units of the fade end; a setting below one unit (or NaN)
    // gives no map, and the matrices stay as they were.
    const f32 end = mFadeEndDistance;
    const f32 d = end >= 1.0f ? f32(u32(std::fmin(end, 4294967040.0f))) : 0.0f;
    if (d == 0.0f) {
        mFirstFrame = false;
        return;
    }
    KxMatrix44 projection;
    projection.setOrthoLH(d, d, 1.0f, 2.0f * d);
    if (sCamera* cameras = sCamera::getInstance()) {
        const f32 step = d * 0.001953125f;
        for (u32 n = 0; n < VIEWPORT_NUM; ++n) {
            const sCamera::Viewport& viewport = cameras->getViewport(n);
            const uCamera* camera = cameras->getViewportCamera(n);
            if (!viewport.mVisible || camera == nullptr) continue;
            // Whole texels, so the map does not shimmer as the camera moves.
            const KxVector3& p = camera->getWorldEye();
            const KxVector3 eye{std::floor(p.x / step) * step, p.y + d, std::floor(p.z / step) * step, 0.0f};
            KxMatrix44 view;
            view.setLookAtLH(eye, {eye.x, eye.y - 1.0f, eye.z, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
            mMapViewProj[n] = view * projection;
        }
    }
    mFirstFrame = false;
}

u32 sGrass::getLOD(f32 distance) const {
    if (mLOD != LOD_BY_DISTANCE) return mLOD;
    f32 t = (distance - mLODBeginDistance) / (mLODEndDistance - mLODBeginDistance);
    if (!(t > 0.0f)) return 0;
    if (t > 1.0f) t = 1.0f;
    return u32(std::floor(2.0f * t));
}

// ---- Fields and marks ----

void sGrass::registerGrass(uGrassField* grass) {
    lock();
    mGrassList.push(grass);
    unlock();
}

void sGrass::unregisterGrass(uGrassField* grass) {
    lock();
    mGrassList.remove(grass);
    unlock();
}

uGrassField* sGrass::getGrass(u32 index) const { return static_cast<uGrassField*>(mGrassList.get(index)); }

void sGrass::addMark(uGrassMark* mark) {
    if (mMarkList.getLength() >= MARK_MAX) {
        KxObject* oldest = mMarkList.get(0);
        mMarkList.removeAt(0);
        if (oldest != nullptr && oldest->isKindOf(&cUnit::DTI)) static_cast<cUnit*>(oldest)->requestDelete();
    }
    mMarkList.push(mark);
}

void sGrass::removeMark(uGrassMark* mark) { mMarkList.remove(mark); }

uGrassMark* sGrass::getMark(u32 index) const { return static_cast<uGrassMark*>(mMarkList.get(index)); }

void sGrass::bindMarkSwitches(cDraw& draw, u32 points, u32 count) {
    // The draw's state cache writes a switch only when its value changes.
    draw.setShaderOption(SWITCH_POINT_MARKS, points != 0 ? SWITCH_POINT_MARKS_ON : SWITCH_POINT_MARKS);
    draw.setShaderOption(SWITCH_OTHER_MARKS, count > points ? SWITCH_OTHER_MARKS_ON : SWITCH_OTHER_MARKS);
}

void sGrass::bindMarks(cDraw& draw, const f32* block) const {
    if (block == nullptr) return;
    bindMarkSwitches(draw, u32(block[1]), u32(block[2]));
    draw.bindConstants(BLOCK_MARKS, block);
}

const f32* sGrass::setupMarks(cDraw& draw, const KxVector3& min, const KxVector3& max, const f32* previous) const {
    uGrassMark* held[MARKS_PER_DRAW];
    u32 count = 0;
    for (u32 i = 0; i < getMarkNum(); ++i) {
        uGrassMark* mark = getMark(i);
        sScene::Box box;
        if (mark == nullptr || mark->getBeFlag() != cUnit::BE_ALIVE || !mark->getDraw() || !mark->isShown()) continue;
        if (!mark->getBoundingBox(box) || !touches(box, min, max)) continue;
        const u32 priority = mark->getPriority();
        u32 at = 0;
        while (at < count && held[at]->getPriority() >= priority) ++at;
        if (at == MARKS_PER_DRAW) continue;
        const u32 last = count < MARKS_PER_DRAW ? count : MARKS_PER_DRAW - 1;
        for (u32 k = last; k > at; --k) held[k] = held[k - 1];
        held[at] = mark;
        if (count < MARKS_PER_DRAW) ++count;
    }
    // Point marks from the front in priority order, the others from the back.
    uGrassMark* ordered[MARKS_PER_DRAW] = {};
    u32 points = 0, back = count;
    for (u32 i = 0; i < count; ++i) {
        if (held[i]->mKind == KIND_POINT_MARK) {
            ordered[points++] = held[i];
        } else {
            ordered[--back] = held[i];
        }
    }
    f32 words[MARK_BLOCK_WORDS] = {};
    writeRow(words, {0.0f, f32(points), f32(count), 0.0f});
    for (u32 i = 0; i < count; ++i) {
        const uGrassMark& mark = *ordered[i];
        writeRow(words + 4 + 4 * i, {mark.mMark, mark.mFreeze, mark.mColorTeak, 0.0f});
        writeRow(words + 4 + 4 * (MARKS_PER_DRAW + i), mark.getShapeBase());
        writeRow(words + 4 + 4 * (2 * MARKS_PER_DRAW + i), mark.getShapeExtent());
    }
    bindMarkSwitches(draw, points, count);
    // Only a block this draw wrote is known to hold MARK_BLOCK_WORDS words.
    const bool bound = previous != nullptr && draw.getSlot(BLOCK_MARKS).mpValue == previous;
    if (bound && std::memcmp(previous, words, sizeof words) == 0) return previous;
    f32* block = draw.writeConstants(BLOCK_MARKS, MARK_BLOCK_WORDS);
    if (block != nullptr) std::memcpy(block, words, sizeof words);
    return block;
}

// ---- Point-map targets ----

nDraw::Texture* sGrass::makeTarget(u32 size, u32 format, u32 usage) {
    nDraw::Texture* target = nDraw::allocate<nDraw::Texture>(size, size, 1u, 1u, format, usage, 0u,
                                                             static_cast<nDraw::Texture*>(nullptr),
                                                             static_cast<const void*>(nullptr));
    return target;
}

void sGrass::releaseTarget(nDraw::Texture*& target) {
    if (target == nullptr) return;
    const s32 count = target->getRefCount();
    target->release();
    if (count == 1) target = nullptr;
}

void sGrass::computePointMapParam() {
    const f32 s = f32(mTargetSize);
    mPointMapParam[0] = {s * 0.5f, s * 0.5f, 1.0f / (s * 0.5f), 1.0f / (s * 0.5f)};
    mPointMapParam[1] = {-0.5f / s, -0.5f / s, 0.0f, 0.0f};
}

void sGrass::acquireTargets() {
    lock();
    if (mpTarget != nullptr) {
        mpTarget->addRef();
    } else {
        mpTarget = makeTarget(mTargetSize, TARGET_FORMAT, nDraw::kUsageRenderTarget);
    }
    if (mpDepthTarget != nullptr) {
        mpDepthTarget->addRef();
    } else {
        mpDepthTarget = makeTarget(mTargetSize, DEPTH_TARGET_FORMAT, nDraw::kUsageDepthStencil);
    }
    computePointMapParam();
    unlock();
}

void sGrass::releaseTargets() {
    lock();
    releaseTarget(mpTarget);
    releaseTarget(mpDepthTarget);
    unlock();
}

void sGrass::writePointMapConstants(f32 (&out)[24], u32 viewport) const {
    out[0] = mPointMapValue;
    out[1] = mPointMapParam[1].x;
    out[2] = mPointMapParam[1].y;
    out[3] = 0.0f;
    writeRow(out + 4, mPointMapParam[0]);
    std::memcpy(out + 8, mMapViewProj[viewport % VIEWPORT_NUM].m, sizeof(KxMatrix44));
}
