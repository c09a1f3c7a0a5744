#include "gui/instance/cGUIInstNull.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/draw/GUIDraw.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cGUIInstNull, cGUIInstance, 0);

namespace {

constexpr u32 kSceneTargetOfPass[4] = {0, 12, 23, 17};
constexpr f32 kRowEpsilon = 0.00000011920929f;

f32 rowLength(const KxMatrix44& m, u32 row) {
    const f32* r = m.m[row];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
}

}  // namespace

cGUIInstNull::cGUIInstNull() = default;

void cGUIInstNull::buildPropertyList(KxPropertyList& list) {
    using S = cGUIInstNull;
    cGUIInstance::buildPropertyList(list);
    const bool exact = getDTI() == &cGUIInstNull::DTI;
    if (exact) {
        list.add(KxProperty::accessor<&S::getDrawPass, &S::setDrawPass>(this, "DrawPass", KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&S::getDepthState, &S::setDepthState>(this, "DepthState", KX_PROP_TYPE_U32));
    }
    list.add(KxProperty::accessor<&S::getAlignment, &S::setAlignment>(this, "Alignment", KX_PROP_TYPE_U32));
    if (exact) {
        list.add(KxProperty::accessor<&S::getResolutionAdjust, &S::setResolutionAdjustValue>(this, "ResolutionAdjust",
                                                                                            KX_PROP_TYPE_U32));
    }
    list.add(KxProperty::accessor<&S::getReferencePosition, &S::setReferencePosition>(this, "ReferencePosition",
                                                                                      KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getReferenceRotation, &S::setReferenceRotation>(this, "ReferenceRotation",
                                                                                      KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&S::getReferenceScaleX, &S::setReferenceScaleX>(this, "ReferenceScaleX",
                                                                                  KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getReferenceScaleY, &S::setReferenceScaleY>(this, "ReferenceScaleY",
                                                                                  KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getReferenceScaleZ, &S::setReferenceScaleZ>(this, "ReferenceScaleZ",
                                                                                  KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getPosX, &S::setPosX>(this, "PosX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getPosY, &S::setPosY>(this, "PosY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getPosZ, &S::setPosZ>(this, "PosZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getSclX, &S::setSclX>(this, "SclX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getSclY, &S::setSclY>(this, "SclY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getSclZ, &S::setSclZ>(this, "SclZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationX, &S::setRotationX>(this, "RotationX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationY, &S::setRotationY>(this, "RotationY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationZ, &S::setRotationZ>(this, "RotationZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationZ, &S::setRotationZ>(this, "Rotation", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getColorControl, &S::setColorControl>(this, "ColorControl", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getColorScale, &S::setColorScale>(this, "ColorScale", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&S::getAmbientColor, &S::setAmbientColor>(this, "AmbientColor", KX_PROP_TYPE_COLOR));
    list.add(KxProperty::accessor<&S::getSaturation, &S::setSaturation>(this, "Saturation", KX_PROP_TYPE_F32));
}

void cGUIInstNull::setDirtyField(u32 shift, u32 bits, u32 v) {
    const u32 mask = ((1u << bits) - 1) << shift;
    const u32 word = (mPlacement & ~mask) | (v << shift & mask);
    if (word == mPlacement) return;
    mPlacement = word;
    mFlags |= FLAG_TRANSFORM_DIRTY;
}

void cGUIInstNull::setDirty(f32& stored, f32 v) {
    // A NaN never compares different.
    if (!(v < stored || v > stored)) return;
    stored = v;
    mFlags |= FLAG_TRANSFORM_DIRTY;
}

void cGUIInstNull::setPosition(const KxVector4& p) {
    const f32 in[4] = {p.x, p.y, p.z, p.w};
    f32* out[4] = {&mPosition.x, &mPosition.y, &mPosition.z, &mPosition.w};
    for (u32 i = 0; i < 4; ++i) {
        if (in[i] < *out[i] || in[i] > *out[i]) mFlags |= FLAG_TRANSFORM_DIRTY;
        *out[i] = in[i];
    }
}

// ---- Resolution adjustment ----

u32 cGUIInstNull::getEffectiveResolutionAdjust() const {
    const u32 own = getResolutionAdjust();
    return own != 0 ? own : getInheritedResolutionAdjust();
}

void cGUIInstNull::factorsOf(u32 mode, f32& x, f32& y) const {
    x = 1.0f;
    y = 1.0f;
    if (mpOwner == nullptr) return;
    const KxVector2 f = mpOwner->getResolutionAdjustFactor(mode);
    x = f.x;
    y = f.y;
}

void cGUIInstNull::addChild(cGUIInstance* child) {
    cGUIInstance::addChild(child);
    pushResolutionAdjust(this, getResolutionAdjust());
}

void cGUIInstNull::pushResolutionAdjust(cGUIInstance* instance, u32 mode) {
    for (cGUIInstance* child = instance->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!child->isKindOf(&cGUIInstNull::DTI)) {
            pushResolutionAdjust(child, mode);
            continue;
        }
        cGUIInstNull* null = static_cast<cGUIInstNull*>(child);
        null->setInheritedResolutionAdjust(mode);
        if (null->getResolutionAdjust() == 0) pushResolutionAdjust(child, mode);
    }
}

void cGUIInstNull::setResolutionAdjust(u32 mode) {
    mode &= 0xF;
    if (mode == getResolutionAdjust()) return;
    mFlags |= FLAG_TRANSFORM_DIRTY;
    setField(16, mode);
    pushResolutionAdjust(this, getEffectiveResolutionAdjust());
}

void cGUIInstNull::setInheritedResolutionAdjust(u32 mode) { setField(20, mode); }

// ---- World matrix ----

void cGUIInstNull::updateWorldMatrix(const KxMatrix44& M) {
    if (!hasFlag(FLAG_TRANSFORM_DIRTY)) return;
    const bool in2D = !is3D();
    KxMatrix44 L;
    L.setRotationEulerXYZ(KxVector3{mRotation.x, mRotation.y, mRotation.z, 0.0f},
                          KxVector3{mPosition.x, mPosition.y, mPosition.z, 0.0f});
    L.m[3][3] = 1.0f;
    KxMatrix44 R = KxMatrix44::identity();
    if (getReferencePosition()) {
        const u32 alignment = getAlignment();
        if (!in2D || alignment == 0 || mpOwner == nullptr || alignment > 9) {
            R.m[3][0] = M.m[3][0];
            R.m[3][1] = M.m[3][1];
            R.m[3][2] = M.m[3][2];
        } else {
            const KxVector2 anchor = mpOwner->getAlignmentAnchor(alignment);
            R.m[3][0] = anchor.x;
            R.m[3][1] = anchor.y;
        }
    }
    f32 s[3] = {rowLength(M, 0), rowLength(M, 1), rowLength(M, 2)};
    if (getReferenceRotation()) {
        for (u32 row = 0; row < 3; ++row) {
            const bool tiny = std::fabs(s[row]) < kRowEpsilon;
            for (u32 c = 0; c < 4; ++c) R.m[row][c] = tiny ? M.m[row][c] : M.m[row][c] / s[row];
        }
    }
    f32 inheritedX = 1.0f, inheritedY = 1.0f, effectiveX = 1.0f, effectiveY = 1.0f;
    if (in2D) {
        factorsOf(getInheritedResolutionAdjust(), inheritedX, inheritedY);
        factorsOf(getEffectiveResolutionAdjust(), effectiveX, effectiveY);
        s[0] /= inheritedX;
        s[1] /= inheritedY;
    }
    const u32 modes[3] = {getReferenceScaleX(), getReferenceScaleY(), getReferenceScaleZ()};
    const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
    f32 positionFactor[3];
    for (u32 k = 0; k < 3; ++k) {
        const f32 size = scale[k] * ((modes[k] & 2) != 0 ? s[k] : 1.0f);
        positionFactor[k] = (modes[k] & 1) != 0 ? s[k] : 1.0f;
        for (u32 c = 0; c < 4; ++c) L.m[k][c] *= size;
    }
    if (in2D) {
        positionFactor[0] *= effectiveX;
        positionFactor[1] *= effectiveY;
    }
    for (u32 k = 0; k < 3; ++k) L.m[3][k] *= positionFactor[k];
    mWorld = L * R;
    if (in2D) {
        for (u32 c = 0; c < 4; ++c) {
            mWorld.m[0][c] *= effectiveX;
            mWorld.m[1][c] *= effectiveY;
        }
    }
}

// ---- Draw steps ----

bool cGUIInstNull::hasColorStep() const {
    const bool scaled = mColorScale.x != 1.0f || mColorScale.y != 1.0f || mColorScale.z != 1.0f || mColorScale.w != 1.0f;
    const KxColor& a = mAmbientColor;
    return scaled || a.r != 0 || a.g != 0 || a.b != 0 || a.a != 0;
}

void cGUIInstNull::beginDraw(nGUI::Draw& draw) {
    const u32 control = getColorControl();
    if (control == 1) {
        draw.setSaturation(true, getSaturation());
        return;
    }
    if (control != 0 || !hasColorStep()) return;
    constexpr f32 kByte = 0.003921569f;
    const KxColor& a = mAmbientColor;
    draw.pushColor(nGUI::Draw::Color{mColorScale.x, mColorScale.y, mColorScale.z, mColorScale.w},
                   nGUI::Draw::Color{a.r * kByte, a.g * kByte, a.b * kByte, a.a * kByte});
}

void cGUIInstNull::endDraw(nGUI::Draw& draw) {
    const u32 control = getColorControl();
    if (control == 1) draw.setSaturation(false, 0.0f);
    if (control == 0 && hasColorStep()) draw.popColor();
}

void cGUIInstNull::draw(nGUI::Draw& draw) {
    const u32 pass = getDrawPass();
    if (pass != draw.getDrawPass()) {
        const bool selects = pass >= 1 && pass <= 3;
        if (selects) draw.selectSceneTarget(kSceneTargetOfPass[pass]);
        draw.setDrawPass(pass);
        if (selects && !is3D() && kSceneTargetOfPass[pass] == 23 && draw.getContext() != nullptr && mpOwner != nullptr) {
            draw.getContext()->setBasePriority(mpOwner->getScreenLayer() * (1u << 20) + mpOwner->getPriority());
        }
    }
    draw.setDepthMode(getDepthState());
}
