// uCourtRecordGUI::cDetail: the detail view's set-up with its owner: the
// panels it shows a detail with, made once and hidden until a detail opens,
// and its four button-guide requests.
#include <iterator>

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uCourtRecordGUI::cDetail, KxObject, 0);

namespace {

constexpr s32 kDetailGuideButtons[uCourtRecordGUI::cDetail::GUIDE_NUM][3] = {{1}, {28, 2, 56}, {27, 1}, {56}};

// A hidden panel filed on `line`; null (and nothing left behind) when the
// unit system does not take it.
cUnit* filePanel(cUnit* panel, u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    if (panel == nullptr) return nullptr;
    panel->setShown(false);
    if (units == nullptr || !units->addUnit(line, panel, nullptr)) {
        kxDelete(panel);
        return nullptr;
    }
    return panel;
}

}  // namespace

void uCourtRecordGUI::cDetail::setup(uCourtRecordGUI* owner) {
    mOwner.set(owner);
    destroyPanels();
    mPanels[PANEL_EVIDENCE].set(filePanel(kxNew<uPairReasoningSubGUI>(), sAppUnit::LINE_GUI_00));
    mPanels[PANEL_POINT_OUT].set(filePanel(kxNew<uInvestigationPointOutPanelGUI>(), sAppUnit::LINE_GUI_00));
    // The subtitles window's record makes none; its owners build their own.
    mPanels[PANEL_SUBTITLES].set(filePanel(static_cast<cUnit*>(kxCreateInstance<uSubTitlesWindowGUI>(uSubTitlesWindowGUI::DTI)), sAppUnit::LINE_GUI_00));
    mPanels[PANEL_PAGE_NO].set(filePanel(kxNew<uPageNoGUI>(), sAppUnit::LINE_GUI_01));
    for (u32 n = 0; n < GUIDE_NUM; ++n)
        uCourtRecordGUI::fillGuide(mGuides[n], kDetailGuideButtons[n], u32(std::size(kDetailGuideButtons[n])));
}

void uCourtRecordGUI::cDetail::destroyPanels() {
    for (cUnitRef& panel : mPanels) {
        if (cUnit* unit = panel.get()) unit->requestDelete();
        panel.set(nullptr);
    }
}
