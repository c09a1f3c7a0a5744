#include "model/units/uMaterialControl.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/draw/uBaseModel.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS(uMaterialControl, cUnit, 0);
KX_DEFINE_CLASS_NAMED(uMaterialControl::Controller, "uMaterialControl::Controller", KxObject, 0);

namespace {

// Float indices, in constant block 0x222, of the offsets of UV transforms 1 and 2.
constexpr u32 kOffsetWords[3][2] = {{23, 27}, {31, 35}, {39, 43}};

// Calls `visit` on every material instance of the target in slot order.
template <class Visit>
void forEachMaterial(const uBaseModel* target, const Visit& visit) {
    if (target == nullptr) return;
    for (u32 i = 0; i < target->getMaterialNum(); ++i) {
        if (nDraw::Material* material = target->getMaterial(i)) visit(*material);
    }
}

// The float pair of a UV transform's offset; null without the block or room for it.
f32* offsetWords(const nDraw::Material& material, u32 transform) {
    f32* data = material.getConstantData(nDraw::Material::CONSTANT_BUFFER);
    const u32 words = nDraw::Material::getConstantWords(nDraw::Material::CONSTANT_BUFFER);
    return data != nullptr && words > kOffsetWords[transform][1] ? data : nullptr;
}

// The slot time of `frame` in an animation of `frames` frames: the
// remainder with the frame's sign, 0 for an animation of no frames.
f32 slotTime(f32 frame, u32 frames) { return frames != 0 ? std::fmod(frame, f32(frames)) : 0.0f; }

}  // namespace

// ---- The unit ----

uMaterialControl::uMaterialControl() {
    for (Controller& controller : mController) controller.mpOwner = this;
}

void uMaterialControl::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uMaterialControl;
    list.add(KxProperty::accessor<&T::getTargetValue, &T::setTargetObject>(this, "mpTarget", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::accessor<&T::getControlAllSlotValue, &T::setControlAllSlot>(this, "mControlAllSlot",
                                                                                     KX_PROP_TYPE_BOOL));
    list.add(KxProperty::fieldArray(this, "mController", KX_PROP_TYPE_CLASS, mController, CONTROLLER_NUM));
}

KxObject* uMaterialControl::getTargetValue() const { return mTarget.get(); }

void uMaterialControl::setTargetObject(KxObject* object) {
    mTarget.set(kxCast<uBaseModel>(object));
}

uBaseModel* uMaterialControl::getTarget() const { return static_cast<uBaseModel*>(mTarget.get()); }

void uMaterialControl::setControlAllSlot(bool on) {
    if (on == mControlAllSlot) return;
    mControlAllSlot = on;
    if (!on) forEachMaterial(getTarget(), [](nDraw::Material& material) { material.resetAnimationSlots(); });
}

void uMaterialControl::move() {
    uBaseModel* target = getTarget();
    if (target != nullptr && !target->isAlive()) {
        mTarget.set(nullptr);
        return;
    }
    if (target != nullptr && mControlAllSlot) {
        forEachMaterial(target, [](nDraw::Material& material) {
            if (material.getAnimationSet() == nullptr) return;
            for (u32 slot = 0; slot < SLOT_NUM; ++slot) material.setAnimation(slot, -1);
        });
    }
    for (const Controller& controller : mController) controller.play();
}

// ---- Controllers ----

void uMaterialControl::Controller::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using C = Controller;
    list.add(KxProperty::field(this, "mControlID", KX_PROP_TYPE_S32, &mControlID));
    list.add(KxProperty::accessor<&C::getBaseMapFactor, &C::setBaseMapFactor>(this, "BaseMapFactor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&C::getBaseUVOffset, &C::setBaseUVOffset>(this, "BaseUVOffset", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&C::getBaseUVScale, &C::setBaseUVScale>(this, "BaseUVScale", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::field(this, "mAnimation", KX_PROP_TYPE_STRING, &mAnimation));
    list.add(KxProperty::field(this, "mSlot", KX_PROP_TYPE_U32, &mSlot));
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    list.add(KxProperty::accessor<&C::getUVOffset<0>, &C::setUVOffset<0>>(this, "UVOffset0", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&C::getUVOffset<1>, &C::setUVOffset<1>>(this, "UVOffset1", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&C::getUVOffset<2>, &C::setUVOffset<2>>(this, "UVOffset2", KX_PROP_TYPE_FLOAT2));
}

nDraw::Material* uMaterialControl::Controller::firstAddressed() const {
    const uBaseModel* target = mpOwner != nullptr ? mpOwner->getTarget() : nullptr;
    if (target == nullptr) return nullptr;
    for (u32 i = 0; i < target->getMaterialNum(); ++i) {
        nDraw::Material* material = target->getMaterial(i);
        if (material != nullptr && addresses(material->getID())) return material;
    }
    return nullptr;
}

template <class Write>
void uMaterialControl::Controller::forEachAddressed(const Write& write) const {
    forEachMaterial(mpOwner != nullptr ? mpOwner->getTarget() : nullptr, [&](nDraw::Material& material) {
        if (addresses(material.getID())) write(material);
    });
}

KxVector4 uMaterialControl::Controller::getBaseMapFactor() const {
    const nDraw::Material* material = firstAddressed();
    return material != nullptr ? material->getBaseColor() : KxVector4{1, 1, 1, 1};
}

void uMaterialControl::Controller::setBaseMapFactor(const KxVector4& factor) {
    forEachAddressed([&](nDraw::Material& material) { material.setBaseColor(factor); });
}

KxVector2 uMaterialControl::Controller::getBaseUVOffset() const {
    const nDraw::Material* material = firstAddressed();
    return material != nullptr ? material->getUVOffset() : KxVector2{0, 0};
}

void uMaterialControl::Controller::setBaseUVOffset(const KxVector2& offset) {
    forEachAddressed([&](nDraw::Material& material) { material.setUVOffset(offset); });
}

KxVector2 uMaterialControl::Controller::getBaseUVScale() const {
    const bool hasTarget = mpOwner != nullptr && mpOwner->getTarget() != nullptr;
    const nDraw::Material* material = firstAddressed();
    if (material == nullptr) return hasTarget ? KxVector2{1, 1} : KxVector2{0, 0};
    return material->getUVScale();
}

void uMaterialControl::Controller::setBaseUVScale(const KxVector2& scale) {
    forEachAddressed([&](nDraw::Material& material) { material.setUVScale(scale); });
}

template <u32 Transform>
KxVector2 uMaterialControl::Controller::getUVOffset() const {
    if constexpr (Transform == 0) {
        return getBaseUVOffset();
    } else {
        const uBaseModel* target = mpOwner != nullptr ? mpOwner->getTarget() : nullptr;
        for (u32 i = 0; target != nullptr && i < target->getMaterialNum(); ++i) {
            const nDraw::Material* material = target->getMaterial(i);
            if (material == nullptr || !addresses(material->getID())) continue;
            if (const f32* data = offsetWords(*material, Transform)) {
                return KxVector2{data[kOffsetWords[Transform][0]], data[kOffsetWords[Transform][1]]};
            }
        }
        return KxVector2{0, 0};
    }
}

template <u32 Transform>
void uMaterialControl::Controller::setUVOffset(const KxVector2& offset) {
    if constexpr (Transform == 0) {
        setBaseUVOffset(offset);
    } else {
        forEachAddressed([&](nDraw::Material& material) {
            if (f32* data = offsetWords(material, Transform)) {
                data[kOffsetWords[Transform][0]] = offset.x;
                data[kOffsetWords[Transform][1]] = offset.y;
            }
        });
    }
}

void uMaterialControl::Controller::play() const {
    if (mpOwner == nullptr || mpOwner->getTarget() == nullptr || mAnimation.length() == 0) return;
    // A slot past the material's four is never written.
    if (mSlot >= SLOT_NUM) return;
    forEachAddressed([&](nDraw::Material& material) {
        const nDraw::Animation* set = material.getAnimationSet();
        if (set == nullptr) return;
        const s32 index = material.findAnimation(mAnimation.text());
        material.setAnimation(mSlot, index <= 0x7FFF ? s16(index) : s16(-1));
        nDraw::Animation::Clip clip;
        if (index >= 0 && set->getClip(u32(index), clip)) material.setAnimationTime(mSlot, slotTime(mFrame, clip.mDuration));
    });
}

// Callers outside this file (the tests) use the three transforms directly.
template KxVector2 uMaterialControl::Controller::getUVOffset<0>() const;
template KxVector2 uMaterialControl::Controller::getUVOffset<1>() const;
template KxVector2 uMaterialControl::Controller::getUVOffset<2>() const;
template void uMaterialControl::Controller::setUVOffset<0>(const KxVector2&);
template void uMaterialControl::Controller::setUVOffset<1>(const KxVector2&);
template void uMaterialControl::Controller::setUVOffset<2>(const KxVector2&);
