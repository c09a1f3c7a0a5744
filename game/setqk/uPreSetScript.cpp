#include "game/setqk/uPreSetScript.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/scenario/sScenario.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nQK::uPreSetScript, uAppGUI, 0);

namespace nQK {

uPreSetScript::~uPreSetScript() { nAppMessageFile::release(mpMessage); }

bool uPreSetScript::load(u32 row) {
    nAppMessageFile::release(mpMessage);
    ::sScenario* scenario = ::sScenario::getCurrent();
    if (scenario != nullptr)
        mpMessage = nAppMessageFile::load(scenario->getNameText(nScenarioTables::SYSTEM_SCRIPT_TABLE, row));
    if (mpMessage != nullptr) {
        runCodes();
        return true;
    }
    if (scenario != nullptr) scenario->setJumpRequest(1);
    return false;
}

const char* uPreSetScript::getFirstText() const {
    return mpMessage != nullptr && mpMessage->getMessageCount() > 0 ? mpMessage->getMessage(0) : nullptr;
}

void uPreSetScript::runCodes() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->runOwnedText(this, getFirstText());
}

}  // namespace nQK
