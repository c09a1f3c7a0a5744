#include "game/gui/story/uGameOverGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uGameOverGUI, uAppGUI, 0);

void uGameOverGUI::init() {
    uAppGUI::init();
    setShown(false);
    setRoutine(IDLE);
}
