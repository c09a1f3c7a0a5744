#include "fx/environment/uEnvMap.h"

#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uEnvMapCommon.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(uEnvMap, cUnit, 0);

bool uEnvMap::sSLI = false;

namespace {

constexpr u32 kEnvColourFormat = 38;
constexpr u32 kEnvDepthFormat = 15;
constexpr u32 kEnvCubeFlags = 0x408008;
constexpr u32 kEnvFacePriority = 100;
constexpr u32 kEnvKernelPasses = 4;
constexpr f32 kEnvKernelTurn = 0.3926991f;  // pi / 8: the half angle of a 45-degree turn
constexpr f32 kEnvFaceFov = 1.5707964f;
constexpr u32 kEnvBlurSourceWord = 5, kEnvFadeWord = 6, kEnvBlurWords = 7;

void envWords(const KxMatrix44& matrix, f32 (&words)[16]) { std::memcpy(words, matrix.m, sizeof(words)); }

u32 envLevels(const nDraw::Texture& texture) { return texture.getLevelCount() == 0 ? 1 : texture.getLevelCount(); }

// v rotated by the unit quaternion (axis * s, c).
KxVector3 envRotate(const KxVector3& v, const KxVector3& axis, f32 s, f32 c) {
    const KxVector3 q = axis * s;
    const KxVector3 t{2.0f * (q.y * v.z - q.z * v.y), 2.0f * (q.z * v.x - q.x * v.z), 2.0f * (q.x * v.y - q.y * v.x),
                      0.0f};
    const KxVector3 qt{q.y * t.z - q.z * t.y, q.z * t.x - q.x * t.z, q.x * t.y - q.y * t.x, 0.0f};
    return v + t * c + qt;
}

}  // namespace

uEnvMap::uEnvMap() : mSceneEnable(nEnvMap::sceneAttributeOn()) { setDrawMode(1); }

uEnvMap::~uEnvMap() {
    nEnvMap::releaseScene(mpScene);
    nEnvMap::holdCube(mpCubeMap, nullptr);
    releaseTargets();
}

void uEnvMap::buildPropertyList(KxPropertyList& list) {
    using T = uEnvMap;
    constexpr u32 inspected = KX_PROP_TRANSIENT;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCenterPos", KX_PROP_TYPE_VECTOR3, &mCenterPos));
    list.add(KxProperty::field(this, "mCameraTarget", KX_PROP_TYPE_BOOL, &mCameraTarget));
    list.add(KxProperty::field(this, "mNear", KX_PROP_TYPE_F32, &mNear));
    list.add(KxProperty::field(this, "mFar", KX_PROP_TYPE_F32, &mFar));
    list.add(KxProperty::field(this, "mBkColor", KX_PROP_TYPE_COLOR, &mBkColor));
    list.add(KxProperty::field(this, "mFogEnable", KX_PROP_TYPE_BOOL, &mFogEnable));
    list.add(KxProperty::accessor<&T::getTimeSharedRendering, &T::setTimeSharedRendering>(
        this, "mTimeSharedRendering", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mMSAA", KX_PROP_TYPE_U32, &mMSAA));
    list.add(KxProperty::accessor<&T::getUpdateInterval, &T::setUpdateInterval>(this, "mUpdateInterval",
                                                                                  KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_U32, &mParentNo));
    list.add(KxProperty::field(this, "mCubicBlurPow", KX_PROP_TYPE_F32, &mCubicBlurPow));
    KxProperty cube;
    list.add(KxProperty::initCustom<&T::getCubeMap, &T::setCubeMap>(cube, this, "mpCubeMap", "resource", 0));
    list.add(KxProperty::field(this, "mpCubeMapFace", KX_PROP_TYPE_CLASSREF, &mpCubeMapFace, inspected));
    list.add(KxProperty::fieldArray(this, "mpCubeMapSource", KX_PROP_TYPE_CLASSREF, mpCubeMapSource, SOURCE_NUM,
                                    inspected));
    list.add(KxProperty::accessor<&T::getSceneEnable, &T::setSceneEnable>(
        this, "mSceneEnable", KX_PROP_TYPE_BOOL, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpScene", KX_PROP_TYPE_CLASSREF, &mpScene, inspected));
}

void uEnvMap::init() {
    if (mpCubeMap != nullptr) return;
    cResource* cube = nEnvMap::loadDefaultCube();
    setCubeMap(cube);
    nEnvMap::holdCube(cube, nullptr);
}

// ---- Targets and settings ----

void uEnvMap::releaseTargets() {
    nEnvMap::releaseTexture(mpCubeMapFace);
    nEnvMap::releaseTexture(mpDepthStencil);
    for (nDraw::Texture*& source : mpCubeMapSource) nEnvMap::releaseTexture(source);
}

void uEnvMap::createTargets(u32 side, u32 levels) {
    releaseTargets();
    if (side == 0) return;
    mpCubeMapFace = nDraw::Texture::constructShared(getDTI()->getName(), "CubeMapFace", side, side, levels, 1,
                                                    kEnvColourFormat, nDraw::kUsageRenderTarget, 0);
    mpDepthStencil = nDraw::allocate<nDraw::Texture>(side, side, levels, 1u, kEnvDepthFormat,
                                                     u32(nDraw::kUsageDepthStencil), 0u,
                                                     static_cast<nDraw::Texture*>(nullptr),
                                                     static_cast<const void*>(nullptr));
    for (nDraw::Texture*& source : mpCubeMapSource) {
        source = nDraw::allocate<nDraw::Texture>(side, side, levels, 6u, kEnvColourFormat,
                                                 u32(nDraw::kUsageRenderTarget), kEnvCubeFlags,
                                                 static_cast<nDraw::Texture*>(nullptr),
                                                 static_cast<const void*>(nullptr));
    }
}

void uEnvMap::createScene() {
    nDraw::Texture* cube = nEnvMap::cubeTexture(mpCubeMap);
    if (cube == nullptr) return;
    nEnvMap::releaseScene(mpScene);
    if (mSceneEnable) mpScene = nEnvMap::createScene(cube->getWidth());
}

bool uEnvMap::targetsReady() const {
    if (mpCubeMapFace == nullptr || mpDepthStencil == nullptr) return false;
    if (mCycleLength < 2) return true;
    for (const nDraw::Texture* source : mpCubeMapSource) {
        if (source == nullptr) return false;
    }
    return true;
}

void uEnvMap::setCubeMap(cResource* cube) {
    if (cube == mpCubeMap) return;
    nEnvMap::holdCube(mpCubeMap, cube);
    // A null cube keeps the old targets; the unit then draws nothing.
    const nDraw::Texture* texture = nEnvMap::cubeTexture(mpCubeMap);
    if (texture == nullptr) return;
    createTargets(texture->getWidth(), envLevels(*texture));
    createScene();
}

void uEnvMap::setUpdateInterval(u32 interval) {
    if (interval == mUpdateInterval) return;
    const u32 n = interval == 0 ? 1 : interval;
    mUpdateInterval = n;
    mCycleLength = sSLI ? (n + 1) / 2 : n;
    mCyclePhase = mRestartGate = n - 1;
    mCycleCount = mFacesDone = mBlurLevelsDone = 0;
}

void uEnvMap::setTimeSharedRendering(bool on) {
    if (on == mTimeSharedRendering) return;
    mTimeSharedRendering = on;
    mFacesDone = mBlurLevelsDone = 0;
}

void uEnvMap::setSceneEnable(bool on) {
    if (on == mSceneEnable) return;
    mSceneEnable = on;
    createScene();
}

void uEnvMap::followSceneAttribute() { setSceneEnable(nEnvMap::sceneAttributeOn()); }

// ---- Placement ----

void uEnvMap::move() {
    cUnit* parent = mpParent.get();
    if (parent != nullptr && !parent->isAlive()) mpParent.set(nullptr);
}

void uEnvMap::addPosition(const KxVector3& offset, const KxVector3& second) {
    cUnit::addPosition(offset, second);
    mWorldCenter = mWorldCenter + KxVector4{offset.x, offset.y, offset.z, 0.0f};
    if (mpParent.get() == nullptr) mCenterPos = mCenterPos + offset;
}

void uEnvMap::placeCenter(cDraw& draw) {
    mCenterDirty = false;
    mWorldCenter = KxVector4{mCenterPos.x, mCenterPos.y, mCenterPos.z, 0.0f};
    if (mCameraTarget) {
        mWorldCenter = draw.getCameraPosition() + draw.getCameraDirection() * draw.getTargetDistance();
        mWorldCenter.w = 0.0f;
    } else if (mpParent.get() != nullptr) {
        nEnvMap::placeByParent(mpParent, mParentNo, mCenterPos, mWorldCenter);
    }
}

// ---- The refresh ----

uEnvMap::Work uEnvMap::planWork(u32 levels) const {
    const u32 facesLeft = nEnvMap::FACE_NUM - mFacesDone;
    const u32 blurLeft = levels - 1 - mBlurLevelsDone;
    Work work;
    if (!mTimeSharedRendering) {
        if (mFacesDone < nEnvMap::FACE_NUM) work = Work{facesLeft, blurLeft};
        return work;
    }
    const u32 framesLeft = mCycleLength > mCyclePhase ? mCycleLength - mCyclePhase : 1;
    const u32 left = facesLeft + blurLeft;
    if (left == 0) return work;
    u32 share = left / framesLeft;
    if (share < 1) share = 1;
    work.mFaces = share < facesLeft ? share : facesLeft;
    work.mLevels = share - work.mFaces;
    if (work.mLevels > blurLeft) work.mLevels = blurLeft;
    return work;
}

f32 uEnvMap::blurRadius(f32 power) {
    const f32 p = power < 1.0f || !(power == power) ? 1.0f : power;
    return std::sqrt(std::pow(0.125f, -1.0f / p) - 1.0f) * 0.25f;
}

f32 uEnvMap::crossFadeWeight() const { return f32(mCyclePhase) / f32(mUpdateInterval); }

nDraw::Texture* uEnvMap::refreshTarget() const {
    if (mCycleLength < 2) return nEnvMap::cubeTexture(mpCubeMap);
    return mpCubeMapSource[mCycleCount % SOURCE_NUM];
}

nDraw::Texture* uEnvMap::crossFadeSource(bool newer) const {
    if (mCycleCount < 2) return mpCubeMapSource[0];
    return mpCubeMapSource[(mCycleCount + (newer ? 2 : 1)) % SOURCE_NUM];
}

void uEnvMap::advanceCycle() {
    mCyclePhase = (mCyclePhase + 1) % mCycleLength;
    if (mCyclePhase != 0 || (sSLI && mRestartGate != 0)) return;
    mCycleCount = mCycleCount == 5 ? 3 : mCycleCount + 1;
    mFacesDone = mBlurLevelsDone = 0;
    mCenterDirty = true;
}

void uEnvMap::draw(cDraw& draw) {
    nDraw::Texture* cube = nEnvMap::cubeTexture(mpCubeMap);
    // A target that could not be made would be bound untested: skip.
    if (cube == nullptr || !targetsReady()) return;
    if (mCenterDirty) placeCenter(draw);
    nDraw::Texture* target = refreshTarget();
    const u32 levels = envLevels(*cube);
    const Work work = planWork(levels);
    draw.setSceneTarget(INDEX_FACE, false);
    draw.setBasePriority(1);
    draw.beginBranch(nEnvMap::ENV_DRAW_MASK, "EnvCube");
    if (sScene* scene = sScene::getInstance()) scene->applyToneMap(draw);
    for (u32 k = 0; k < work.mFaces; ++k) renderFace(draw, target, mFacesDone + k);
    mFacesDone += work.mFaces;
    for (u32 l = mBlurLevelsDone + 1; l <= mBlurLevelsDone + work.mLevels; ++l) {
        blurLevel(draw, target, std::ldexp(mCubicBlurPow, 1 - s32(l)), l);
    }
    mBlurLevelsDone += work.mLevels;
    if (mCycleLength > 1) crossFade(draw, cube);
    draw.endBranch();
    // The centre of the next refresh is placed at its first draw.
    advanceCycle();
    if (mCenterDirty) placeCenter(draw);
}

void uEnvMap::renderFace(cDraw& draw, nDraw::Texture* target, u32 face) {
    const u32 w = target->getWidth(), h = target->getHeight(), levels = envLevels(*target);
    const bool scenePath = mSceneEnable && mpScene != nullptr;
    draw.setSceneTarget(INDEX_FACE, false);
    draw.setBasePriority(face);
    KxMatrix44 view, projection;
    projection.setPerspectiveFovLH(mNear, mFar, kEnvFaceFov, 1.0f);
    const KxVector3 eye{mWorldCenter.x, mWorldCenter.y, mWorldCenter.z, 0.0f};
    view.setLookAtLH(eye, eye + nEnvMap::FACE_DIRECTION[face], nEnvMap::FACE_UP[face]);
    f32 viewWords[16], projectionWords[16];
    envWords(view, viewWords);
    envWords(projection, projectionWords);
    const cDraw::Rect whole{0, 0, s32(w), s32(h)};
    if (!scenePath) {
        draw.beginBranch(nEnvMap::ENV_DRAW_MASK, "EnvCube");
        draw.setSceneTarget(INDEX_RENDER, false);
        draw.setBasePriority(kEnvFacePriority);
        draw.setCamera(viewWords, projectionWords, whole, nEnvMap::CAMERA_DISTANCE);
        draw.setRenderTarget(mpCubeMapFace->getRenderTargetView(0), mpDepthStencil->getDepthStencilView(0), 0);
        const f32 clear[4] = {f32(mBkColor.r) / 255.0f, f32(mBkColor.g) / 255.0f, f32(mBkColor.b) / 255.0f,
                              f32(mBkColor.a) / 255.0f};
        draw.clear(nEnvMap::CLEAR_ALL, clear, 1.0f, 0);
    } else {
        draw.setSceneTarget(INDEX_FACE, false);
        draw.setBasePriority(kEnvFacePriority);
        draw.setCamera(viewWords, projectionWords, whole, nEnvMap::CAMERA_DISTANCE);
        draw.beginSceneBranch(mpScene, nEnvMap::ENV_DRAW_MASK, "SceneEnv");
    }
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    draw.setSceneTarget(INDEX_COPY, false);
    draw.setBasePriority(kEnvFacePriority);
    draw.setRenderTarget(target->getRenderTargetView(face * levels), nullptr, 0);
    draw.setViewport(whole);
    draw.setTechnique(draw.identityOf(nEnvMap::COPY_SHADER), 0);
    draw.bindDefault(nEnvMap::MIP_SOURCE, nEnvMap::MIP_SOURCE);
    uFilter::setScreenPassStates(draw, BLEND_STATE, kxDefaultBlendFactor.toWord());
    nEnvMap::blitCopy(draw, scenePath ? nEnvMap::sceneResult(*mpScene) : mpCubeMapFace, w, h);
    draw.endBranch();
}

void uEnvMap::setCubePassStates(cDraw& draw) {
    draw.setStreamLayout(0, draw.identityOf(nEnvMap::FACE_VERTEX_FORMAT));
    uFilter::setScreenPassStates(draw, BLEND_STATE, kxDefaultBlendFactor.toWord());
    draw.setTopology(nEnvMap::STRIP);
}

void uEnvMap::blurLevel(cDraw& draw, nDraw::Texture* target, f32 power, u32 level) {
    const f32 p = power < 1.0f || !(power == power) ? 1.0f : power;
    const f32 radius = blurRadius(p);
    const u32 levels = envLevels(*target);
    const u32 side = target->getWidth() >> level ? target->getWidth() >> level : 1;
    const cDraw::Rect rect{0, 0, s32(side), s32(side)};
    draw.setSceneTarget(INDEX_BLUR, false);
    draw.setBasePriority(level);
    const f32 zeros[5] = {};
    draw.setConstants(BLUR_CLEAR_BLOCK, zeros, 5);
    const f32 levelWord = f32(level);
    draw.setConstants(nEnvMap::LEVEL_BLOCK, &levelWord, 1);
    for (u32 k = 0; k < kEnvKernelPasses; ++k) {
        const f32 theta = f32(k) * kEnvKernelTurn;
        const f32 s = std::sin(theta), c = std::cos(theta);
        for (u32 face = 0; face < nEnvMap::FACE_NUM; ++face) {
            const KxVector3 u = envRotate(nEnvMap::FACE_UP[face], nEnvMap::FACE_DIRECTION[face], s, c);
            draw.setRenderTarget(mpCubeMapFace->getRenderTargetView(level), nullptr, 0);
            draw.setViewport(rect);
            if (f32* block = draw.setConstantBuffer(BLUR_BLOCK, true, kEnvBlurWords)) {
                block[0] = u.x, block[1] = u.y, block[2] = u.z, block[3] = radius, block[4] = p;
                block[kEnvBlurSourceWord] = f32(k == 0 ? level - 1 : level);
            }
            draw.setTechnique(draw.identityOf(BLUR_SHADER), 0);
            setCubePassStates(draw);
            draw.setTexture(SOURCE_CUBE, target);
            nEnvMap::drawFaceQuad(draw, face);
            // The blurred level back into the face it came from.
            draw.setRenderTarget(target->getRenderTargetView(face * levels + level), nullptr, 0);
            draw.setTechnique(draw.identityOf(nEnvMap::COPY_SHADER), 0);
            draw.bindDefault(nEnvMap::MIP_SOURCE, nEnvMap::MIP_LEVEL_SOURCE);
            nEnvMap::blitCopy(draw, mpCubeMapFace, side, side);
        }
    }
}

void uEnvMap::crossFade(cDraw& draw, nDraw::Texture* cube) {
    nDraw::Texture* older = crossFadeSource(false);
    nDraw::Texture* newer = crossFadeSource(true);
    const u32 levels = envLevels(*cube);
    const f32 t = crossFadeWeight();
    draw.setSceneTarget(INDEX_BLUR, false);
    draw.setBasePriority(kEnvFacePriority);
    for (u32 face = 0; face < nEnvMap::FACE_NUM; ++face) {
        for (u32 m = 0; m < levels; ++m) {
            const u32 side = cube->getWidth() >> m ? cube->getWidth() >> m : 1;
            draw.setRenderTarget(cube->getRenderTargetView(face * levels + m), nullptr, 0);
            draw.setViewport(cDraw::Rect{0, 0, s32(side), s32(side)});
            if (f32* block = draw.setConstantBuffer(BLUR_BLOCK, true, kEnvBlurWords)) {
                block[kEnvBlurSourceWord] = f32(m);
                block[kEnvFadeWord] = t;
            }
            draw.setTechnique(draw.identityOf(BLUR_SHADER), 1);
            setCubePassStates(draw);
            draw.setTexture(SOURCE_CUBE, older);
            draw.setTexture(NEWER_CUBE, newer);
            nEnvMap::drawFaceQuad(draw, face);
        }
    }
}
