#include "game/gui/framework/uSystemTutorialCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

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

// Message object `inner` under object `outer` of the instance's animation.
cGUIObjMessage* textUnder(cGUIInstance* instance, u32 outer, u32 inner) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    cGUIObject* parent = root != nullptr ? root->findById(outer) : nullptr;
    cGUIObject* object = parent != nullptr ? parent->findById(inner) : nullptr;
    return kxCast<cGUIObjMessage>(object);
}

}  // namespace

// ---- The panel ----

uSystemTutorialGUI::uSystemTutorialGUI() : uAppGUI(LAYOUT) { mpMessages = nAppMessageFile::load(MESSAGES); }

uSystemTutorialGUI::~uSystemTutorialGUI() { nAppMessageFile::release(mpMessages); }

void uSystemTutorialGUI::init() {
    uAppGUI::init();
    mpPanel = findInstance(INSTANCE_PANEL);
    mpText[0] = textUnder(mpPanel, 45, 6);
    mpText[1] = textUnder(mpPanel, 44, 9);
}

// ---- The controller ----

uSystemTutorialCtrl::uSystemTutorialCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uSystemTutorialCtrl::~uSystemTutorialCtrl() {
    if (cUnit* gui = mGUI.get()) gui->requestDelete();
    if (mpInstance == this) mpInstance = nullptr;
}

uSystemTutorialCtrl* uSystemTutorialCtrl::getInstance() {
    return mpInstance != nullptr ? mpInstance : fileUnit<uSystemTutorialCtrl>(sAppUnit::LINE_GUI);
}

uSystemTutorialGUI* uSystemTutorialCtrl::getGUI() const { return static_cast<uSystemTutorialGUI*>(mGUI.get()); }

bool uSystemTutorialCtrl::openGUI() {
    if (uSystemTutorialGUI* old = getGUI()) old->requestDelete();
    uSystemTutorialGUI* gui = fileUnit<uSystemTutorialGUI>(sAppUnit::LINE_GUI_00);
    if (gui != nullptr) gui->setShown(false);
    mGUI.set(gui);
    return gui != nullptr;
}

void uSystemTutorialCtrl::showGUI() {
    if (uSystemTutorialGUI* gui = getGUI()) gui->setShown(true);
}

bool uSystemTutorialCtrl::isPlaying() const {
    const uSystemTutorialGUI* gui = getGUI();
    if (gui == nullptr || gui->mEnded) return false;
    return gui->mpPanel == nullptr || !gui->mpPanel->isFinished();
}

void uSystemTutorialCtrl::requestDelete() {
    if (uSystemTutorialGUI* gui = getGUI()) gui->requestDelete();
    mGUI.set(nullptr);
    if (mpInstance == this) mpInstance = nullptr;
    uAppUnit::requestDelete();
}
