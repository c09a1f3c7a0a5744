#include "game/setqk/uPreSetScript.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/area/cScriptFileName.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nQK::uPreSetScript, uAppGUI, 0);

namespace {

// The scenario system's save-point jump.
constexpr s32 SAVE_POINT_REQUEST = 1;

cGUIInstText* makeTextInstance(uGUI& gui) {
    cGUIInstance* made = gui.createInstance(&cGUIInstText::DTI);
    if (made == nullptr) return nullptr;
    auto* text = static_cast<cGUIInstText*>(made);
    text->setFont(0);
    text->setTypingSpeed(0.0f);
    gui.addInstance(text);
    gui.setPlay(true);
    return text;
}

}  // namespace

const char* cPreSetScriptRun::scriptName(u32 table, u32 row) {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    const char* name = scenario != nullptr ? scenario->getNameText(table, row) : nullptr;
    return name != nullptr ? name : "";
}

bool cPreSetScriptRun::run(uGUI& gui, cGUIInstText*& text, rGUIMessage*& held, const char* name) {
    if (text == nullptr) text = makeTextInstance(gui);
    char path[cScriptFileName::PATH_SIZE];
    nAppMessageFile::release(held);
    if (cScriptFileName::makeDataPathStatic(name != nullptr ? name : "", path)) held = nAppMessageFile::load(path);
    if (held == nullptr) {
        if (::sScenario* scenario = ::sScenario::getCurrent()) scenario->setJumpRequest(SAVE_POINT_REQUEST);
        return false;
    }
    const char* first = held->getMessageCount() > 0 ? held->getMessage(0) : nullptr;
    if (text != nullptr) {
        // Setting the text parses it, which runs its preset-script tags.
        if (first != nullptr && first[0] != '\0') text->setMessage(first, u32(std::strlen(first)), 0);
        else text->clearMessage();
    }
    nAppMessageFile::release(held);
    return true;
}

namespace nQK {

uPreSetScript::~uPreSetScript() { nAppMessageFile::release(mpMessage); }

bool uPreSetScript::runScript(u32 row) {
    return cPreSetScriptRun::run(*this, mpText, mpMessage,
                                 cPreSetScriptRun::scriptName(u32(nScenarioTables::SYSTEM_SCRIPT_TABLE), row));
}

bool uPreSetScript::load(u32 row) {
    nAppMessageFile::release(mpMessage);
    ::sScenario* scenario = ::sScenario::getCurrent();
    if (scenario != nullptr)
        mpMessage = nAppMessageFile::load(scenario->getNameText(nScenarioTables::SYSTEM_SCRIPT_TABLE, row));
    if (mpMessage != nullptr) {
        runCodes();
        return true;
    }
    if (scenario != nullptr) scenario->setJumpRequest(SAVE_POINT_REQUEST);
    return false;
}

const char* uPreSetScript::getFirstText() const {
    return mpMessage != nullptr && mpMessage->getMessageCount() > 0 ? mpMessage->getMessage(0) : nullptr;
}

void uPreSetScript::runCodes() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->runOwnedText(this, getFirstText());
}

}  // namespace nQK
