#include "game/gui/story/uPairReasoningCtrl.h"

#include "app/main/sSkeletonMain.h"
#include "core/object/KxDefineClass.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uPairReasoningCtrl, uAppUnit, 0);

uPairReasoningCtrl* uPairReasoningCtrl::mpInstance = nullptr;

uPairReasoningCtrl::uPairReasoningCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
    setCurrentStep(-1);
}

uPairReasoningCtrl::~uPairReasoningCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

// Filed on the GUI line when a unit manager runs, which then releases it.
uPairReasoningCtrl* uPairReasoningCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    auto* ctrl = kxNew<uPairReasoningCtrl>();
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl != nullptr && units != nullptr && !units->addUnit(sAppUnit::LINE_GUI, ctrl, nullptr)) {
        kxDelete(ctrl);
        return nullptr;
    }
    return ctrl;
}

bool uPairReasoningCtrl::isCurrentEntryDone() const {
    const sSkeletonMain* main = sSkeletonMain::getInstance();
    return isCurrentEntryDone(main != nullptr ? main->getAppTable() : nullptr);
}

bool uPairReasoningCtrl::isCurrentEntryDone(const ::sAppTable* set) const {
    if (mCurrentEntry < 0 || static_cast<u32>(mCurrentEntry) >= ENTRY_COUNT) return false;
    if (set == nullptr || !set->isKindOf(&nQK::sAppTable::DTI)) return false;
    const auto* row = kxTableRow(static_cast<const nQK::sAppTable*>(set)->mPAIR_REASONING, static_cast<u32>(mCurrentEntry));
    return row != nullptr && row->showCharacter != 0;
}
