// The pair-reasoning controller's names and lines: the court-record item
// names an answer presented from it shows, and the spots' lines.
#include "game/app/sLauncher.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/VXScenario.h"
#include "gui/message/rGUIMessage.h"

namespace {

constexpr u32 kEvidenceNameLimitQK = 190;
constexpr u32 kCastNameLimitQK = 74;
constexpr u32 kEvidenceNameLimitVX = 255;

const char* nameOf(const rGUIMessage* names, u32 id, u32 limit) {
    if (names == nullptr || id >= limit || id >= names->getMessageCount()) return "";
    const char* text = names->getMessage(id);
    return text != nullptr ? text : "";
}

}  // namespace

bool uPairReasoningCtrl::getHitLine(s32 number, s32 spot, const char*& messagePath, s32& messageId) {
    if (number < 0 || spot < 0) return false;
    return nPairReasoningRows::hitLine(u32(number), u32(spot), messagePath, messageId);
}

const char* uPairReasoningCtrl::getItemName(s32 kind, u32 index) const {
    const ::sScenario* current = ::sScenario::getCurrent();
    // The VX manager shares the QK one's code but not its place in the class tree.
    if (current == nullptr || !(current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI))) return "";
    const auto& scenario = *static_cast<const nQK::sScenario*>(current);
    const bool qk = isQK();
    if (kind == 0) return nameOf(mpEvidenceNameMsg, scenario.getEvidenceAt(index), qk ? kEvidenceNameLimitQK : kEvidenceNameLimitVX);
    if (kind == 1 && qk) return nameOf(mpCastNameMsg, scenario.getCastAt(index), kCastNameLimitQK);
    return "";
}
