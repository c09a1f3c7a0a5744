#include "game/gui/front/TitleGUIParts.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "game/camera/sAppCamera.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/resource/sAppResource.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

// ---- Shared helpers ----

bool nTitleGUI::isJapaneseText() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

cGUIObject* nTitleGUI::objectOf(cGUIInstance* instance, u32 id) {
    const cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    cGUIObjRoot* root = animation != nullptr ? animation->getRootObject() : nullptr;
    return root != nullptr ? root->findById(id) : nullptr;
}

f32 nTitleGUI::pointerScale() {
    const sAppCamera* camera = sAppCamera::getInstance();
    const f32 scale = camera != nullptr ? camera->getScreenScaleX() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// A cut inside a multi-byte character would leave a broken character that
// the font shows as garbage: the cut backs off to the character's lead byte.
void nTitleGUI::copyTextCut(char* out, u32 size, const char* text) {
    if (out == nullptr || size == 0) return;
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    size_t keep = length < size ? length : size - 1;
    if (keep < length)
        while (keep > 0 && (u8(text[keep]) & 0xC0u) == 0x80u) --keep;
    if (keep > 0) std::memcpy(out, text, keep);
    out[keep] = '\0';
}

// ---- cGUIMessageFile ----

void cGUIMessageFile::load(const char* path) {
    release();
    sResource* manager = sResource::getInstance();
    if (manager == nullptr || path == nullptr) return;
    char localised[uAppGUI::PATH_SIZE];
    sAppResource::substituteLanguage(localised, path, sAppResource::LANGUAGE_TEXT);
    cResource* file = manager->getResource(&rGUIMessage::DTI, localised, sResource::OPTION_SYNC);
    if (file != nullptr && !file->isKindOf(&rGUIMessage::DTI)) {
        manager->release(file);
        file = nullptr;
    }
    mpFile = file;
}

void cGUIMessageFile::loadAsNamed(const char* path) {
    release();
    mpFile = nAppMessageFile::load(path);
}

void cGUIMessageFile::release() {
    cResource* file = mpFile;
    mpFile = nullptr;
    if (file != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(file);
}

const char* cGUIMessageFile::text(s32 index) const {
    if (mpFile == nullptr || index < 0) return "";
    const char* message = static_cast<const rGUIMessage*>(mpFile)->getMessage(u32(index));
    return message != nullptr ? message : "";
}

// ---- Instances and objects ----

s32 nTitleGUI::currentFlowId(uGUI& gui) {
    const nGUI::FlowRecord* flow = gui.getCurrentFlow();
    return flow != nullptr ? s32(flow->mId) : -1;
}

void nTitleGUI::setSequence(uAppGUI& gui, cGUIInstance* instance, u32 sequence) {
    if (instance != nullptr) gui.setInstanceSequence(instance, sequence);
}

void nTitleGUI::playSequence(uAppGUI& gui, cGUIInstance* instance, u32 sequence) {
    if (instance == nullptr) return;
    gui.setInstanceSequence(instance, sequence);
    gui.setPlay(true);
}

u32 nTitleGUI::sequenceOf(cGUIInstance* instance) {
    const cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    return animation != nullptr ? animation->getSequenceId() : 0;
}

void nTitleGUI::keepInStep(cGUIInstance* lead, cGUIInstance* follower) {
    const cGUIInstAnimation* first = kxCast<cGUIInstAnimation>(lead);
    cGUIInstAnimation* second = kxCast<cGUIInstAnimation>(follower);
    if (first == nullptr || second == nullptr || first->getSequenceId() != second->getSequenceId()) return;
    if (first->getFrame() < second->getFrame() || first->getFrame() > second->getFrame())
        second->playFrom(first->getFrame(), false);
}

bool nTitleGUI::isFinished(cGUIInstance* instance) {
    cGUIInstAnimation* animation = kxCast<cGUIInstAnimation>(instance);
    return animation == nullptr || animation->isFinished();
}

void nTitleGUI::showText(cGUIObject* object, const char* text) {
    if (object == nullptr || !object->isKindOf(&cGUIObjMessage::DTI)) return;
    static_cast<cGUIObjMessage*>(object)->setText(text != nullptr ? text : "");
}

bool nTitleGUI::isPointerOnHit(uAppGUI& gui, cGUIInstance* instance) {
    return isPointerOnObject(gui, instance, "pg_hit");
}

bool nTitleGUI::isPointOnHit(uAppGUI& gui, cGUIInstance* instance, const KxVector2& point) {
    cGUIObject* hit = gui.findChild(instance, "pg_hit");
    return hit != nullptr && instance->hitTestObject(hit, point, 1.0f);
}

bool nTitleGUI::isPointerOnObject(uAppGUI& gui, cGUIInstance* instance, const char* name) {
    const sInputAction* input = sInputAction::getInstance();
    cGUIObject* hit = gui.findChild(instance, name);
    return input != nullptr && hit != nullptr && instance->hitTestObject(hit, *input->getTouchPos(), 1.0f);
}

bool appGuiIsFlowBusy(uGUI* gui) {
    if (gui == nullptr) return false;
    const s32 flow = nTitleGUI::currentFlowId(*gui);
    return flow == 4 || flow == 5;
}

cButtonGuideRequest nTitleGUI::backButtonGuide() {
    cButtonGuideRequest request;
    request.mItems[0].mAction = 1;
    request.mCount = 1;
    return request;
}

void nTitleGUI::pushButtonGuide(cUnit* owner, const cButtonGuideRequest& request) {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(owner, request);
}
