#include "game/gui/framework/cGUIObjSysMsg.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/cSysMsgTagNode.h"
#include "game/gui/front/uSysMsgGUI.h"

KX_DEFINE_CLASS(cGUIObjSysMsg, cGUIObjText, 0);

void cGUIObjSysMsg::onCommandTyped(void* payload, u32) {
    if (payload != nullptr) runTagNode(*static_cast<const cSysMsgTagNode*>(payload));
}

void cGUIObjSysMsg::runTagNode(const cSysMsgTagNode& node) {
    if (mpDialog != nullptr) mpDialog->onTagNode(node);
}
