#include "game/gui/framework/uSubPanelGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uSubPanelBaseGUI, uAppGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uSubPanelExamMultiGUI, uSubPanelBaseGUI, 0);
KX_DEFINE_CLASS(uSubPanelBattleGUI, uSubPanelBaseGUI, 0);
KX_DEFINE_CLASS(uSubPanelTopicGUI, uSubPanelBaseGUI, 0);

bool uSubPanelTopicGUI::allTopicsHeard() const {
    for (u32 i = 0; i < getTopicCount(); ++i) {
        if (!mHeard[i]) return false;
    }
    return true;
}
