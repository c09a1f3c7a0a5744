#include "fx/filter/uImagePlaneFilter.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uImagePlaneFilter, uFilter, 0);
KX_DEFINE_CLASS(uCrossFadeFilter, uFilter, 0);

namespace {

constexpr f32 kImagePlaneDegrees = 0.017453292f;
// Blend states of blend types 1 to 6.
constexpr u32 kImagePlaneBlendStates[6] = {432, 431, 436, 407, 443, 444};
// The stage whose targets are the scene's own: blend types do not apply there.
constexpr u32 kImagePlaneOpaqueStage = 12;
constexpr u32 kImagePlaneVariantCube = 1;
constexpr u32 kImagePlaneVariantFrame = 2;

nDraw::Texture* imagePlaneDrawTexture(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(resource)->getTexture();
}

}  // namespace

// ---- Image plane ----

uImagePlaneFilter::uImagePlaneFilter() { mPriority = DEFAULT_PRIORITY; }

uImagePlaneFilter::~uImagePlaneFilter() { setTexture(nullptr); }

void* uImagePlaneFilter::allocate(size_t size, size_t alignment) {
    return allocateOf(DTI, size, alignment);
}

void uImagePlaneFilter::setTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTexture, texture);
}

void uImagePlaneFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uImagePlaneFilter;
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getTexture, &T::setTexture>(texture, this, "mpTexture", "resource", 0));
    list.add(KxProperty::field(this, "mBlendType", KX_PROP_TYPE_S32, &mBlendType));
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_FLOAT2, &mPos));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_FLOAT2, &mScale));
    list.add(KxProperty::field(this, "mAngle", KX_PROP_TYPE_F32, &mAngle));
}

u32 uImagePlaneFilter::blendStateOf(s32 type) {
    if (type >= 1 && type < FRAME_BLEND_FIRST) return kImagePlaneBlendStates[type - 1];
    return nFilterSlots::BLEND_DEFAULT;
}

KxMatrix44 uImagePlaneFilter::makeTransform(f32 aspect) const {
    const f32 a = aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f;
    const f32 theta = mAngle * kImagePlaneDegrees;
    const f32 s = std::sin(theta), c = std::cos(theta);
    const f32 kx = mScale.x != 0.0f ? 1.0f / mScale.x : 0.0f;
    const f32 ky = mScale.y != 0.0f ? 1.0f / mScale.y : 0.0f;
    // uv = (kx r.x + 0.5, ky r.y / a + 0.5) with r = rotate(p.x - 0.5,
    // a (p.y - 0.5)) - mPos, written out per term of p.x, p.y and 1.
    KxMatrix44 m;
    m.m[0][0] = kx * c;
    m.m[0][1] = ky * s / a;
    m.m[1][0] = -kx * a * s;
    m.m[1][1] = ky * c;
    m.m[3][0] = kx * (-0.5f * c + 0.5f * a * s - mPos.x) + 0.5f;
    m.m[3][1] = ky * (-0.5f * s - 0.5f * a * c - mPos.y) / a + 0.5f;
    m.m[3][3] = 1.0f;
    return m;
}

void uImagePlaneFilter::writeCubeRotation(cDraw& draw) const {
    f32* block = draw.setConstantBuffer(nFilterSlots::CUBE_ROTATION_BLOCK, false, 16);
    if (block == nullptr) return;
    const f32* world = draw.getInverseViewMatrix();
    KxMatrix44 rotation;
    if ((draw.getState().mFixed.mRasterWord & cDraw::RASTER_MIRRORED) != 0) {
        std::memcpy(rotation.m, world, sizeof(rotation.m));
    } else {
        const KxVector3 eye{world[12], world[13], world[14], 0.0f};
        const KxVector3 target{eye.x + world[8], eye.y + world[9], eye.z + world[10], 0.0f};
        const KxVector3 up{world[4], world[5], world[6], 0.0f};
        rotation.setLookAtLH(eye, target, up);
        for (u32 i = 0; i < 4; ++i) rotation.m[i][0] = -rotation.m[i][0];
    }
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 4; ++j) block[4 * i + j] = rotation.m[j][i];
    }
}

void uImagePlaneFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, false)) return;
    nDraw::Texture* texture = imagePlaneDrawTexture(mpTexture);
    if (texture == nullptr) return;
    const bool opaqueStage = sceneTargetOfPass(mPass) == kImagePlaneOpaqueStage;
    const bool withFrame = !opaqueStage && readsFrame(mBlendType);
    nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* copy = scene != nullptr ? scene->getSceneCopy(SCENE_COPY_INDEX) : nullptr;
    // A branch without a frame target set has no copy to mix with.
    if (withFrame && copy == nullptr) return;
    // The pass binds targets and the sort word: inside the level, so that
    // the branch gets its own back after the draw.
    if (!draw.pushState(false)) return;
    applyPass(draw);
    draw.setShaderObject(SLOT_BLEND_MODE, SLOT_BLEND_MODE);
    setScreenPassStates(draw, opaqueStage ? BLEND_DEFAULT : blendStateOf(mBlendType), kxDefaultBlendFactor.toWord());
    if (withFrame) draw.setShaderObject(SLOT_BLEND_MODE, BLEND_MODE_BASE + u32(mBlendType));
    const bool cube = texture->getKind() == nDraw::Texture::kKindCube;
    if (cube) {
        draw.setTexture(CUBE_TEXTURE, texture);
        writeCubeRotation(draw);
    } else {
        draw.setTexture(SOURCE_TEXTURE, texture);
    }
    const u32 width = texture->getWidth(), height = texture->getHeight();
    const f32 aspect = width != 0 ? f32(height) / f32(width) : 1.0f;
    if (f32* block = draw.setConstantBuffer(SLOT_CONSTANTS, false, 20)) {
        const KxMatrix44 transform = makeTransform(aspect);
        std::memcpy(block, &mColor, 16);
        std::memcpy(block + 4, transform.m, 64);
    }
    u32 variant = cube ? kImagePlaneVariantCube : 0;
    if (withFrame) {
        draw.copyTarget(copy, 0, 0);
        draw.setTexture(SECOND_TEXTURE, copy);
        variant += kImagePlaneVariantFrame;
    }
    draw.setShaderObject(SOURCE_SAMPLER, cube ? SAMPLER_CUBE : SAMPLER_LINEAR_CLAMP);
    draw.setTechnique(draw.identityOf(SHADER), variant);
    draw.setViewport(draw.getViewport());
    draw.drawScreenQuad(cDraw::Rect{0, 0, s32(width), s32(height)}, cDraw::QuadSize{width, height});
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    draw.popState(false);
}

// ---- Cross fade ----

uCrossFadeFilter::uCrossFadeFilter() { mPriority = DEFAULT_PRIORITY; }

uCrossFadeFilter::~uCrossFadeFilter() {
    if (!mCaptured) return;
    if (sRender* render = sRender::getInstance()) render->releaseCapture(MAIN_CAPTURE);
}

void uCrossFadeFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::event<&uCrossFadeFilter::capture>(this, "Capture"));
    list.add(KxProperty::field(this, "mBlend", KX_PROP_TYPE_F32, &mBlend));
}

void uCrossFadeFilter::capture() {
    if (sRender* render = sRender::getInstance()) render->requestCapture(MAIN_CAPTURE);
    mCaptured = true;
}

u32 uCrossFadeFilter::getBlendByte() const {
    // Outside the s32 range (or NaN) the conversion is undefined: such
    // values clamp to 0..1 first.
    const f32 scaled = mBlend * 255.0f;
    if (!(scaled > -2147483520.0f && scaled < 2147483520.0f)) return scaled > 0.0f ? 255 : 0;
    return u32(s32(scaled)) & 0xFF;
}

void uCrossFadeFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    if (!draw.pushState(false)) return;
    applyPass(draw);
    if (usesBlendFactor()) {
        const u32 b = getBlendByte();
        setScreenPassStates(draw, BLEND_FACTOR, b | b << 8 | b << 16 | b << 24);
    } else {
        setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    }
    const cDraw::Rect viewport = draw.getViewport();
    if (sRender* render = sRender::getInstance()) render->drawCapture(draw, &viewport, &viewport, MAIN_CAPTURE);
    draw.popState(false);
}
