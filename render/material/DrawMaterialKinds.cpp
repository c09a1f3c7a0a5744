#include "render/material/DrawMaterialKinds.h"

#include <algorithm>
#include <cstring>

#include "core/math/KxHermiteCurve.h"
#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(nDraw::MaterialConstant, nDraw::Material, 0);
KX_DEFINE_CLASS(nDraw::MaterialSkin, nDraw::Material, 0);
KX_DEFINE_CLASS(nDraw::MaterialSkinDecal, nDraw::MaterialSkin, 0);
KX_DEFINE_CLASS(nDraw::MaterialSkinDecalVC, nDraw::MaterialSkin, 0);
KX_DEFINE_CLASS(nDraw::MaterialNonSkin, nDraw::Material, 0);
KX_DEFINE_CLASS(nDraw::MaterialNonSkinDecal, nDraw::MaterialNonSkin, 0);
KX_DEFINE_CLASS(nDraw::MaterialNonSkinDecalVC, nDraw::MaterialNonSkin, 0);
KX_DEFINE_CLASS(nDraw::MaterialToon, nDraw::Material, 0);
KX_DEFINE_CLASS(nDraw::MaterialOutline, nDraw::Material, 0);

namespace nDraw {

// ---- Toon ----

MaterialToon::MaterialToon() : Material(TECHNIQUE_ID) {
    mpRamp = allocate<Texture>(RAMP_WIDTH, 2u, 1u, 1u, 7u, u32(kUsageDynamic), 0u, static_cast<Texture*>(nullptr),
                               static_cast<const void*>(nullptr));
    rebuildRamp();
}

MaterialToon::~MaterialToon() {
    releaseUsedBy(*this, mpRamp);
    mpRamp = nullptr;
}

Material* MaterialToon::clone() {
    Material* copy = Material::clone();
    if (copy != nullptr && copy->isKindOf(&MaterialToon::DTI)) static_cast<MaterialToon*>(copy)->rebuildRamp();
    return copy;
}

void MaterialToon::rebuildRamp() {
    const f32* data = getConstantData(RAMP_BUFFER);
    if (data == nullptr || mpRamp == nullptr || getConstantWords(RAMP_BUFFER) < 24) return;
    KxHermiteCurve curve;
    for (u32 i = 0; i < 8; ++i) {
        curve.key[i] = data[8 + 2 * i];
        curve.value[i] = data[9 + 2 * i];
    }
    const Texture::LockedRect locked = mpRamp->lock(0, kLockWriteDiscard, nullptr);
    if (locked.mpData == nullptr) return;
    u8* rows = static_cast<u8*>(locked.mpData);
    const u32 width = mpRamp->getWidth();
    for (u32 i = 0; i < width; ++i) {
        const f32 v = std::clamp(curve.evaluate(f32(i) / f32(width)), 0.0f, 1.0f);
        const u8 b = u8(v * 255.0f);
        std::memset(rows + 4 * i, b, 4);
        std::memset(rows + locked.mRowPitch + 4 * i, b, 4);
    }
    mpRamp->unlock(0);
}

void MaterialToon::bindExtras(cDraw* draw) {
    if (draw == nullptr) return;
    const sRender* render = sRender::getInstance();
    if (render != nullptr && render->getPendingFlags() != 0) rebuildRamp();
    if (mpRamp != nullptr) {
        mpRamp->stamp();
        draw->setSlot(SLOT_RAMP, mpRamp, mpRamp->mCRC | 0xA9D00000u);
    } else {
        draw->setSlot(SLOT_RAMP, nullptr, 0);
    }
    bindExtrasWithPasses(draw, 1, 0);
}

// ---- Outline ----

namespace {

constexpr u32 OUTLINE_WORDS = 5;

}  // namespace

f32* MaterialOutline::outlineData() const {
    return getConstantWords(OUTLINE_BUFFER) >= OUTLINE_WORDS ? getConstantData(OUTLINE_BUFFER) : nullptr;
}

f32 MaterialOutline::element(u32 index) const {
    const f32* data = outlineData();
    return data != nullptr ? data[index] : 0.0f;
}

void MaterialOutline::setElement(u32 index, f32 value) {
    if (f32* data = outlineData()) data[index] = value;
}

void MaterialOutline::setBaseColor(const KxVector4& colour) {
    f32* data = outlineData();
    if (data == nullptr) return;
    data[0] = colour.x;
    data[1] = colour.y;
    data[2] = colour.z;
}

KxVector4 MaterialOutline::getBaseColor() const {
    const f32* data = outlineData();
    return data != nullptr ? KxVector4{data[0], data[1], data[2], data[3]} : KxVector4{1, 1, 1, 1};
}

}  // namespace nDraw
