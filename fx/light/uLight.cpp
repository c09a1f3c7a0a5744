#include "fx/light/uLight.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/cLightDrawHandler.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SceneDrawSlots.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS_NO_CREATE(uLight, cUnit, KxDTI::ABSTRACT);

namespace {

constexpr u32 kRowColor = 2;
constexpr u32 kRowRange = 5;
// A point anywhere lands in the unit box of these rows.
constexpr f32 kOpenRange = 1e-9f;

}  // namespace

uLight::uLight(Type type, u32 attributes, bool local) {
    mAttribute = (mAttribute & ~(TYPE_MASK | 0xFFu)) | u32(type) << TYPE_SHIFT | (attributes & 0xFF);
    setAttributeBit(FLAG_LOCAL, local);
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uLight::~uLight() {
    if (sScene* scene = sScene::getInstance()) {
        scene->unregisterUnit(this);
        scene->removeFromBvh(&mBvh);
    }
    setProjectionTexture(nullptr);
    cLightDrawHandler::destroy(mpDrawHandler);
}

void uLight::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uLight;
    list.add(KxProperty::field(this, "mGroup", KX_PROP_TYPE_U32, &mGroup));
    list.add(KxProperty::accessor<&T::getAttr, &T::setAttr>(this, "mAttr", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getPriorityValue, &T::setPriority>(this, "mPriority", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getColor, &T::setColor>(this, "mColor", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getApproximateDisable, &T::setApproximateDisable>(this, "mApproximateDisable",
                                                                                       KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mMode", KX_PROP_TYPE_S32, &mMode));
    list.add(KxProperty::field(this, "mBalance", KX_PROP_TYPE_F32, &mBalance));
}

void uLight::addShadowGroupProperties(KxPropertyList& list) {
    list.add(KxProperty::field(this, "ShadowGroup0", KX_PROP_TYPE_F32, &mShadowGroup0));
    list.add(KxProperty::field(this, "ShadowGroup1", KX_PROP_TYPE_F32, &mShadowGroup1));
}

void uLight::addProjectionTextureProperty(KxPropertyList& list) {
    using T = uLight;
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getProjectionTexture, &T::setProjectionTexture>(
        texture, this, "mpProjectionTexture", "resource", 0));
}

void uLight::setAttr(u32 attr) {
    u32 low = attr & 0xFF;
    if (getType() == TYPE_NONE) low &= ~ATTR_CLASS_DEFAULT;
    mAttribute = (mAttribute & ~0xFFu) | low;
}

void uLight::setProjectionTexture(cResource* texture) { holdResource(mpProjectionTexture, texture); }

void uLight::holdResource(cResource*& held, cResource* next) {
    if (next == held) return;
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(held, next);
    } else if (next == nullptr) {
        held = nullptr;
    }
}

KxMatrix44 uLight::textureBias(f32 wrap) {
    KxMatrix44 t = KxMatrix44::identity();
    t.m[0][0] = wrap / 2.0f;
    t.m[1][1] = -wrap / 2.0f;
    t.m[3][0] = 0.5f;
    t.m[3][1] = 0.5f;
    return t;
}

void uLight::writeMatrixRows(KxVector4* rows, const KxMatrix44& m) {
    for (u32 r = 0; r < 4; ++r) rows[r] = {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}

rTexture* uLight::getCookie() const {
    return mpProjectionTexture != nullptr && mpProjectionTexture->isKindOf(&rTexture::DTI)
               ? static_cast<rTexture*>(mpProjectionTexture)
               : nullptr;
}

void uLight::move() { mAttribute ^= HALF_BIT; }

void uLight::update() {
    writeRangeRows();
    updateDrawHandler();
    writeSortKeys();
}

void uLight::updateDrawHandler() {
    if (mpDrawHandler == nullptr && mKeyA != 0) mpDrawHandler = cLightDrawHandler::create(*this);
    if (mpDrawHandler != nullptr) mpDrawHandler->updateFromLight(this);
}

void uLight::draw(cDraw& context) {
    // The cull first: it reads only the line of the sphere.
    if (isOutOfView(context)) return;
    if (isShown() && mpDrawHandler != nullptr) drawLightPass(*mpDrawHandler, context, *this);
}

bool uLight::isOutOfView(const cDraw& context) const {
    if (!isLocal()) return false;
    const f32 sphere[4] = {mSphere.pos.x, mSphere.pos.y, mSphere.pos.z, mSphere.r};
    return context.cullSphere(sphere) < 0;
}

void uLight::writeRangeRows() {
    KxVector4* a = currentBlock(FORM_A);
    KxVector4* b = currentBlock(FORM_B);
    KxOBB box;
    const bool limited = getLimitRangeEnable() && getRangeOBB(&box);
    if (mKeyA != 0 && limited) {
        const KxVector3 centre{box.coord.m[3][0], box.coord.m[3][1], box.coord.m[3][2]};
        const f32 extent[3] = {box.extent.x, box.extent.y, box.extent.z};
        for (u32 i = 0; i < 3; ++i) {
            const KxVector3 axis{box.coord.m[i][0], box.coord.m[i][1], box.coord.m[i][2]};
            // A flat box keeps its rows finite.
            const f32 inverse = 1.0f / std::max(std::fabs(extent[i]), SHORTEST);
            a[kRowRange + i] = {axis.x * inverse, axis.y * inverse, axis.z * inverse, -axis.dot(centre) * inverse};
        }
    }
    if (mKeyB != 0 && getLimitRangeEnable()) {
        for (u32 i = 0; i < 3; ++i) b[kRowRange + i] = a[kRowRange + i];
        return;
    }
    b[kRowRange + 0] = {kOpenRange, 0.0f, 0.0f, 0.0f};
    b[kRowRange + 1] = {0.0f, kOpenRange, 0.0f, 0.0f};
    b[kRowRange + 2] = {0.0f, 0.0f, kOpenRange, 0.0f};
}

void uLight::writeSortKeys() {
    mSortKeyA = (mKeyA & 0xFFF) << 16;
    mSortKeyB = (mKeyB & 0xFFF) << 16;
    const rTexture* cookie = getCookie();
    const nDraw::Texture* texture = cookie != nullptr ? cookie->getTexture() : nullptr;
    if (texture == nullptr) return;
    const u32 low = texture->getKind() | ((texture->getFormat() >> 12) & 0xFF) << 8;
    mSortKeyA |= low;
    mSortKeyB |= low;
}

bool uLight::getBoundingSphere(f32 sphere[4]) {
    if (!isLocal()) return false;
    sphere[0] = mSphere.pos.x;
    sphere[1] = mSphere.pos.y;
    sphere[2] = mSphere.pos.z;
    sphere[3] = mSphere.r;
    return true;
}

void uLight::getSceneOrder(s32& kind, s32& order) {
    kind = isLocal() ? s32(sScene::KIND_LOCAL_LIGHT) : s32(sScene::KIND_GLOBAL_LIGHT);
    order = s32(255 - (getPriorityValue() & 0xFF));
}

bool uLight::computeSH(cDraw&, const KxSphere&, f32*) { return false; }

bool uLight::getRangeOBB(KxOBB*) const { return false; }

void uLight::setRangeOBB(const KxOBB&) {}

bool uLight::getBvhBox(sScene::Box& box) {
    box = mBox;
    return true;
}

void uLight::bindToDraw(cDraw& context, u32 slot, bool simplified) {
    if (slot >= MAX_LIGHT_SLOTS) return;
    if (mKeyA == 0) {
        nSceneSlots::resetToDefault(context, PARAM_FUNCTION + slot);
        nSceneSlots::resetToDefault(context, PARAM_GLOBAL + slot);
        return;
    }
    const bool useB = simplified && mKeyB != 0 && !getApproximateDisable();
    const u32 key = useB ? mKeyB : mKeyA;
    nSceneSlots::bindVariant(context, PARAM_FUNCTION + slot, key & 0xFFF, key);
    // The block's address goes to the draw as it is (the scene copies the
    // rows from it); the slot number rides in the identity word.
    context.setSlot(SLOT_LIGHT_BLOCK, currentBlock(useB ? FORM_B : FORM_A), slot);
    const rTexture* cookie = getCookie();
    nDraw::Texture* texture = cookie != nullptr ? cookie->getTexture() : nullptr;
    const u32 kind = texture != nullptr ? texture->getKind() : 0;
    if (kind == nDraw::Texture::kKind2D) {
        context.bindObject(PARAM_PROJECTION_2D + slot, texture);
        nSceneSlots::clearIfSet(context, PARAM_PROJECTION_CUBE + slot);
    } else if (kind == nDraw::Texture::kKindCube) {
        context.bindObject(PARAM_PROJECTION_CUBE + slot, texture);
        nSceneSlots::clearIfSet(context, PARAM_PROJECTION_2D + slot);
    } else {
        nSceneSlots::clearIfSet(context, PARAM_PROJECTION_2D + slot);
        nSceneSlots::clearIfSet(context, PARAM_PROJECTION_CUBE + slot);
    }
    const sRender* render = sRender::getInstance();
    if (!isLocal() && render != nullptr && render->mDeferredLightingHybridLighting) {
        nSceneSlots::bindVariant(context, PARAM_GLOBAL + slot, mKeyA & 0xFFF, mKeyA);
        context.setSlot(SLOT_GLOBAL_BLOCK, currentBlock(FORM_A), slot);
        return;
    }
    nSceneSlots::resetToDefault(context, PARAM_GLOBAL + slot);
}

void uLight::writeColorRow(KxVector4* block) const {
    const f32 sign = (mAttribute & ATTR_NEGATIVE) != 0 ? -1.0f : 1.0f;
    block[kRowColor] = {sign * mColor.x, sign * mColor.y, sign * mColor.z, mBalance + 1.0f};
}

void uLight::writeModeColor(KxVector4* block) const {
    const f32 sign = (mAttribute & ATTR_NEGATIVE) != 0 ? -1.0f : 1.0f;
    f32 scale = 1.0f;
    f32 code = 1.0f;
    switch (mMode) {
        case 1:
            scale = 0.5f;
            code = 2.0f;
            break;
        case 2:
            scale = 0.5f;
            code = 0.0f;
            break;
        case 3:
            scale = 1.0f - std::fabs(mBalance) / 2.0f;
            code = mBalance + 1.0f;
            break;
        default:
            break;
    }
    const f32 s = sign * scale;
    block[kRowColor] = {s * mColor.x, s * mColor.y, s * mColor.z, code};
}

bool uLight::chooseModeKey(nSceneLightKeys::Group group, bool withRange) {
    if (isApproximate()) {
        mKeyA = 0;
        mKeyB = 0;
        return false;
    }
    KxVector4* a = currentBlock(FORM_A);
    const sScene* scene = sScene::getInstance();
    const bool limited = getLimitRangeEnable();
    if (scene != nullptr && scene->mUseBalanceSimulatedLighting) {
        mKeyA = nSceneLightKeys::keyOf(group, nSceneLightKeys::modeVariant(3, limited, withRange));
        writeModeColor(a);
        return true;
    }
    mKeyA = nSceneLightKeys::keyOf(group, nSceneLightKeys::modeVariant(mMode, limited, withRange));
    if (mMode == 3) {
        const f32 scale = 1.0f - std::fabs(mBalance) / 2.0f;
        a[kRowColor].x *= scale;
        a[kRowColor].y *= scale;
        a[kRowColor].z *= scale;
    }
    return true;
}

void uLight::copyToSimplified() {
    KxVector4* b = currentBlock(FORM_B);
    std::memcpy(b, currentBlock(FORM_A), sizeof(KxVector4) * BLOCK_ROWS);
    writeModeColor(b);
}

u32 uLight::simplifiedKey() {
    return nSceneLightKeys::keyOf(nSceneLightKeys::GROUP_SPOT, nSceneLightKeys::modeVariant(3, true, true));
}

f32 uLight::inverseRange(f32 start, f32 end) { return 1.0f / std::max(end - start, SHORTEST); }

f32 uLight::falloff(f32 distance, f32 start, f32 end) {
    if (distance < start) return 1.0f;
    return std::clamp(1.0f - (distance - start) * inverseRange(start, end), 0.0f, 1.0f);
}

const KxMatrix44* uLight::carrierMatrix(cUnitRef& carrier, s32 joint) {
    cUnit* unit = carrier.get();
    if (unit == nullptr) return nullptr;
    if (!unit->isAlive()) {
        carrier.set(nullptr);
        return nullptr;
    }
    uCoord* placed = dynamic_cast<uCoord*>(unit);
    return placed != nullptr ? placed->getWorldMatrix(joint) : nullptr;
}

void uLight::setBounds(const KxVector3& minimum, const KxVector3& maximum, const KxVector3& centre, f32 radius) {
    mBox.minpos = {minimum.x, minimum.y, minimum.z, 0.0f};
    mBox.maxpos = {maximum.x, maximum.y, maximum.z, 0.0f};
    mSphere.pos = {centre.x, centre.y, centre.z};
    mSphere.r = radius;
}
