#include "game/gui/framework/cGUIObjOpeningDemoMessage.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(cGUIObjOpeningDemoMessage, cGUIObjMessage, 0);

namespace {

constexpr u8 SUBTITLES_OFF = 1;

bool isEpisodeSet() {
    const s32 set = sLauncher::currentEpisodeSet();
    return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK;
}

// The episode's file with a reference the caller drops.
rGUIMessage* takeFile(u32 scenario) {
    sAppGUI* guis = sAppGUI::getInstance();
    cResource* file = guis != nullptr ? guis->getEpisodeMessage(scenario) : nullptr;
    return kxCast<rGUIMessage>(file);
}

void dropFile(rGUIMessage* file) {
    if (file != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(file);
}

}  // namespace

cGUIObjOpeningDemoMessage::cGUIObjOpeningDemoMessage() : mScenarioId(isEpisodeSet() ? 1 : 0) {}

void cGUIObjOpeningDemoMessage::buildPropertyList(KxPropertyList& list) {
    cGUIObjMessage::buildPropertyList(list);
    list.add(KxProperty::accessor<&cGUIObjOpeningDemoMessage::getScenarioId, &cGUIObjOpeningDemoMessage::setScenarioId>(
        this, "mScenarioId", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cGUIObjOpeningDemoMessage::getMessageId, &cGUIObjOpeningDemoMessage::setMessageId>(
        this, "mMessageId", KX_PROP_TYPE_U32));
}

void cGUIObjOpeningDemoMessage::showMessage() {
    rGUIMessage* file = takeFile(mScenarioId);
    if (file != nullptr && mMessageId < file->getMessageCount()) {
        const char* text = file->getMessage(mMessageId);
        if (text != nullptr && *text != '\0') {
            setText(text);
        } else {
            clearMessage();
        }
    }
    dropFile(file);
}

void cGUIObjOpeningDemoMessage::setScenarioId(u32 id) {
    if (isEpisodeSet() && (id < 1 || id > 4)) return;
    mScenarioId = id;
    showMessage();
}

void cGUIObjOpeningDemoMessage::setMessageId(u32 id) {
    const u32 previous = mMessageId;
    mMessageId = id;
    if (id != previous) showMessage();
}

void cGUIObjOpeningDemoMessage::draw(nGUI::Draw& draw) {
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mSubtitleSetting == SUBTITLES_OFF) return;
    cGUIObjMessage::draw(draw);
}
