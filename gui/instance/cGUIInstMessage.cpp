#include "gui/instance/cGUIInstMessage.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/GUIQuad.h"
#include "gui/text/GUIMessageProperties.h"
#include "gui/unit/uGUI.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(cGUIInstMessage, cGUIInstNull, 0);
KX_DEFINE_CLASS(cGUIInstText, cGUIInstMessage, 0);

namespace {

constexpr u32 kEventFlags = 0xA0000;

KxMatrix44 matrixOf(const f32* words) {
    KxMatrix44 m;
    std::memcpy(&m.m[0][0], words, sizeof(f32) * 16);
    return m;
}

bool isScaleProperty(const char* name) {
    return std::strcmp(name, "SclX") == 0 || std::strcmp(name, "SclY") == 0 || std::strcmp(name, "SclZ") == 0 ||
           std::strcmp(name, "ScaleLock") == 0;
}

}  // namespace

cGUIInstMessage::cGUIInstMessage() { mFlags |= FLAG_UPDATE; }

cGUIInstMessage::~cGUIInstMessage() {
    releaseDrawBuffers();
    if (sGUI* system = sGUI::getInstance()) {
        nGUI::MTag* tags = getTags();
        system->releaseMessageTags(&tags);
    }
}

void cGUIInstMessage::buildPropertyList(KxPropertyList& list) {
    using S = cGUIInstMessage;
    KxPropertyList inherited;
    cGUIInstNull::buildPropertyList(inherited);
    for (KxProperty* p = inherited.first(); p != nullptr; p = p->mNext) {
        if (isScaleProperty(p->mName)) continue;
        list.add(*p);
        if (std::strcmp(p->mName, "Alignment") == 0) {
            list.add(KxProperty::accessor<&S::getResolutionAdjustValue, &S::setResolutionAdjustValue>(
                this, "ResolutionAdjust", KX_PROP_TYPE_U32));
        }
    }
    inherited.clear();
    list.add(KxProperty::accessor<&S::getBillboard, &S::setBillboard>(this, "Billboard", KX_PROP_TYPE_U32));
    nGUI::addMessageProperties(list, this);
}

void cGUIInstMessage::reset() {
    if (hasFlag(FLAG_RESET_BUFFERS)) clearDrawBuffer();
}

void cGUIInstMessage::getTextBox(f32& left, f32& top, f32& right) const {
    left = 0.0f;
    top = 0.0f;
    right = getSize().x;
}

void cGUIInstMessage::getDrawMatrix(KxMatrix44& out, const KxMatrix44* inverseView) const {
    const u32 billboard = getBillboard();
    if (billboard == 0) {
        out = mWorld * (mpOwner != nullptr ? mpOwner->worldMatrix() : KxMatrix44::identity());
    } else if (billboard <= 2) {
        out = nGUI::billboardMatrix(mWorld, mpOwner, billboard, inverseView);
    }
}

bool cGUIInstMessage::hitTest(const KxVector3& point, f32 scale, const PickRays* rays, const KxMatrix44* inverseView) {
    const KxVector2 size = getSize();
    if (size.x == 0.0f && size.y == 0.0f) return false;
    if (!is3D()) {
        const cGUIObj2D::Rect grown = nGUI::scaledRect(cGUIObj2D::Rect{0.0f, 0.0f, size.x, size.y}, scale);
        return nGUI::hitQuad(mWorld, grown, point);
    }
    if (rays == nullptr) return false;
    KxMatrix44 plane = KxMatrix44::identity();
    getDrawMatrix(plane, inverseView);
    const nGUI::Ray ray{rays->mWorldOrigin, rays->mWorldDirection};
    KxVector3 local;
    if (!nGUI::rayPlanePoint(plane, &ray, local)) return false;
    // The text runs down from its origin: y from 0 to minus the height.
    const cGUIObj2D::Rect grown = nGUI::scaledRect(cGUIObj2D::Rect{0.0f, -size.y, size.x, 0.0f}, scale);
    return nGUI::insideRect(grown, local);
}

void cGUIInstMessage::getBoundingBox(KxVector4 (&box)[2], const KxMatrix44* inverseView) {
    KxMatrix44 m = mWorld;
    if (is3D()) getDrawMatrix(m, inverseView);
    const KxVector2 size = getSize();
    const f32 ys = is3D() ? -1.0f : 1.0f;
    const f32 corners[4][2] = {{0, 0}, {size.x, 0}, {0, size.y * ys}, {size.x, size.y * ys}};
    for (u32 i = 0; i < 4; ++i) {
        const f32 x = corners[i][0], y = corners[i][1];
        const KxVector4 p{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
                          x * m.m[0][2] + y * m.m[1][2] + m.m[3][2], 0.0f};
        if (i == 0) {
            box[0] = box[1] = p;
            continue;
        }
        box[0] = KxVector4{std::min(box[0].x, p.x), std::min(box[0].y, p.y), std::min(box[0].z, p.z), 0.0f};
        box[1] = KxVector4{std::max(box[1].x, p.x), std::max(box[1].y, p.y), std::max(box[1].z, p.z), 0.0f};
    }
}

void cGUIInstMessage::setTextMatrices(nGUI::Draw& draw) {
    if (!is3D()) {
        draw.setWorldMatrix(mWorld);
        return;
    }
    const u32 billboard = getBillboard();
    if (billboard == 0) {
        draw.setViewMatrix(mpOwner != nullptr ? mpOwner->worldMatrix() : KxMatrix44::identity(), 0);
        draw.setWorldMatrix3D(mWorld);
    } else if (billboard <= 2) {
        const cDraw* context = draw.getContext();
        const f32* inverse = context != nullptr ? context->getInverseViewMatrix() : nullptr;
        const KxMatrix44 view = inverse != nullptr ? matrixOf(inverse) : KxMatrix44::identity();
        draw.setViewMatrix(nGUI::billboardMatrix(mWorld, mpOwner, billboard, inverse != nullptr ? &view : nullptr),
                           billboard);
        draw.setWorldMatrix3D(KxMatrix44::identity());
    }
}

void cGUIInstMessage::notifyTextTyped(u32 count) {
    if (mpOwner != nullptr) mpOwner->onInstanceTextTyped(this, count);
}

void cGUIInstMessage::notifyCharTyped(u32 code) {
    if (mpOwner != nullptr) mpOwner->onInstanceCharTyped(this, code);
}

void cGUIInstMessage::notifyTypingState(u32 state, u32 old) {
    if (mpOwner != nullptr) mpOwner->onInstanceTypingState(this, state, old);
}

void cGUIInstText::buildPropertyList(KxPropertyList& list) {
    cGUIInstMessage::buildPropertyList(list);
    nGUI::addTypingProperties(list, this);
}

void cGUIInstText::buildEventList(KxPropertyList& list) {
    KxProperty stay = KxProperty::event<&cGUIInstText::stayCancel>(this, "StayCancel");
    KxProperty next = KxProperty::event<&cGUIInstText::nextPage>(this, "NextPage");
    stay.mAttr |= kEventFlags;
    next.mAttr |= kEventFlags;
    list.add(stay);
    list.add(next);
}
