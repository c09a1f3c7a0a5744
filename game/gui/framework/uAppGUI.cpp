#include "game/gui/framework/uAppGUI.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/resource/sAppResource.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uAppGUI, uGUI, 0);
KX_DEFINE_CLASS_NO_CREATE(uAppGUISub, uAppGUI, KxDTI::ABSTRACT);

namespace {

constexpr u8 PICK_MOUSE_REACTION = 1;
constexpr u32 GUI_VIEWPORT = 0;
constexpr u32 DRAW_VIEW_GUI = 1;
constexpr u32 DRAW_MODE_GUI = 1;
constexpr u32 LOAD_NOW = sResource::OPTION_SYNC;

// The whole pixel of a screen point, truncated toward zero; false for a
// coordinate that is not finite or lies past the range of s32 pixels.
bool toPixel(const KxVector2& point, KxVector2& pixel) {
    constexpr f32 LIMIT = 2147483520.0f;  // the largest f32 below 2^31
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    if (std::fabs(point.x) > LIMIT || std::fabs(point.y) > LIMIT) return false;
    pixel = KxVector2{f32(s32(point.x)), f32(s32(point.y))};
    return true;
}

sResource* resources() { return sResource::getInstance(); }

void dropReference(cResource* resource) {
    if (resource != nullptr && resources() != nullptr) resources()->release(resource);
}

}  // namespace

uAppGUI::uAppGUI(const char* path) { setResourcePath(path); }

void uAppGUI::setResourcePath(const char* path) {
    mResourcePath[0] = '\0';
    if (path == nullptr || std::strlen(path) >= PATH_SIZE) return;
    std::strcpy(mResourcePath, path);
}

void uAppGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCameraUsage", KX_PROP_TYPE_U32, &mCameraUsage));
    list.add(KxProperty::event<&uAppGUI::onEpilogueAction>(this, "Epilogue for 2"));
    uGUI::buildPropertyList(list);
}

// ---- Loading ----

void uAppGUI::bindLayout() {
    cResource* layout = nullptr;
    if (mResourcePath[0] != '\0' && resources() != nullptr) {
        char localised[PATH_SIZE];
        sAppResource::substituteLanguage(localised, mResourcePath, sAppResource::LANGUAGE_TEXT);
        layout = resources()->getResource(&rGUI::DTI, localised, LOAD_NOW);
    }
    // The binding takes its own reference; the get's one is dropped.
    setResource(kxCast<rGUI>(layout));
    dropReference(layout);
}

void uAppGUI::setupAndPlay(bool play) {
    setDrawView(DRAW_VIEW_GUI);
    setDrawMode(DRAW_MODE_GUI);
    if (mResourcePath[0] != '\0') bindLayout();
    setPlay(play);
}

void uAppGUI::init() { setupAndPlay(true); }

void uAppGUI::reload(bool play) { setupAndPlay(play); }

void uAppGUI::loadLayout(const char* path) {
    // The kept copy, so the caller's text may go; a path too long for it
    // loads nothing.
    setResourcePath(path);
    bindLayout();
    setPlay(true);
}

bool uAppGUI::startSequence(u32 flowId) {
    const nGUI::FlowRecord* record = findFlow(flowId);
    if (record == nullptr) return false;
    setPlay(true);
    return gotoFlow(record, true);
}

void uAppGUI::move() { mElapsedTime += mDeltaTime; }

// ---- Awaited flow ----

void uAppGUI::awaitFlow(s32 flowId, FlowHandler onEntered, FlowHandler onLeft) {
    mWaitFlowId = flowId;
    mpOnFlowEntered = onEntered;
    mpOnFlowLeft = onLeft;
}

bool uAppGUI::enterState(const nGUI::FlowRecord* record) {
    const bool wasEntered = hasFlag(FLAG_STATE_ENTERED);
    const bool result = uGUI::enterState(record);
    if (wasEntered || record == nullptr || mWaitFlowId != s32(record->mId)) return result;
    // Each handler is cleared before it runs, so it fires once.
    if (hasFlag(FLAG_STATE_ENTERED)) {
        if (FlowHandler handler = mpOnFlowEntered) {
            mWaitFlowId = -1;
            mpOnFlowEntered = nullptr;
            handler(this, record);
        }
    } else if (getCurrentFlow() != record) {
        if (FlowHandler handler = mpOnFlowLeft) {
            mWaitFlowId = -1;
            mpOnFlowLeft = nullptr;
            handler(this, getCurrentFlow());
        }
    }
    return result;
}

// ---- Lookups ----

cGUIInstance* uAppGUI::findInstance(const char* name) { return findInstanceByName(name); }

cGUIObject* uAppGUI::findChild(cGUIInstance* instance, const char* name) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    return root != nullptr ? root->findByName(name) : nullptr;
}

cGUIVariable* uAppGUI::findVariable(const char* name) { return findVariableByName(name); }

// ---- Hit tests ----

s32 uAppGUI::hitTest(const KxVector2& point) {
    KxVector2 pixel;
    return toPixel(point, pixel) ? pickInstance(pixel, PICK_MOUSE_REACTION, 1.0f) : -1;
}

s32 uAppGUI::hitTest3D(const KxVector2& point) {
    KxVector2 pixel;
    return toPixel(point, pixel) ? pickInstance3D(pixel, GUI_VIEWPORT, PICK_MOUSE_REACTION, 1.0f) : -1;
}

bool uAppGUI::hitTestInstance(cGUIInstance* instance, const KxVector2& point) {
    KxVector2 pixel;
    return toPixel(point, pixel) && uGUI::hitTestInstance(instance, pixel, 1.0f);
}

void uAppGUI::showMessageText(cGUIObjMessage* object, const char* text) {
    if (object == nullptr) return;
    if (text != nullptr) {
        object->setMessage(text, u32(std::strlen(text)), 0);
    } else {
        object->clearMessage();
    }
}

bool uAppGUI::isPointInScreen(s32 x, s32 y) {
    const sCamera* cameras = sCamera::getInstance();
    const sRender* render = sRender::getInstance();
    if (cameras == nullptr || render == nullptr) return false;
    const KxRect& region = cameras->getViewport(GUI_VIEWPORT).mRegion;
    const f32 height = f32(render->mScreenSize[1]);
    const f32 px = f32(x), py = f32(y);
    return height + f32(region.top) - f32(region.bottom) <= px && px <= f32(region.right) - f32(region.left) &&
           0.0f <= py && py <= height;
}

// ---- Texture replacement ----

rTexture* uAppGUI::replaceTexture(u32 textureId, const char* path) {
    rGUI* layout = getLayout();
    if (layout == nullptr || resources() == nullptr) return nullptr;
    cResource* texture = resources()->getResource(&rTexture::DTI, path, LOAD_NOW);
    cResource* previous = nullptr;
    if (texture != nullptr && texture->isKindOf(&rTexture::DTI) && layout->findTexture(textureId) != nullptr) {
        // The entry's own reference; the layout's old one goes to the caller.
        resources()->addRef(texture);
        previous = layout->setTexture(textureId, texture);
    }
    dropReference(texture);
    return static_cast<rTexture*>(previous);
}

rTexture* uAppGUI::replaceObjectTexture(cGUIObject* object, const char* path) {
    if (getLayout() == nullptr || object == nullptr || !object->isKindOf(&cGUIObjTexture::DTI)) return nullptr;
    auto* textured = static_cast<cGUIObjTexture*>(object);
    rTexture* previous = replaceTexture(textured->getTexture(), path);
    // An entry that was empty when the object bound it draws once it has a texture.
    textured->refreshTexture();
    return previous;
}

// ---- Sequences ----

void uAppGUI::setInstanceSequence(cGUIInstance* instance, u32 sequenceId) {
    if (instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI))
        static_cast<cGUIInstAnimation*>(instance)->setSequenceId(sequenceId);
}

// ---- Debug action ----

void uAppGUI::onEpilogueAction(s32 value) {
    cGUIInstance* instance = findInstanceByName("Null0");
    if (instance == nullptr || !instance->isKindOf(&cGUIInstNull::DTI)) return;
    auto* null = static_cast<cGUIInstNull*>(instance);
    if (value == 1) {
        null->setDrawPass(1);
        null->setDepthState(3);
    } else if (value == 2) {
        null->setDrawPass(0);
        null->setDepthState(0);
    }
}
