// The pair-reasoning controller's item names: the evidence and character
// names of the court record that an answer presented from it shows.
#include <string>

#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/story/uPairReasoningCtrl.h"
#include "game/scenario/VXScenario.h"
#include "gui/message/rGUIMessage.h"

namespace {

// The name messages under `base` in the GUI system's language.
rGUIMessage* loadNames(const char* base) {
    const sAppGUI* gui = sAppGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    return nAppMessageFile::load((std::string(base) + (japanese ? "jpn" : "eng")).c_str());
}

const char* nameOf(const rGUIMessage* names, u32 id, u32 limit) {
    if (names == nullptr || id >= limit || id >= names->getMessageCount()) return "";
    const char* text = names->getMessage(id);
    return text != nullptr ? text : "";
}

}  // namespace

void uPairReasoningCtrl::loadItemNames(bool qk) {
    releaseItemNames();
    mpEvidenceNameMsg = loadNames(EVIDENCE_NAMES);
    if (qk) mpCastNameMsg = loadNames(CAST_NAMES);
}

void uPairReasoningCtrl::releaseItemNames() {
    nAppMessageFile::release(mpEvidenceNameMsg);
    nAppMessageFile::release(mpCastNameMsg);
}

const char* uPairReasoningCtrl::getItemName(s32 tab, u32 index) const {
    const ::sScenario* current = ::sScenario::getCurrent();
    // The VX manager shares the QK one's code but not its place in the class tree.
    if (current == nullptr || !(current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI))) return "";
    const auto& scenario = *static_cast<const nQK::sScenario*>(current);
    const sLauncher* launcher = sLauncher::getInstance();
    const bool qk = launcher == nullptr || launcher->getEpisodeSet() != sLauncher::EPISODE_VX;
    if (tab == 0) return nameOf(mpEvidenceNameMsg, scenario.getEvidenceAt(index), qk ? EVIDENCE_NAME_LIMIT_QK : ~0u);
    if (tab == 1 && qk) return nameOf(mpCastNameMsg, scenario.getCastAt(index), CAST_NAME_LIMIT_QK);
    return "";
}
