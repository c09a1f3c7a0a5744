// The layout schedulers of both sets: building a place from its schedule.
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "game/unit/AppStageUnits.h"

namespace {

constexpr u32 GUI_SUB_PANEL_CTRL = 33;
// Investigation modes that keep the layout parameter they have.
constexpr u32 MODE_KEEP_PARAMETER_A = 8;
constexpr u32 MODE_KEEP_PARAMETER_B = 16;

void makeStageCamera(nQK::uAppLayout& layout) { layout.activateStageCamera(); }
void makeStageCamera(nVX::uAppLayout& layout) { layout.setStageCamera(); }

template <class Scheduler, class Layout>
void buildPlace(Scheduler& scheduler, rScheduler* schedule) {
    scheduler.uScheduler::setScheduler(schedule);
    scheduler.move();
    scheduler.move();
    const u32 track = scheduler.findUnitTrack(&Layout::DTI, "Layout");
    if (track == uScheduler::NO_INDEX) return;
    cUnit* made = scheduler.getUnit(track);
    if (made == nullptr || !made->isKindOf(&Layout::DTI)) return;
    auto* layout = static_cast<Layout*>(made);
    scheduler.setLayout(layout);
    const sAppGUI* guis = sAppGUI::getInstance();
    if (guis == nullptr || !guis->isOpen(GUI_SUB_PANEL_CTRL)) return;
    makeStageCamera(*layout);
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->mLayoutCamera = 1;
    uInvestigationGUI* investigation = uInvestigationGUI::getInstance();
    if (investigation != nullptr) investigation->mLayoutReady = 1;
    layout->setCameraCut(0);
    if (investigation == nullptr) return;
    if (investigation->mMode != MODE_KEEP_PARAMETER_A && investigation->mMode != MODE_KEEP_PARAMETER_B)
        investigation->setLayoutParameter(layout->getLayoutParameter());
    // The place's collision is what the examination picks spots from.
    if (layout->getCollisionResource() != nullptr) investigation->mCarriedValueB = 1;
    investigation->setCollisionResource(layout->getCollisionResource());
}

template <class Scheduler>
void dropPlace(Scheduler& scheduler) {
    scheduler.uScheduler::setScheduler(nullptr);
    scheduler.uScheduler::requestDelete();
}

}  // namespace

void nQK::uLayoutScheduler::setScheduler(rScheduler* schedule) { buildPlace<uLayoutScheduler, uAppLayout>(*this, schedule); }
void nVX::uLayoutScheduler::setScheduler(rScheduler* schedule) { buildPlace<uLayoutScheduler, uAppLayout>(*this, schedule); }
void nQK::uLayoutScheduler::requestDelete() { dropPlace(*this); }
void nVX::uLayoutScheduler::requestDelete() { dropPlace(*this); }
