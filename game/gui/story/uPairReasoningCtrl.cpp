#include "game/gui/story/uPairReasoningCtrl.h"

#include "app/main/sSkeletonMain.h"
#include "core/object/KxDefineClass.h"
#include "game/table/sAppTable.h"

KX_DEFINE_CLASS(uPairReasoningCtrl, uAppUnit, 0);

uPairReasoningCtrl* uPairReasoningCtrl::mpInstance = nullptr;

uPairReasoningCtrl::uPairReasoningCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
}

uPairReasoningCtrl::~uPairReasoningCtrl() {
    if (mpInstance == this) mpInstance = nullptr;
}

uPairReasoningCtrl* uPairReasoningCtrl::createInstance() {
    return mpInstance != nullptr ? mpInstance : kxNew<uPairReasoningCtrl>();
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
