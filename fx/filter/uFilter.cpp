#include "fx/filter/uFilter.h"

#include <cmath>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS_NO_CREATE(uFilter, cUnit, KxDTI::ABSTRACT);

namespace {

constexpr u32 kFilterPassTargets[uFilter::PASS_NUM] = {1, 12, 15, 17, 17, 22, 23, 24, 21};
constexpr u32 kFilterPriorityMask = (1u << 27) - 1;
constexpr u32 kFilterLayerLowMask = (1u << uFilter::LAYER_SHIFT) - 1;
constexpr f32 kFilterAngleEpsilon = 1.1920929e-7f;
constexpr f32 kFilterPi = 3.14159265358979f;

// The ramp of the angle fade at angle `theta`.
f32 filterAngleRamp(f32 theta, f32 start, f32 end) {
    if (theta <= start) return 1.0f;
    if (theta >= end) return 0.0f;
    return 1.0f - (theta - start) / (end - start);
}

f32 filterClampedAcos(f32 c) { return std::acos(c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c); }

}  // namespace

uFilter::uFilter() { setDrawMode(1); }

void uFilter::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPass", KX_PROP_TYPE_U16, &mPass));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_U32, &mPriority));
    list.add(KxProperty::field(this, "mScreenLayer", KX_PROP_TYPE_U32, &mScreenLayer));
}

u32 uFilter::sceneTargetOfPass(u32 pass) {
    return kFilterPassTargets[pass < PASS_NUM ? pass : DEFAULT_PASS];
}

u32 uFilter::getSortPriority() const {
    if (mPass == LAYERED_PASS) return (mScreenLayer << LAYER_SHIFT | (mPriority & kFilterLayerLowMask)) & kFilterPriorityMask;
    return mPriority & kFilterPriorityMask;
}

void uFilter::applyPass(cDraw& draw) const {
    draw.setSceneTarget(sceneTargetOfPass(mPass), false);
    draw.setBasePriority(getSortPriority());
}

void uFilter::calcGaussianWeights(u32 count, f32* offsets, f32* weights, u32 size, f32 spacing, f32 sigma) {
    if (count == 0) return;
    const s32 first = -s32(count / 2);
    const f32 step = spacing / f32(size);
    const f32 exponent = 1.0f / (-2.0f * sigma * sigma);
    const f32 scale = 1.0f / std::sqrt(2.0f * kFilterPi * sigma * sigma);
    f32 sum = 0.0f;
    for (u32 i = 0; i < count; ++i) {
        const f32 k = f32(first + s32(i));
        offsets[i] = k * step;
        weights[i] = std::exp(k * k * exponent) * scale;
        sum += weights[i];
    }
    const f32 inverse = 1.0f / sum;
    for (u32 i = 0; i < count; ++i) weights[i] *= inverse;
}

f32 uFilter::calcAngleAttenuation(f32 floor, f32 start, f32 end, bool twoSided, bool useMin,
                                  const KxVector3& lightDirection, const KxVector3& direction) {
    KxVector3 d = direction;
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length >= kFilterAngleEpsilon) d = KxVector3{d.x / length, d.y / length, d.z / length, 0.0f};
    const f32 c = d.x * lightDirection.x + d.y * lightDirection.y + d.z * lightDirection.z;
    f32 t = filterAngleRamp(filterClampedAcos(c), start, end);
    if (twoSided) {
        const f32 back = filterAngleRamp(filterClampedAcos(-c), start, end);
        t = useMin ? std::fmin(t, back) : std::fmax(t, back);
    }
    return (1.0f - floor) * t + floor;
}

bool uFilter::canDrawScreenPass(const cDraw& draw, bool needsScene) {
    if (needsScene && draw.getScene() == nullptr) return false;
    const sRender* render = sRender::getInstance();
    return render == nullptr || !render->getStereo();
}

void uFilter::setScreenPassStates(cDraw& draw, u32 blendSlot, u32 blendFactor) {
    using namespace nFilterSlots;
    draw.setDepthStencilState(static_cast<nDraw::DepthStencilState*>(const_cast<void*>(draw.getSlot(DEPTH_STATE).mpValue)));
    draw.setStencilReference(0);
    draw.setRasterizerState(static_cast<nDraw::RasterizerState*>(const_cast<void*>(draw.getSlot(RASTER_STATE).mpValue)));
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getSlot(blendSlot).mpValue)));
    draw.setBlendFactor(blendFactor);
    draw.setScreenPassRaster();
}

void* uFilter::allocateOf(const KxDTI& record, size_t size, size_t alignment) {
    KxAllocator* allocator = kxAllocatorOf(&record);
    if (allocator == nullptr) return nullptr;
    return allocator->allocTagged(size, u32(alignment), record.getId());
}

cResource* uFilter::loadTexture(const char* path) {
    sResource* manager = sResource::getInstance();
    return manager != nullptr ? manager->getResource(&rTexture::DTI, path, 1) : nullptr;
}

nDraw::Texture* uFilter::drawTextureOf(const cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<const rTexture*>(resource)->getTexture();
}

void uFilter::releaseResource(cResource*& held) {
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(held, nullptr);
    }
    held = nullptr;
}

cDraw::QuadSize uFilter::copySize(const cDraw& draw, u32 index) {
    const nDraw::Scene* scene = draw.getScene();
    const nDraw::Texture* copy = scene != nullptr ? scene->getSceneCopy(index) : nullptr;
    if (copy == nullptr) return {0, 0};
    return {copy->getWidth(), copy->getHeight()};
}
