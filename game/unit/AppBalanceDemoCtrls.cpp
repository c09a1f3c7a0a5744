#include "game/unit/AppBalanceDemoCtrls.h"

#include "core/object/KxDefineClass.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(nVX::uBalanceDemoCtrl, uAppUnit, 0);

namespace {

template <class Ctrl>
bool createOnce(Ctrl*& instance) {
    if (instance != nullptr) return true;
    auto* ctrl = kxNew<Ctrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_CHARACTER_00, ctrl, nullptr)) kxDelete(ctrl);
    return true;
}

}  // namespace

#define KX_APP_BALANCE_DEMO_BODY(Space, storeGuard)                                     \
    Space::uBalanceDemoCtrl* Space::uBalanceDemoCtrl::mpInstance = nullptr;            \
    Space::uBalanceDemoCtrl::uBalanceDemoCtrl() {                                      \
        if (mpInstance == nullptr) mpInstance = this;                                  \
    }                                                                                  \
    Space::uBalanceDemoCtrl::~uBalanceDemoCtrl() {                                     \
        if (mpInstance == this) mpInstance = nullptr;                                  \
    }                                                                                  \
    bool Space::uBalanceDemoCtrl::createInstance() { return createOnce(mpInstance); }  \
    void Space::uBalanceDemoCtrl::storeState(u8* record) const {                       \
        if (storeGuard) mRecord.store(record);                                         \
    }                                                                                  \
    void Space::uBalanceDemoCtrl::restoreState(const u8* record) {                     \
        if (storeGuard) mRecord.restore(record);                                       \
    }

KX_APP_BALANCE_DEMO_BODY(nVX, true)
