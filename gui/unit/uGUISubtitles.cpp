#include "gui/unit/uGUISubtitles.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/instance/cGUIInstRoot.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uGUISubtitles, uGUI, 0);
KX_DEFINE_CLASS_NAMED(uGUISubtitles::Subtitles, "uGUISubtitles::Subtitles", KxObject, 0);

namespace {

// Copies at most `size` - 1 bytes of `text` (none for null) and terminates.
void copyBounded(char* out, u32 size, const char* text) {
    u32 n = 0;
    for (; text != nullptr && n + 1 < size && text[n] != '\0'; ++n) out[n] = text[n];
    out[n] = '\0';
}

}  // namespace

// ---- Entries ----

void uGUISubtitles::Subtitles::buildPropertyList(KxPropertyList& list) {
    using S = uGUISubtitles::Subtitles;
    list.add(KxProperty::field(this, "Language", KX_PROP_TYPE_U32, &mLanguage));
    list.add(KxProperty::accessor<&S::getIndexName, &S::setIndexName>(this, "IndexName", KX_PROP_TYPE_CSTRING));
    list.add(KxProperty::accessor<&S::getVisible, &S::setVisible>(this, "Visible", KX_PROP_TYPE_BOOL));
}

bool uGUISubtitles::Subtitles::applies() const {
    return mpOwner != nullptr && ((mLanguage >> (mpOwner->getCurrentLanguage() & 31)) & 1) != 0;
}

void uGUISubtitles::Subtitles::setIndexName(const char* name) {
    copyBounded(mIndexName, LABEL_SIZE, name);
    if (mpOwner == nullptr || mpOwner->getLayout() == nullptr || !applies()) return;
    const rGUIMessage* messages = mpOwner->getMessageResource();
    cGUIInstMessage* instance = mpOwner->getRoot() != nullptr ? mpOwner->findMessageInstance() : nullptr;
    if (messages == nullptr || instance == nullptr) return;
    const s32 index = messages->getMessageIndex(mIndexName);
    if (index < 0) return;
    const char* text = messages->getMessage(u32(index));
    if (text != nullptr) instance->setMessage(text, u32(std::strlen(text)), -1);
}

void uGUISubtitles::Subtitles::setVisible(bool on) {
    mVisible = on ? 1 : 0;
    if (mpOwner == nullptr || mpOwner->getLayout() == nullptr || !applies()) return;
    if (cGUIInstMessage* instance = mpOwner->findMessageInstance()) instance->cGUIInstance::setVisible(on);
}

// ---- The unit ----

uGUISubtitles::uGUISubtitles() {
    for (Subtitles& entry : mSubtitles) entry.mpOwner = this;
}

uGUISubtitles::~uGUISubtitles() {
    mMessageResourcePath[0] = '\0';
    releaseMessages();
}

void uGUISubtitles::buildPropertyList(KxPropertyList& list) {
    using S = uGUISubtitles;
    uGUI::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getMessageResourcePath, &S::setMessageResourcePath>(this, "MessageResourcePath",
                                                                                          KX_PROP_TYPE_CSTRING));
    list.add(KxProperty::accessor<&S::getMessageInstanceId, &S::setMessageInstanceId>(this, "MessageInstanceId",
                                                                                      KX_PROP_TYPE_U32));
    list.add(KxProperty::fieldArray(this, "Subtitles", KX_PROP_TYPE_CLASS, mSubtitles, ENTRY_NUM));
}

u32 uGUISubtitles::getCurrentLanguage() const {
    const sGUI* system = sGUI::getInstance();
    const rGUI* layout = getLayout();
    return system != nullptr && layout != nullptr ? system->getLanguage(layout->getLanguageSettingNo()) : 0;
}

cGUIInstMessage* uGUISubtitles::findMessageInstance() {
    cGUIInstance* instance = mMessageInstanceId >= 0 ? findInstance(u32(mMessageInstanceId)) : nullptr;
    return kxCast<cGUIInstMessage>(instance);
}

void uGUISubtitles::releaseMessages() {
    if (mpMessages == nullptr) return;
    rGUIMessage* messages = mpMessages;
    mpMessages = nullptr;
    if (sResource* manager = sResource::getInstance()) manager->release(messages);
}

void uGUISubtitles::releaseResource() {
    mMessageResourcePath[0] = '\0';
    releaseMessages();
    uGUI::releaseResource();
}

void uGUISubtitles::setMessageResourcePath(const char* path) {
    const rGUI* layout = getLayout();
    const sGUI* system = sGUI::getInstance();
    if (layout == nullptr || path == nullptr || system == nullptr) return;
    char localised[sGUI::PATH_SIZE];
    system->replaceLanguageCode(localised, path, layout->getLanguageSettingNo());
    if (mpMessages != nullptr && std::strcmp(mpMessages->getPath(), localised) == 0) return;
    mMessageResourcePath[0] = '\0';
    releaseMessages();
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return;
    // The localised set only when it is loaded already; else the given path now.
    cResource* found = manager->getResource(&rGUIMessage::DTI, localised, sResource::OPTION_FIND_ONLY);
    if (found == nullptr) found = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
    if (found != nullptr && !found->isKindOf(&rGUIMessage::DTI)) {
        manager->release(found);
        found = nullptr;
    }
    if (found == nullptr) return;
    mpMessages = static_cast<rGUIMessage*>(found);
    copyBounded(mMessageResourcePath, PATH_SIZE, mpMessages->getPath());
}
