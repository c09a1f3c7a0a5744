#include "game/setvx/uPreSetScript.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppMessageFile.h"

KX_DEFINE_CLASS(nVX::uPreSetScript, uAppGUI, 0);

namespace nVX {

uPreSetScript::~uPreSetScript() { nAppMessageFile::release(mpMessage); }

bool uPreSetScript::runScript(u32 row) {
    return cPreSetScriptRun::run(*this, mpText, mpMessage, cPreSetScriptRun::scriptName(SYSTEM_SCRIPT_TABLE, row));
}

}  // namespace nVX
