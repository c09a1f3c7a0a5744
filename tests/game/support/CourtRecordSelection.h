#pragma once
// The court record's selection as the tests set it: entry `id` of the
// current scenario's list of `tab` (0 evidence, 1 profiles; filed when it is
// not yet) under the record's cursor, the record on that tab.
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"

inline void selectInCourtRecord(uCourtRecordGUI& record, s32 tab, u32 id) {
    record.setTabNow(tab);
    nQK::sScenario* scenario = uCourtRecordGUI::getListScenario();
    if (scenario == nullptr || (tab != 0 && tab != 1)) return;
    const auto at = [&](u32 n) { return tab == 0 ? scenario->getEvidenceAt(n) : scenario->getCastAt(n); };
    if (tab == 0 && !scenario->hasEvidence(id)) scenario->addEvidence(id);
    if (tab == 1 && !scenario->hasCast(id)) scenario->addCast(id);
    for (u32 n = 0; at(n) != 0; ++n)
        if (at(n) == id) record.mCursor = n;
}
