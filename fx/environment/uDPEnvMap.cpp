#include "fx/environment/uDPEnvMap.h"

#include <cstring>

#include "app/unit/sUnit.h"
#include "core/math/KxColor.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uEnvMapCommon.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(uDPEnvMap, cUnit, 0);

namespace {

constexpr u32 kDPColourFormat = 7;
constexpr u32 kDPDepthFormat = 15;
constexpr u32 kDPFullChain = 0;
constexpr u32 kDPBasePriority = 1;
constexpr f32 kDPOrthoNear = 1.0f, kDPOrthoFar = 1000.0f;
const KxVector3 kDPUp{0.0f, 0.0f, 1.0f, 0.0f};
const KxVector3 kDPUpperDirection{0.0f, 1.0f, 0.0f, 0.0f};
const KxVector3 kDPLowerDirection{0.0f, -1.0f, 0.0f, 0.0f};

void dpWords(const KxMatrix44& matrix, f32 (&words)[16]) { std::memcpy(words, matrix.m, sizeof(words)); }

void dpLookAt(const KxVector4& centre, const KxVector3& direction, KxMatrix44& view) {
    const KxVector3 eye{centre.x, centre.y, centre.z, 0.0f};
    view.setLookAtLH(eye, eye + direction, kDPUp);
}

}  // namespace

uDPEnvMap::uDPEnvMap() { setDrawMode(1); }

uDPEnvMap::~uDPEnvMap() {
    nEnvMap::releaseScene(mpScene);
    nEnvMap::holdCube(mpCubeMap, nullptr);
    releaseTargets();
}

void uDPEnvMap::buildPropertyList(KxPropertyList& list) {
    using T = uDPEnvMap;
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCenterPos", KX_PROP_TYPE_VECTOR3, &mCenterPos));
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mNear", KX_PROP_TYPE_F32, &mNear));
    list.add(KxProperty::field(this, "mFar", KX_PROP_TYPE_F32, &mFar));
    list.add(KxProperty::field(this, "mFogEnable", KX_PROP_TYPE_BOOL, &mFogEnable));
    list.add(KxProperty::field(this, "mMSAA", KX_PROP_TYPE_U32, &mMSAA));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_U32, &mParentNo));
    KxProperty cube;
    list.add(KxProperty::initCustom<&T::getCubeMap, &T::setCubeMap>(cube, this, "mpCubeMap", "resource", 0));
    list.add(KxProperty::fieldArray(this, "mpParaboloidMap", KX_PROP_TYPE_CLASSREF, mpParaboloidMap, 2,
                                    KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&T::getParaboloidMapSize, &T::setParaboloidMapSize>(this, "mParaboloidMapSize",
                                                                                        KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSceneEnable, &T::setSceneEnable>(
        this, "mSceneEnable", KX_PROP_TYPE_BOOL, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpScene", KX_PROP_TYPE_CLASSREF, &mpScene, KX_PROP_TRANSIENT));
}

void uDPEnvMap::init() {
    createTargets();
    if (mpCubeMap == nullptr) {
        cResource* cube = nEnvMap::loadDefaultCube();
        setCubeMap(cube);
        nEnvMap::holdCube(cube, nullptr);
    }
    createScene();
}

// ---- Targets ----

void uDPEnvMap::releaseTargets() {
    for (nDraw::Texture*& half : mpParaboloidMap) nEnvMap::releaseTexture(half);
    nEnvMap::releaseTexture(mpDepthStencil);
    nEnvMap::releaseTexture(mpTempMap);
}

void uDPEnvMap::createTargets() {
    releaseTargets();
    const char* group = getDTI()->getName();
    const u32 s = mParaboloidMapSize;
    if (s == 0) return;
    const auto make = [&](const char* name, u32 format, u32 usage) {
        return nDraw::Texture::constructShared(group, name, s, s, kDPFullChain, 1, format, usage, 0);
    };
    mpParaboloidMap[0] = make("PB0", kDPColourFormat, nDraw::kUsageRenderTarget);
    mpParaboloidMap[1] = make("PB1", kDPColourFormat, nDraw::kUsageRenderTarget);
    mpDepthStencil = make("DepthStencil", kDPDepthFormat, nDraw::kUsageDepthStencil);
    mpTempMap = make("Temp Map", kDPColourFormat, nDraw::kUsageRenderTarget);
}

void uDPEnvMap::createScene() {
    nEnvMap::releaseScene(mpScene);
    if (mSceneEnable) mpScene = nEnvMap::createScene(mParaboloidMapSize);
}

bool uDPEnvMap::targetsReady() const {
    return mpParaboloidMap[0] != nullptr && mpParaboloidMap[1] != nullptr && mpDepthStencil != nullptr &&
           mpTempMap != nullptr;
}

void uDPEnvMap::setCubeMap(cResource* cube) { nEnvMap::holdCube(mpCubeMap, cube); }

void uDPEnvMap::setParaboloidMapSize(u32 size) {
    if (size == mParaboloidMapSize) return;
    mParaboloidMapSize = size;
    createTargets();
    createScene();
}

void uDPEnvMap::setSceneEnable(bool on) {
    if (on == mSceneEnable) return;
    mSceneEnable = on;
    createScene();
}

void uDPEnvMap::followSceneAttribute() {
    const bool on = nEnvMap::sceneAttributeOn();
    if (on == mSceneEnable) return;
    mSceneEnable = on;
    createScene();
}

// ---- Placement ----

void uDPEnvMap::move() {
    mWorldCenter = KxVector4{mCenterPos.x, mCenterPos.y, mCenterPos.z, 0.0f};
    if (mpParent.get() != nullptr) {
        // A dead parent is dropped and leaves the local centre for this frame.
        nEnvMap::placeByParent(mpParent, mParentNo, mCenterPos, mWorldCenter);
        return;
    }
    cUnit* camera = mpCamera.get();
    if (camera != nullptr && camera->isKindOf(&uCamera::DTI)) {
        const KxVector3& target = static_cast<uCamera*>(camera)->mTargetPos;
        mWorldCenter = KxVector4{target.x, target.y, target.z, 0.0f};
    }
}

void uDPEnvMap::addPosition(const KxVector3& offset, const KxVector3& second) {
    cUnit::addPosition(offset, second);
    mWorldCenter = mWorldCenter + KxVector4{offset.x, offset.y, offset.z, 0.0f};
    if (mpParent.get() == nullptr) mCenterPos = mCenterPos + offset;
}

// ---- Drawing ----

void uDPEnvMap::depthTerms(f32 nearDistance, f32 farDistance, f32 (&terms)[2]) {
    const f32 range = farDistance - nearDistance;
    terms[0] = range != 0.0f ? farDistance / range : 1.0f;
    terms[1] = -terms[0] * nearDistance;
}

void uDPEnvMap::draw(cDraw& draw) {
    // A target that could not be made would be bound untested: skip.
    if (nEnvMap::cubeTexture(mpCubeMap) == nullptr || !targetsReady()) return;
    renderParaboloid(draw, mpParaboloidMap[0], kDPUpperDirection);
    renderParaboloid(draw, mpParaboloidMap[1], kDPLowerDirection);
    convertToCube(draw);
}

void uDPEnvMap::beginHalf(cDraw& draw, nDraw::Texture* target, const KxVector3& d, bool scenePath) {
    const u32 w = target->getWidth(), h = target->getHeight();
    draw.setSceneTarget(INDEX_BRANCH, false);
    draw.setBasePriority(kDPBasePriority);
    draw.beginBranch(nEnvMap::ENV_DRAW_MASK, "ParaboloidMap");
    KxMatrix44 view, projection;
    dpLookAt(mWorldCenter, d, view);
    projection.setOrthoLH(1.0f, 1.0f, kDPOrthoNear, kDPOrthoFar);
    f32 viewWords[16], projectionWords[16];
    dpWords(view, viewWords);
    dpWords(projection, projectionWords);
    draw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(w), s32(h)}, nEnvMap::CAMERA_DISTANCE);
    if (!scenePath) {
        draw.setSceneTarget(INDEX_RENDER, false);
        draw.setBasePriority(kDPBasePriority);
        draw.setRenderTarget(target->getRenderTargetView(0), mpDepthStencil->getDepthStencilView(0), 0);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        draw.clear(nEnvMap::CLEAR_ALL, black, 1.0f, 0);
    } else {
        draw.setSceneTarget(INDEX_BRANCH, false);
        draw.setBasePriority(kDPBasePriority);
        // The scene's draws write its main target scaled by the tone-map
        // block and its fixed work, recorded as the branch opens, reads it
        // back with the same block: it must be current before the branch.
        if (sScene* scene = sScene::getInstance()) scene->applyToneMap(draw);
        draw.beginSceneBranch(mpScene, nEnvMap::ENV_DRAW_MASK, "SceneParaboloid");
        draw.bindDefault(SCENE_PARABOLOID, SCENE_PARABOLOID_ON);
    }
    draw.bindDefault(PARABOLOID_PLACE, PARABOLOID_PLACE_ON);
    f32 terms[2];
    depthTerms(mNear, mFar, terms);
    draw.setConstants(DEPTH_TERMS_BLOCK, terms, 2);
    // The slab in front of the centre, whatever the angle: the orthographic
    // projection above does not describe the hemisphere.
    const KxVector3 c{mWorldCenter.x, mWorldCenter.y, mWorldCenter.z, 0.0f};
    f32 planes[24] = {};
    const f32 nearPlane[4] = {d.x, d.y, d.z, -(c + d * mNear).dot(d)};
    const f32 farPlane[4] = {-d.x, -d.y, -d.z, (c + d * mFar).dot(d)};
    std::memcpy(planes, nearPlane, sizeof(nearPlane));
    std::memcpy(planes + 4, farPlane, sizeof(farPlane));
    for (u32 k = 2; k < 6; ++k) planes[4 * k + 3] = 1.0f;
    draw.setConstants(CULL_PLANES_BLOCK, planes, 24);
}

void uDPEnvMap::renderParaboloid(cDraw& draw, nDraw::Texture* target, const KxVector3& direction) {
    if (target == nullptr || mpDepthStencil == nullptr) return;
    const bool scenePath = mSceneEnable && mpScene != nullptr;
    beginHalf(draw, target, direction, scenePath);
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    const u32 w = target->getWidth(), h = target->getHeight();
    draw.setSceneTarget(INDEX_COPY, false);
    draw.setBasePriority(kDPBasePriority);
    if (scenePath) {
        draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
        draw.setViewport(cDraw::Rect{0, 0, s32(w), s32(h)});
        draw.setTechnique(draw.identityOf(nEnvMap::COPY_SHADER), 0);
        draw.bindDefault(nEnvMap::MIP_SOURCE, nEnvMap::MIP_SOURCE);
        nEnvMap::blitCopy(draw, nEnvMap::sceneResult(*mpScene), w, h);
    }
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    if (sRender* render = sRender::getInstance()) {
        render->generateMipmaps(draw, target, mpTempMap, draw.identityOf(nEnvMap::MIP_LEVEL_SOURCE), false);
    }
    if (scenePath) draw.endBranch();
    draw.endBranch();
}

void uDPEnvMap::convertToCube(cDraw& draw) {
    nDraw::Texture* cube = nEnvMap::cubeTexture(mpCubeMap);
    if (cube == nullptr) return;
    const u32 s = cube->getWidth(), levels = cube->getLevelCount() == 0 ? 1 : cube->getLevelCount();
    draw.setSceneTarget(INDEX_BRANCH, false);
    draw.setBasePriority(kDPBasePriority);
    draw.beginBranch(nEnvMap::ENV_DRAW_MASK, "ParaboloidMap to CubeMap");
    draw.setSceneTarget(INDEX_RENDER, false);
    draw.setBasePriority(kDPBasePriority);
    draw.setTexture(UPPER_TEXTURE, mpParaboloidMap[0]);
    draw.setTexture(LOWER_TEXTURE, mpParaboloidMap[1]);
    draw.setTechnique(draw.identityOf(CONVERT_SHADER), 0);
    // The shader maps cube directions into the upper half's view.
    KxMatrix44 view;
    dpLookAt(mWorldCenter, kDPUpperDirection, view);
    f32 transposed[16];
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) transposed[4 * r + c] = view.m[c][r];
    }
    f32 viewBlock[VIEW_BLOCK_WORDS] = {};
    if (const void* current = draw.getSlot(VIEW_BLOCK).mpValue) std::memcpy(viewBlock, current, sizeof(viewBlock));
    std::memcpy(viewBlock + VIEW_OFFSET, transposed, sizeof(transposed));
    draw.setConstants(VIEW_BLOCK, viewBlock, VIEW_BLOCK_WORDS);
    draw.setScreenPassRaster();
    for (u32 level = 0; level < levels; ++level) {
        const s32 side = s32(s >> level);
        draw.setViewport(cDraw::Rect{0, 0, side, side});
        const f32 levelWord = f32(level);
        draw.setConstants(nEnvMap::LEVEL_BLOCK, &levelWord, 1);
        for (u32 face = 0; face < nEnvMap::FACE_NUM; ++face) {
            draw.setRenderTarget(cube->getRenderTargetView(face * levels + level), nullptr, 0);
            nEnvMap::drawFaceQuad(draw, face);
        }
    }
    draw.endBranch();
}
