#pragma once
// The systems the back-log fuzz targets run against: the GUI system over a
// resource manager holding the sample back-log layout, the launcher, the
// flags and a QK scenario manager, and one set-up back log.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GUITextFuzzSupport.h"
#include "app/resource/sResource.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "sampledata/BackLogLayouts.h"

struct BackLogFuzzSystems {
    sAppGUI* mpGUI = fuzzGUI<sAppGUI>();
    sResource* mpResource = kxNew<sResource>();
    sAppUnit* mpUnit = kxNew<sAppUnit>();
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    nQK::sScenario* mpScenario = kxNew<nQK::sScenario>();
    uBackLogGUI* mpLog = nullptr;
    std::vector<uint8_t> mLayout = nGuiLayoutFixture::build(nSampleData::backLogLayout()).bytes;

    BackLogFuzzSystems() {
        auto* entry = static_cast<rGUI*>(mpResource->createEntry(&rGUI::DTI, nSampleData::kBackLogLayout, 0, 0));
        if (entry == nullptr || !entry->loadImage(mLayout.data(), u32(mLayout.size()))) std::abort();
        entry->addState(cResource::STATE_LOADED);
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpScenario->setRunning();
        mpGUI->open(2);
        mpUnit->update();
        cUnit* unit = mpGUI->peekGUI(2);
        if (unit == nullptr || !unit->isKindOf(&uBackLogGUI::DTI)) std::abort();
        mpLog = static_cast<uBackLogGUI*>(unit);
    }
    // Set 1 or 2 by the low bit of `choice`.
    void useSet(uint8_t choice) {
        mpLauncher->changeEpisodeSet((choice & 1) != 0 ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
    }
};
