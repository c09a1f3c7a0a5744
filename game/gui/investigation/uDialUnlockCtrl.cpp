#include "game/gui/investigation/uDialUnlockCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uDialUnlockCtrl, uAppUnit, 0);

uDialUnlockCtrl* uDialUnlockCtrl::mpInstance = nullptr;

uDialUnlockCtrl::uDialUnlockCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uDialUnlockCtrl::~uDialUnlockCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

uDialUnlockCtrl* uDialUnlockCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<uDialUnlockCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    return ctrl;
}

void uDialUnlockCtrl::setup(f32 first, f32 second, f32 third) {
    mSetup[0] = first;
    mSetup[1] = second;
    mSetup[2] = third;
}
