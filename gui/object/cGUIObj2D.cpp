#include "gui/object/cGUIObj2D.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/system/GUINumber.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIObj2D, cGUIObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cGUIObjNull, cGUIObj2D, 0);

namespace {

f32 rowLength(const KxMatrix44& m, u32 row) {
    const f32* r = m.m[row];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
}

// Places [0, size] on one axis by a 2-bit ControlPoint value.
void place(u32 mode, f32 size, f32& low, f32& high) {
    if (mode == 0) {
        low = 0.0f;
        high = size;
    } else if (mode == 1) {
        low = -size * 0.5f;
        high = size * 0.5f;
    } else if (mode == 2) {
        low = -size;
        high = 0.0f;
    }
}

}  // namespace

void cGUIObj2D::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObj2D;
    cGUIObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getControlPoint, &S::setControlPoint>(this, "ControlPoint", KX_PROP_TYPE_U32));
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
    list.add(KxProperty::accessor<&S::getRotationX, &S::setRotationX>(this, "RotationX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationY, &S::setRotationY>(this, "RotationY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationZ, &S::setRotationZ>(this, "RotationZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getRotationZ, &S::setRotationZ>(this, "Rotation", KX_PROP_TYPE_F32));
}

void cGUIObj2D::setDirty(f32& stored, f32 v) {
    // A NaN never compares different.
    if (!(v < stored || v > stored)) return;
    stored = v;
    mFlags |= FLAG_TRANSFORM_DIRTY;
}

void cGUIObj2D::setReferenceBits(u32 shift, u32 bits, u32 v) {
    const u32 mask = ((1u << bits) - 1) << shift;
    const u32 word = (mReference & ~mask) | (v << shift & mask);
    if (word == mReference) return;
    mReference = word;
    mFlags |= FLAG_TRANSFORM_DIRTY;
}

void cGUIObj2D::setControlPoint(u32 value) {
    const u32 word = (mReference & ~0xFu) | (value & 0xF);
    if (word == mReference) return;
    mReference = word;
    invalidateVertices();
}

void cGUIObj2D::setPosition(const KxVector4& p) {
    const f32 in[4] = {p.x, p.y, p.z, p.w};
    f32* out[4] = {&mPosition.x, &mPosition.y, &mPosition.z, &mPosition.w};
    for (u32 i = 0; i < 4; ++i) {
        if (in[i] < *out[i] || in[i] > *out[i]) mFlags |= FLAG_TRANSFORM_DIRTY;
        *out[i] = in[i];
    }
}

void cGUIObj2D::getRect(Rect& rect, f32 width, f32 height) const {
    if (is3D()) height = -height;
    const u32 point = getControlPoint();
    place(point & 3, width, rect.mLeft, rect.mRight);
    place((point >> 2) & 3, height, rect.mTop, rect.mBottom);
}

KxVector4 cGUIObj2D::toWorld(f32 x, f32 y) const {
    const KxMatrix44& w = mWorld;
    return KxVector4{x * w.m[0][0] + y * w.m[1][0] + w.m[3][0], x * w.m[0][1] + y * w.m[1][1] + w.m[3][1],
                     x * w.m[0][2] + y * w.m[1][2] + w.m[3][2], 1.0f};
}

nGUI::Draw::Rect cGUIObj2D::getScreenRect(f32 width, f32 height) const {
    Rect r;
    getRect(r, width, height);
    const f32 corners[4][2] = {{r.mLeft, r.mTop}, {r.mLeft, r.mBottom}, {r.mRight, r.mBottom}, {r.mRight, r.mTop}};
    nGUI::Draw::Rect out;
    for (u32 i = 0; i < 4; ++i) {
        const KxVector4 p = toWorld(corners[i][0], corners[i][1]);
        const s32 x = nGUI::truncateToS32(p.x), y = nGUI::truncateToS32(p.y);
        out.mLeft = i == 0 ? x : std::min(out.mLeft, x);
        out.mTop = i == 0 ? y : std::min(out.mTop, y);
        out.mRight = i == 0 ? x : std::max(out.mRight, x);
        out.mBottom = i == 0 ? y : std::max(out.mBottom, y);
    }
    return out;
}

void cGUIObj2D::growByRect(nGUI::Box& box, const Rect& r) const {
    growBox(box, toWorld(r.mLeft, r.mTop));
    growBox(box, toWorld(r.mRight, r.mTop));
    growBox(box, toWorld(r.mLeft, r.mBottom));
    growBox(box, toWorld(r.mRight, r.mBottom));
}

void cGUIObj2D::updateWorldMatrix(const KxMatrix44& P) {
    const bool in2D = !is3D();
    KxMatrix44 L;
    L.setRotationEulerXYZ(KxVector3{mRotation.x, mRotation.y, mRotation.z, 0.0f},
                          KxVector3{mPosition.x, mPosition.y, mPosition.z, 0.0f});
    L.m[3][3] = 1.0f;
    KxMatrix44 R = KxMatrix44::identity();
    if (getReferencePosition()) {
        for (u32 c = 0; c < 3; ++c) R.m[3][c] = P.m[3][c];
    }
    f32 s[3] = {rowLength(P, 0), rowLength(P, 1), rowLength(P, 2)};
    if (getReferenceRotation()) {
        for (u32 row = 0; row < 3; ++row) {
            const bool tiny = s[row] < EPSILON;
            for (u32 c = 0; c < 4; ++c) R.m[row][c] = tiny ? P.m[row][c] : P.m[row][c] / s[row];
        }
    }
    const KxVector2 factors = factorsOf(getResolutionAdjust());
    if (in2D) {
        s[0] /= factors.x;
        s[1] /= factors.y;
    }
    const u32 modes[3] = {getReferenceScaleX(), getReferenceScaleY(), getReferenceScaleZ()};
    const KxVector4 own = getOwnScale();
    const f32 scale[3] = {own.x, own.y, own.z};
    f32 q[3];
    for (u32 k = 0; k < 3; ++k) {
        const f32 size = scale[k] * ((modes[k] & 2) != 0 ? s[k] : 1.0f);
        q[k] = (modes[k] & 1) != 0 ? s[k] : 1.0f;
        for (u32 c = 0; c < 4; ++c) L.m[k][c] *= size;
    }
    if (in2D) {
        q[0] *= factors.x;
        q[1] *= factors.y;
    }
    for (u32 k = 0; k < 3; ++k) L.m[3][k] *= q[k];
    mWorld = L * R;
    if (in2D) {
        for (u32 c = 0; c < 4; ++c) {
            mWorld.m[0][c] *= factors.x;
            mWorld.m[1][c] *= factors.y;
        }
    }
}

void cGUIObjNull::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjNull;
    cGUIObj2D::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getSclX, &S::setSclX>(this, "SclX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getSclY, &S::setSclY>(this, "SclY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&S::getSclZ, &S::setSclZ>(this, "SclZ", KX_PROP_TYPE_F32));
}
