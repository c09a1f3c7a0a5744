#include "fx/screen/uAmbientShadow.h"

#include <cstring>

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/ScreenTarget.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uAmbientShadow, cUnit, 0);

namespace {

constexpr f32 kShadowDegrees = 0.017453292f;
constexpr u32 kShadowDrawMode = 0x13;
constexpr u32 kShadowStrip = 4;
constexpr u32 kShadowBoxVertexBytes = 16;

// The projector's clip box, near face (depth 0) first, and its six faces as
// one strip joined by repeated indices.
constexpr f32 kShadowBoxCorners[8][4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1},
                                         {-1, 1, 1, 1}, {1, 1, 1, 1}, {-1, -1, 1, 1}, {1, -1, 1, 1}};
constexpr u16 kShadowBoxIndices[18] = {4, 5, 6, 7, 2, 3, 0, 1, 1, 6, 6, 2, 4, 0, 5, 1, 7, 3};

// Blend type 1's pass and blend states by group; group 3 has none of its
// own and draws as blend type 0 does.
constexpr u32 kShadowSecondPass[uAmbientShadow::MASK_GROUP_NUM] = {1, 1, 1, 0};
constexpr u32 kShadowSecondBlend[uAmbientShadow::MASK_GROUP_NUM] = {672, 673, 674, 671};

// Render-target texture coordinates (u, v), clip depth and 1 to clip space,
// by the context's screen constants s0-s3.
KxMatrix44 targetToClip(const f32* screen) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = screen[2] != 0.0f ? 1.0f / screen[2] : 0.0f;
    m.m[1][1] = screen[3] != 0.0f ? 1.0f / screen[3] : 0.0f;
    m.m[3][0] = -screen[0];
    m.m[3][1] = -screen[1];
    return m;
}

// Clip space to texture space: x' = 0.5 x + 0.5 w, y' = -0.5 y + 0.5 w.
KxMatrix44 clipToTexture() {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 0.5f;
    m.m[1][1] = -0.5f;
    m.m[3][0] = 0.5f;
    m.m[3][1] = 0.5f;
    return m;
}

template <class State>
State* packageState(const cDraw& draw, u32 slot) {
    return static_cast<State*>(const_cast<void*>(draw.getDefault(slot)));
}

}  // namespace

uAmbientShadow::uAmbientShadow() { setDrawMode(kShadowDrawMode); }

uAmbientShadow::~uAmbientShadow() { nScreenTarget::holdResource(mpTexture, nullptr); }

void uAmbientShadow::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uAmbientShadow;
    list.add(KxProperty::accessor<&T::getAmbientMaskGroup, &T::setAmbientMaskGroup>(this, "mAmbientMaskGroup",
                                                                                     KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mBlendType", KX_PROP_TYPE_U32, &mBlendType));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_U32, &mPriority));
    list.add(KxProperty::accessor<&T::getParentValue, &T::setParent>(this, "mpParent", KX_PROP_TYPE_CLASSREF,
                                                                     KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mProjectionType", KX_PROP_TYPE_U32, &mProjectionType));
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    list.add(KxProperty::field(this, "mStartDecay", KX_PROP_TYPE_F32, &mStartDecay));
    list.add(KxProperty::field(this, "mEndDecay", KX_PROP_TYPE_F32, &mEndDecay));
    list.add(KxProperty::field(this, "mSpread", KX_PROP_TYPE_F32, &mSpread));
    list.add(KxProperty::field(this, "mIntensity", KX_PROP_TYPE_F32, &mIntensity));
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getTexture, &T::setTexture>(texture, this, "mpTexture", "resource", 0));
    list.add(KxProperty::field(this, "mSize", KX_PROP_TYPE_F32, &mSize));
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR3, &mDir));
    list.add(KxProperty::field(this, "mFov", KX_PROP_TYPE_F32, &mFov));
}

// ---- Settings ----

void uAmbientShadow::setAmbientMaskGroup(u32 group) {
    if (group < MASK_GROUP_NUM) mAmbientMaskGroup = group;
}

void uAmbientShadow::setTexture(cResource* texture) {
    nScreenTarget::holdResource(mpTexture, nScreenTarget::resourceTexture(texture) != nullptr ? texture : nullptr);
}

void uAmbientShadow::setParent(KxObject* parent) {
    mParent.set(parent != nullptr && parent->isKindOf(&uCoord::DTI) ? static_cast<cUnit*>(parent) : nullptr);
}

KxObject* uAmbientShadow::getParentValue() const { return mParent.get(); }

bool uAmbientShadow::maskState(u32 blendType, u32 group, u32& pass, u32& blendState) {
    if (group >= MASK_GROUP_NUM) return false;
    pass = blendType == 0 ? 0 : kShadowSecondPass[group];
    blendState = blendType == 0 ? BLEND_FIRST + group : kShadowSecondBlend[group];
    return true;
}

// ---- Move ----

void uAmbientShadow::updateTransform() {
    cUnit* parent = mParent.get();
    if (parent != nullptr && parent->getBeFlag() != BE_NEW && parent->getBeFlag() != BE_ALIVE) {
        mParent.set(nullptr);
        parent = nullptr;
    }
    const KxMatrix44* world = parent != nullptr ? static_cast<uCoord*>(parent)->getWorldMatrix(mParentNo) : nullptr;
    if (world == nullptr) {
        mWorldPos = {mPos.x, mPos.y, mPos.z, 0.0f};
        mWorldDir = {mDir.x, mDir.y, mDir.z, 0.0f};
        return;
    }
    mWorldPos = kxTransformPoint(mPos, *world);
    mWorldDir = kxTransformDirection(mDir, *world);
}

// ---- Projector ----

KxMatrix44 uAmbientShadow::getOrthoViewProjection() const {
    KxMatrix44 view, projection;
    view.setLookAtRH(mWorldPos, mWorldPos - KxVector3{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    projection.setOrthoRH(mSize, mSize, mStart, mEnd);
    return view * projection;
}

KxMatrix44 uAmbientShadow::getPerspectiveViewProjection() const {
    KxMatrix44 view, projection;
    view.setLookAtRH(mWorldPos, mWorldPos + mWorldDir, {0.0f, 1.0f, 0.0f});
    projection.setPerspectiveFovRH(mStart, mEnd, mFov * kShadowDegrees, 1.0f);
    return view * projection;
}

KxMatrix44 uAmbientShadow::getViewProjection() const {
    if (mProjectionType == 0) return getOrthoViewProjection();
    if (mProjectionType == 1) return getPerspectiveViewProjection();
    return KxMatrix44::identity();
}

uAmbientShadow::Fade uAmbientShadow::getFade() const {
    Fade fade;
    if (mEnd > mStart) {
        const f32 range = mEnd - mStart;
        fade.f[0] = 1.0f / range;
        fade.f[1] = range / mStartDecay;
        fade.f[2] = range / mEndDecay;
    }
    return fade;
}

void uAmbientShadow::buildConstants(const cDraw& draw, f32 (&words)[CONSTANT_WORDS]) const {
    std::memset(words, 0, sizeof(words));
    const KxMatrix44 projector = getViewProjection();
    const KxMatrix44 camera = nScreenTarget::matrixOfWords(draw.getViewProjectionMatrix());
    const KxMatrix44 toScreen = kxInverseOrIdentity(projector) * camera;
    const f32* screen = static_cast<const f32*>(draw.getSlot(cDraw::SLOT_SCREEN).mpValue);
    const f32 none[4] = {1.0f, -1.0f, 0.0f, 0.0f};
    const KxMatrix44 toProjector = targetToClip(screen != nullptr ? screen : none) *
                                   nScreenTarget::matrixOfWords(draw.getInverseViewProjectionMatrix()) * projector * clipToTexture();
    std::memcpy(words, toScreen.m, sizeof(toScreen.m));
    std::memcpy(words + 16, toProjector.m, sizeof(toProjector.m));
    const Fade fade = getFade();
    std::memcpy(words + 33, fade.f, sizeof(fade.f));
    words[37] = mIntensity;
}

// ---- Draw ----

u32 uAmbientShadow::getShapeOption(f32& f3) const {
    if (nScreenTarget::resourceTexture(mpTexture) != nullptr) return SHAPE_TEXTURE;
    if (!(mSpread > 0.0f)) return SHAPE_PLAIN;
    f3 = 2.0f / mSpread;
    return SHAPE_SPREAD;
}

void uAmbientShadow::drawBox(cDraw& draw) {
    draw.setStreamLayout(0, draw.identityOf(BOX_LAYOUT));
    draw.setTopology(kShadowStrip);
    draw.beginDraw();
    u16* indices = nullptr;
    void* vertices = draw.allocIndexedVertices(0, 8, 18, kShadowBoxVertexBytes, &indices);
    if (vertices != nullptr && indices != nullptr) {
        std::memcpy(vertices, kShadowBoxCorners, sizeof(kShadowBoxCorners));
        std::memcpy(indices, kShadowBoxIndices, sizeof(kShadowBoxIndices));
    }
    draw.endDraw();
}

void uAmbientShadow::draw(cDraw& draw) {
    const nDraw::Scene* scene = draw.getScene();
    // The mask is written where the frame's depth says what each pixel sees.
    if (scene == nullptr || scene->getSceneCopy(MASK_SCENE_INDEX) == nullptr || scene->getReadableDepth() == nullptr) {
        return;
    }
    u32 pass = 0, blend = 0;
    if (!maskState(mBlendType, mAmbientMaskGroup, pass, blend)) return;
    if (!draw.pushState(false)) return;
    draw.setSceneTarget(MASK_SCENE_INDEX, false);
    draw.setBasePriority(mPriority);
    if (mProjectionType == 0) draw.setShaderObject(PROJECTOR_OPTION, PROJECTOR_ORTHO);
    if (mProjectionType == 1) draw.setShaderObject(PROJECTOR_OPTION, PROJECTOR_PERSPECTIVE);
    draw.setTechnique(draw.identityOf(MASK_TECHNIQUE), pass);
    draw.setBlendState(packageState<nDraw::BlendState>(draw, blend));
    f32 words[CONSTANT_WORDS];
    buildConstants(draw, words);
    const u32 shape = getShapeOption(words[36]);
    if (shape == SHAPE_TEXTURE) draw.setTexture(SHAPE_TEXTURE_SLOT, nScreenTarget::resourceTexture(mpTexture));
    draw.setShaderObject(SHAPE_OPTION, shape);
    draw.setTexture(DEPTH_TEXTURE_SLOT, scene->getReadableDepth());
    draw.setConstants(CONSTANT_BLOCK, words, CONSTANT_WORDS);
    drawBox(draw);
    draw.popState(false);
}
