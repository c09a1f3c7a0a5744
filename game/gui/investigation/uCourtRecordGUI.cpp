#include "game/gui/investigation/uCourtRecordGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uCourtRecordGUI, uAppGUI, 0);

#include "game/scenario/sScenario.h"

bool uCourtRecordGUI::canPresent() const {
    const sScenario* manager = sScenario::getCurrent();
    return manager != nullptr && manager->isCourtRecordOpen() && mTab != 2;
}
