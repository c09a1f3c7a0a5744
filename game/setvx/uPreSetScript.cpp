#include "game/setvx/uPreSetScript.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/AppMessageFile.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nVX::uPreSetScript, uAppGUI, 0);

namespace nVX {

uPreSetScript::~uPreSetScript() { nAppMessageFile::release(mpMessage); }

bool uPreSetScript::runScript(u32 row) {
    return cPreSetScriptRun::run(*this, mpText, mpMessage, cPreSetScriptRun::scriptName(SYSTEM_SCRIPT_TABLE, row));
}

bool uPreSetScript::load(const char* path) {
    nAppMessageFile::release(mpMessage);
    mpMessage = nAppMessageFile::load(path);
    if (mpMessage == nullptr) return false;
    runCodes();
    return true;
}

const char* uPreSetScript::getFirstText() const {
    return mpMessage != nullptr && mpMessage->getMessageCount() > 0 ? mpMessage->getMessage(0) : nullptr;
}

void uPreSetScript::runCodes() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->runOwnedText(this, getFirstText());
}

}  // namespace nVX
