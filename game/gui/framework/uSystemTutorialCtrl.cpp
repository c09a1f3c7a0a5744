#include "game/gui/framework/uSystemTutorialCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uSystemTutorialGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSystemTutorialCtrl, uAppUnit, 0);

uSystemTutorialCtrl* uSystemTutorialCtrl::mpInstance = nullptr;

namespace {

// Files a new unit on a line; null (and nothing kept) when it cannot be.
template <class Unit>
Unit* fileUnit(u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return nullptr;
    auto* unit = kxNew<Unit>();
    if (unit != nullptr && !units->addUnit(line, unit, nullptr)) {
        kxDelete(unit);
        return nullptr;
    }
    return unit;
}

}  // namespace

uSystemTutorialCtrl::uSystemTutorialCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uSystemTutorialCtrl::~uSystemTutorialCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

uSystemTutorialCtrl* uSystemTutorialCtrl::getInstance() {
    return mpInstance != nullptr ? mpInstance : fileUnit<uSystemTutorialCtrl>(sAppUnit::LINE_GUI);
}

uSystemTutorialGUI* uSystemTutorialCtrl::getGUI() const { return static_cast<uSystemTutorialGUI*>(mGUI.get()); }

void uSystemTutorialCtrl::createGUI() {
    if (uSystemTutorialGUI* old = getGUI()) old->requestDelete();
    uSystemTutorialGUI* gui = fileUnit<uSystemTutorialGUI>(sAppUnit::LINE_GUI_00);
    if (gui != nullptr) gui->setShown(false);
    mGUI.set(gui);
}

void uSystemTutorialCtrl::showGUI() {
    if (uSystemTutorialGUI* gui = getGUI()) gui->setShown(true);
}

bool uSystemTutorialCtrl::isPlaying() const {
    const uSystemTutorialGUI* gui = getGUI();
    return gui != nullptr && !gui->mEnded;
}

void uSystemTutorialCtrl::kill() {
    if (uSystemTutorialGUI* gui = getGUI()) gui->requestDelete();
    mGUI.set(nullptr);
    if (mpInstance == this) mpInstance = nullptr;
    requestDelete();
}
