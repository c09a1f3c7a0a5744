#include "gui/object/cGUIObjMessage.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/object/GUIQuad.h"
#include "gui/text/GUIMessageProperties.h"
#include "gui/unit/uGUI.h"

KX_DEFINE_CLASS(cGUIObjMessage, cGUIObj2D, 0);
KX_DEFINE_CLASS(cGUIObjText, cGUIObjMessage, 0);

// Drawable only while it holds a text.
cGUIObjMessage::cGUIObjMessage() {
    mFlags |= FLAG_UPDATE;
    mFlags &= ~FLAG_DRAWABLE;
}

cGUIObjMessage::~cGUIObjMessage() {
    // The message form of the clear: no typing state is told any more.
    cGUIObjMessage::clearDrawBuffer();
    if (sGUI* system = sGUI::getInstance()) {
        nGUI::MTag* tags = getTags();
        system->releaseMessageTags(&tags);
    }
}

void cGUIObjMessage::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjMessage;
    cGUIObj2D::buildPropertyList(list);
    const KxProperty adjust =
        KxProperty::accessor<&S::getResolutionAdjustValue, &S::setResolutionAdjustValue>(this, "ResolutionAdjust",
                                                                                        KX_PROP_TYPE_U32);
    KxProperty* control = list.findByName("ControlPoint");
    if (control != nullptr) {
        list.insertCopy(adjust, control);
    } else {
        list.add(adjust);
    }
    nGUI::addMessageProperties(list, this);
}

void cGUIObjMessage::setResolutionAdjustValue(u32 mode) {
    if (setField20(mode)) mFlags |= FLAG_TRANSFORM_DIRTY;
}

u32 cGUIObjMessage::getResolutionAdjust() const {
    const u32 own = getField20();
    return own != 0 ? own : cGUIObj2D::getResolutionAdjust();
}

void cGUIObjMessage::getTextBox(f32& left, f32& top, f32& right) const {
    Rect r;
    getRect(r, getSize().x, getSize().y);
    left = r.mLeft;
    top = r.mTop;
    right = r.mRight;
}

void cGUIObjMessage::getBoundingBox(nGUI::Box& box) {
    Rect r;
    getRect(r, getSize().x, getSize().y);
    emptyBox(box);
    growByRect(box, r);
}

bool cGUIObjMessage::hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) {
    if (getSize().x == 0.0f && getSize().y == 0.0f) return false;
    Rect r;
    getRect(r, getSize().x, getSize().y);
    const Rect grown = nGUI::scaledRect(r, scale);
    if (!is3D()) return nGUI::hitQuad(mWorld, grown, point);
    KxVector3 local;
    return nGUI::rayPlanePoint(mWorld, ray, local) && nGUI::insideRect(grown, local);
}

void cGUIObjMessage::setTextMatrices(nGUI::Draw& draw) {
    if (is3D()) {
        draw.setWorldMatrix3D(mWorld);
    } else {
        draw.setWorldMatrix(mWorld);
    }
}

void cGUIObjMessage::notifyTextTyped(u32 count) {
    if (mpOwner != nullptr) mpOwner->onObjectTextTyped(this, count);
}

void cGUIObjMessage::notifyCharTyped(u32 code) {
    if (mpOwner != nullptr) mpOwner->onObjectCharTyped(this, code);
}

void cGUIObjMessage::notifyTypingState(u32 state, u32 old) {
    if (mpOwner != nullptr) mpOwner->onObjectTypingState(this, state, old);
}

void cGUIObjText::buildPropertyList(KxPropertyList& list) {
    cGUIObjMessage::buildPropertyList(list);
    nGUI::addTypingProperties(list, this);
}

bool cGUIObjText::isWindowCommand(const void*) const { return false; }

bool cGUIObjText::hasWindowCommandAhead() const {
    for (const nGUI::MTag* tag = getCurrentTag(); tag != nullptr; tag = tag->mpNext) {
        const u32 kind = tag->getKind();
        if (kind == cGUIMessageAnalyzer::KIND_CHAR) return false;
        if (kind == cGUIMessageAnalyzer::KIND_COMMAND && isWindowCommand(tag->getPayload())) return true;
    }
    return false;
}
