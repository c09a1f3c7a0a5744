#include "fx/screen/uProjectionTexture.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/light/uLight.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uProjectionTexture, cUnit, 0);

namespace {

constexpr f32 kProjectionDegrees = 0.01745329f;
constexpr u32 kProjectionBlendAdditive = 408;
constexpr u32 kProjectionBlendDefault = 402;
constexpr u32 kProjectionOpaqueWhite = 0xFFFFFFFFu;
constexpr u32 kProjectionSourceSlot = 849;
constexpr u32 kProjectionDepthSlot = 851;
constexpr u32 kProjectionTechnique = nFilterSlots::FILTER_SHADER;
// The screen filter's vertex work and its pixel work, the projected-texture
// option (which follows the projection switch the hooks set).
constexpr u32 kProjectionVertexWork = 1223;
constexpr u32 kProjectionPixelWork = 2547;
// The screen filter's block: its first row, the source rectangle, unbounded.
constexpr u32 kProjectionFilterBlock = 506;
constexpr f32 kProjectionHuge = 3.4028235e38f;
// Neither tests nor writes depth: the surface comes from the scene's depth.
constexpr u32 kProjectionDepthState = 450;
constexpr u32 kProjectionFlagsTarget = 0x20;
// The full-viewport quad culls nothing; the hull culls one winding, so that
// each pixel of the convex volume is drawn once, whichever way it turns.
constexpr u32 kProjectionViewportRaster = 2930;
constexpr u32 kProjectionHullRaster = 2931;
// The screen filter technique's pass state takes its rasterizer from the
// screen quad's slot, which culls nothing: the hull's state goes there for
// its draw, or the volume's back faces would blend over its front ones.
constexpr u32 kProjectionPassRasterSlot = 465;
// The hull's vertex (clip x, y and a colour) and the strip of its faces.
constexpr u32 kProjectionHullLayout = 4;
constexpr u32 kProjectionHullStrip = 4;
constexpr u32 kProjectionHullStride = 16;
constexpr u32 kProjectionOpaqueVertex = 0xFFFFFFFFu;

// The clip cube's corners: near face (depth 0) first, then the far face.
constexpr f32 kProjectionClipCorners[8][3] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0},
                                              {-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
// The six faces as one strip joined by repeated indices.
constexpr u16 kProjectionHullIndices[18] = {4, 5, 6, 7, 2, 3, 0, 1, 1, 6, 6, 2, 4, 0, 5, 1, 7, 3};

nDraw::Texture* projectionTextureOf(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(resource)->getTexture();
}

}  // namespace

uProjectionTexture::uProjectionTexture() { setDrawMode(1); }

uProjectionTexture::~uProjectionTexture() { setTexture(nullptr); }

void uProjectionTexture::setTexture(cResource* texture) { uLight::holdResource(mpTexture, texture); }

void uProjectionTexture::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDrawPass", KX_PROP_TYPE_U32, &mDrawPass));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mBlendMode", KX_PROP_TYPE_U32, &mBlendMode));
    KxProperty texture;
    list.add(KxProperty::initCustomField(texture, this, "mpTexture", "resource", &mpTexture, 0, 1));
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mProjectionMode", KX_PROP_TYPE_U32, &mProjectionMode));
    list.add(KxProperty::field(this, "mCameraPos", KX_PROP_TYPE_VECTOR3, &mCameraPos));
    list.add(KxProperty::field(this, "mCameraDir", KX_PROP_TYPE_VECTOR3, &mCameraDir));
    list.add(KxProperty::field(this, "mUpVector", KX_PROP_TYPE_VECTOR3, &mUpVector));
    list.add(KxProperty::field(this, "mNear", KX_PROP_TYPE_F32, &mNear));
    list.add(KxProperty::field(this, "mFar", KX_PROP_TYPE_F32, &mFar));
    list.add(KxProperty::field(this, "mWidth", KX_PROP_TYPE_F32, &mWidth));
    list.add(KxProperty::field(this, "mHeight", KX_PROP_TYPE_F32, &mHeight));
    list.add(KxProperty::field(this, "mFov", KX_PROP_TYPE_F32, &mFov));
    list.add(KxProperty::field(this, "mAspectRatio", KX_PROP_TYPE_F32, &mAspectRatio));
    list.add(KxProperty::field(this, "mUVWrap", KX_PROP_TYPE_F32, &mUVWrap));
    list.add(KxProperty::field(this, "mUVOffset", KX_PROP_TYPE_FLOAT2, mUVOffset));
    list.add(KxProperty::field(this, "mFadeInEnd", KX_PROP_TYPE_F32, &mFadeInEnd));
    list.add(KxProperty::field(this, "mFadeOutStart", KX_PROP_TYPE_F32, &mFadeOutStart));
}

// ---- Move ----

void uProjectionTexture::move() {
    cUnit* unit = mpCamera.get();
    if (unit == nullptr) return;
    if (!uCamera::isLive(unit) || !unit->isKindOf(&uCamera::DTI)) {
        mpCamera.set(nullptr);
        return;
    }
    auto* camera = static_cast<uCamera*>(unit);
    const KxMatrix44 v = camera->getViewMatrix();
    KxVector3 position;
    f32* out[3] = {&position.x, &position.y, &position.z};
    for (u32 r = 0; r < 3; ++r) *out[r] = -(v.m[3][0] * v.m[r][0] + v.m[3][1] * v.m[r][1] + v.m[3][2] * v.m[r][2]);
    setCameraPos(position);
    setCameraDir(KxVector3{-v.m[0][2], -v.m[1][2], -v.m[2][2], 0.0f});
    setUpVector(KxVector3{v.m[0][1], v.m[1][1], v.m[2][1], 0.0f});
    mNear = camera->mNearPlane;
    mFar = camera->mFarPlane;
    const KxMatrix44 p = camera->getProjectionMatrix();
    if (p.m[3][3] == 0.0f) {
        mProjectionMode = 1;
        mFov = camera->mFov;
        mAspectRatio = camera->mAspect;
    } else {
        mProjectionMode = 0;
        if (p.m[0][0] != 0.0f) mWidth = 2.0f / p.m[0][0];
        if (p.m[1][1] != 0.0f) mHeight = 2.0f / p.m[1][1];
    }
}

// ---- Draw ----

KxMatrix44 uProjectionTexture::getViewProjection() const {
    KxMatrix44 view, projection;
    view.setLookAtRH(mCameraPos, mCameraPos + mCameraDir, mUpVector);
    if (mProjectionMode == 0) {
        projection.setOrthoRH(mWidth, mHeight, mNear, mFar);
    } else {
        projection.setPerspectiveFovRH(mNear, mFar, mFov * kProjectionDegrees, mAspectRatio);
    }
    return view * projection;
}

void uProjectionTexture::buildConstants(f32 (&words)[CONSTANT_WORDS]) const {
    KxMatrix44 bias = KxMatrix44::identity();
    bias.m[0][0] = 0.5f;
    bias.m[1][1] = -0.5f;
    bias.m[3][0] = 0.5f;
    bias.m[3][1] = 0.5f;
    const KxMatrix44 t = getViewProjection() * bias;
    const f32 colour[4] = {mColor.x, mColor.y, mColor.z, mColor.w};
    std::copy(colour, colour + 4, words);
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) words[4 + 4 * r + c] = t.m[r][c];
    }
    words[20] = mUVOffset[0];
    words[21] = mUVOffset[1];
    words[22] = mUVWrap;
    words[23] = 0.9f;
    words[24] = 0.0f;
    words[25] = 1.0f;
    // The fade-out never starts before the fade-in ends; an empty range fades nothing.
    const f32 range = mFar - mNear;
    const f32 fadeIn = range != 0.0f ? std::clamp((mFadeInEnd - mNear) / range, 0.0f, 1.0f) : 0.0f;
    const f32 fadeOut = range != 0.0f ? std::min(std::max((mFadeOutStart - mNear) / range, fadeIn), 1.0f) : 1.0f;
    words[26] = fadeIn;
    words[27] = fadeOut;
}

bool uProjectionTexture::setup(cDraw& draw) {
    const nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || scene->mpDepthStencilRO == nullptr || projectionTextureOf(mpTexture) == nullptr) {
        return false;
    }
    f32 words[CONSTANT_WORDS];
    buildConstants(words);
    draw.setConstants(CONSTANT_SLOT, words, CONSTANT_WORDS);
    applyPass(draw);
    applyBlend(draw);
    applyShader(draw);
    return true;
}

void uProjectionTexture::draw(cDraw& draw) {
    if (!draw.pushState(false)) return;  // a full state stack: popping would take the caller's level
    if (!setup(draw)) {
        draw.popState(false);
        return;
    }
    f32 hull[8][2];
    const bool inFront = projectHull(draw, hull);
    draw.setDepthStencilState(
        static_cast<nDraw::DepthStencilState*>(const_cast<void*>(draw.getDefault(kProjectionDepthState))));
    draw.setTechnique(draw.identityOf(kProjectionTechnique), 0);
    draw.bindDefault(nFilterSlots::VERTEX_WORK, kProjectionVertexWork);
    draw.bindDefault(nFilterSlots::PIXEL_WORK, kProjectionPixelWork);
    const f32 unbounded[4] = {-kProjectionHuge, -kProjectionHuge, kProjectionHuge, kProjectionHuge};
    draw.setConstants(kProjectionFilterBlock, unbounded, 4, true);
    draw.bindObject(kProjectionSourceSlot, projectionTextureOf(mpTexture));
    draw.bindObject(kProjectionDepthSlot, draw.getScene()->mpDepthStencilRO);
    if (inFront) {
        drawHull(draw, hull);
    } else {
        drawViewport(draw);
    }
    draw.popState(false);
}

bool uProjectionTexture::projectHull(const cDraw& draw, f32 (&hull)[8][2]) const {
    const KxMatrix44 inverse = kxInverseOrIdentity(getViewProjection());
    // The camera's near plane: the view-space depth of device depth 0.
    const f32* inverseProjection = draw.getInverseProjectionMatrix();
    const f32 w = inverseProjection[15];
    const f32 nearDistance = w != 0.0f ? -inverseProjection[14] / w : 0.0f;
    const KxVector4 p4 = draw.getCameraPosition(), d4 = draw.getCameraDirection();
    const KxVector3 p{p4.x, p4.y, p4.z, 0.0f}, d{d4.x, d4.y, d4.z, 0.0f};
    const f32 planeOffset = (p + d * nearDistance).dot(d);
    KxMatrix44 viewProjection;
    std::memcpy(viewProjection.m, draw.getViewProjectionMatrix(), sizeof(viewProjection.m));
    for (u32 i = 0; i < 8; ++i) {
        const f32* c = kProjectionClipCorners[i];
        f32 h[4];
        for (u32 j = 0; j < 4; ++j) {
            h[j] = c[0] * inverse.m[0][j] + c[1] * inverse.m[1][j] + c[2] * inverse.m[2][j] + inverse.m[3][j];
        }
        if (h[3] == 0.0f) return false;
        const KxVector3 corner{h[0] / h[3], h[1] / h[3], h[2] / h[3], 0.0f};
        if (corner.dot(d) - planeOffset < 0.0f) return false;
        f32 s[4];
        for (u32 j = 0; j < 4; ++j) {
            s[j] = corner.x * viewProjection.m[0][j] + corner.y * viewProjection.m[1][j] +
                   corner.z * viewProjection.m[2][j] + viewProjection.m[3][j];
        }
        // On the near plane itself the corner has no place on the screen.
        if (s[3] <= 0.0f) return false;
        hull[i][0] = s[0] / s[3];
        hull[i][1] = s[1] / s[3];
    }
    return true;
}

void uProjectionTexture::drawViewport(cDraw& draw) {
    draw.setRasterizerState(
        static_cast<nDraw::RasterizerState*>(const_cast<void*>(draw.getDefault(kProjectionViewportRaster))));
    const cDraw::Rect viewport = draw.getViewport();
    const u32 size[2] = {u32(std::max(viewport.mRight - viewport.mLeft, 0)),
                         u32(std::max(viewport.mBottom - viewport.mTop, 0))};
    const f32 second[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    draw.drawTexturedRect(viewport, viewport, size, 0, second);
}

void uProjectionTexture::drawHull(cDraw& draw, const f32 (&hull)[8][2]) {
    draw.setRasterizerState(
        static_cast<nDraw::RasterizerState*>(const_cast<void*>(draw.getDefault(kProjectionHullRaster))));
    draw.bindDefault(kProjectionPassRasterSlot, kProjectionHullRaster);
    draw.setStreamLayout(0, draw.identityOf(kProjectionHullLayout));
    draw.setTopology(kProjectionHullStrip);
    draw.writeTargetRecord();
    draw.beginDraw();
    u16* indices = nullptr;
    u8* vertices = static_cast<u8*>(draw.allocIndexedVertices(0, 8, 18, kProjectionHullStride, &indices));
    if (vertices != nullptr && indices != nullptr) {
        for (u32 i = 0; i < 8; ++i) {
            u8* vertex = vertices + i * kProjectionHullStride;
            std::memcpy(vertex, hull[i], sizeof(hull[i]));
            std::memcpy(vertex + 8, &kProjectionOpaqueVertex, 4);
            std::memset(vertex + 12, 0, 4);
        }
        std::memcpy(indices, kProjectionHullIndices, sizeof(kProjectionHullIndices));
    }
    draw.endDraw();
    draw.bindDefault(kProjectionPassRasterSlot, kProjectionPassRasterSlot);
}

void uProjectionTexture::applyPass(cDraw& draw) {
    draw.setSceneTarget(mDrawPass, true);
    draw.setBasePriority(kProjectionFlagsTarget >> 5);
}

void uProjectionTexture::applyBlend(cDraw& draw) {
    const u32 slot = mBlendMode == 1 ? kProjectionBlendAdditive : kProjectionBlendDefault;
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getDefault(slot))));
    draw.setBlendFactor(kProjectionOpaqueWhite);
}

void uProjectionTexture::applyShader(cDraw& draw) {
    draw.bindDefault(PROJECTION_OPTION, COLOUR_PROJECTION);
}
