// uCourtRecordGUI: entries added or replaced with the new-entry plate, and
// the plate's sequence as the record's routine 7.
#include "game/app/sLauncher.h"
#include "game/gui/investigation/uCourtRecordDemoPlate.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/unit/sAppUnit.h"

namespace {

// Each set replaces an entry by its own rule (set nVX's hides set nQK's).
template <class Scenario>
void replaceListed(Scenario& scenario, s32 tab, u32 oldId, u32 newId) {
    if (tab == 0)
        scenario.replaceEvidence(oldId, newId);
    else
        scenario.replaceCast(oldId, newId);
}

}  // namespace

uCourtRecordGUI::uDemoPlate* uCourtRecordGUI::getDemoPlate() const {
    cUnit* unit = mDemoPlate.get();
    return kxCast<uDemoPlate>(unit);
}

namespace {

// A plate of its own for the announcement, filed on the GUI line 16.
bool makeDemoPlate(uCourtRecordGUI& record, cUnitRef& slot) {
    sAppUnit* units = sAppUnit::getInstance();
    auto* plate = kxNew<uCourtRecordGUI::uDemoPlate>();
    if (plate == nullptr) return false;
    plate->mOwner.set(&record);
    if (units == nullptr || !units->addUnit(sAppUnit::LINE_GUI_00, plate, nullptr)) {
        kxDelete(plate);
        return false;
    }
    if (uCourtRecordGUI::uDemoPlate* old = record.getDemoPlate()) old->requestDelete();
    slot.set(plate);
    return true;
}

}  // namespace

void uCourtRecordGUI::addEntryWithPlate(s32 tab, s32 id) {
    nQK::sScenario* scenario = getListScenario();
    if ((tab != 0 && tab != 1) || scenario == nullptr || id < 0 || !makeDemoPlate(*this, mDemoPlate)) return;
    if (tab == 0)
        scenario->addEvidence(u32(id));
    else
        scenario->addCast(u32(id));
    mPlateTab = tab;
    mPlateId = id;
    setRoutine(ROUTINE_PLATE);
    setStep(0);
}

void uCourtRecordGUI::replaceEntryWithPlate(s32 tab, s32 oldId, s32 newId) {
    nQK::sScenario* scenario = getListScenario();
    if ((tab != 0 && tab != 1) || scenario == nullptr || oldId < 0 || newId < 0 || !makeDemoPlate(*this, mDemoPlate))
        return;
    if (scenario->isKindOf(&nVX::sScenario::DTI))
        replaceListed(*static_cast<nVX::sScenario*>(scenario), tab, u32(oldId), u32(newId));
    else
        replaceListed(*scenario, tab, u32(oldId), u32(newId));
    mPlateTab = tab;
    mPlateId = newId;
    mPlateOldId = oldId;
    setRoutine(ROUTINE_PLATE);
    setStep(10);
}

void uCourtRecordGUI::closePlate() {
    uDemoPlate* plate = getDemoPlate();
    if (plate == nullptr) return;
    plate->close();
    setRoutine(ROUTINE_PLATE);
    setStep(20);
}

bool uCourtRecordGUI::isPlateBusy() const {
    const uDemoPlate* plate = getDemoPlate();
    return plate != nullptr && plate->isBusy();
}

void uCourtRecordGUI::fillPlate(s32 tab, s32 id) {
    uDemoPlate* plate = getDemoPlate();
    const s32 set = sLauncher::currentEpisodeSet();
    if (plate == nullptr || (tab != 0 && tab != 1) || (set != sLauncher::EPISODE_QK && set != sLauncher::EPISODE_VX)) return;
    const char* picture = getEntryPicture(tab, id);
    plate->setPicture(picture[0] != '\0' ? picture : nullptr);
    plate->setTexts(getEntryText(tab, id, false), getEntryText(tab, id, true));
}

void uCourtRecordGUI::postMove() {
    uAppGUI::postMove();
    if (isOptionScreenOpen()) return;
    switch (getState()) {
    case ROUTINE_BROWSE: stepBrowse(); break;
    case ROUTINE_OPEN: stepOpen(); break;
    case ROUTINE_CLOSE: stepClose(); break;
    case ROUTINE_TAB_SWITCH: stepTabSwitch(); break;
    case ROUTINE_DETAIL_OPEN:
    case ROUTINE_RUNNING:
    case ROUTINE_DETAIL_CLOSE: stepDetailHandOver(); break;
    case ROUTINE_PAGE_TURN: stepPageTurn(); break;
    case ROUTINE_PLATE: stepPlate(); break;
    default: break;
    }
    mFlowEvent = 0;
}

void uCourtRecordGUI::stepPlate() {
    uDemoPlate* plate = getDemoPlate();
    if (plate == nullptr) {
        setRoutine(0);
        return;
    }
    const u32 step = getStep();
    const bool ready = plate->isRno1();
    if ((step == 0 || step == 11) && isExamining()) mAddedWhileExamining = 1;
    if ((step == 0 || step == 10) && ready) {
        fillPlate(mPlateTab, step == 0 ? mPlateId : mPlateOldId);
        plate->open();
        setStep(step + 1);
    } else if ((step == 1 || step == 12) && !plate->isBusy()) {
        // The plate stays on screen until it is closed.
        setRoutine(0);
    } else if (step == 11 && !plate->isBusy()) {
        plate->change();
        setStep(12);
    } else if (step == 20 && !plate->isBusy()) {
        plate->setPicture(nullptr);
        plate->requestDelete();
        mDemoPlate.set(nullptr);
        setRoutine(0);
    }
}
