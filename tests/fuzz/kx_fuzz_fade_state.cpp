// Loads the first 480 fuzzer bytes as the fade block of a game save and the
// next 13 as the filter record, then runs 60 frames of the faders under the
// episode set the next byte chooses. Every fader's colour and every display
// corrector must stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/unit/sAppUnit.h"

namespace {

void checkFinite(const KxVector4& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) std::abort();
}

void checkFinite(const KxVector3& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();
}

struct Systems {
    sAppUnit* mpUnit = kxNew<sAppUnit>();
    sLauncher* mpLauncher = kxNew<sLauncher>();
    sAppFlag* mpFlag = kxNew<sAppFlag>();
    sScenario* mpScenario = kxNew<nQK::sScenario>();
    sAppFilter* mpFilter = kxNew<sAppFilter>();
    sAppFade* mpFade = kxNew<sAppFade>();
    Systems() {
        mpFilter->setup();
        mpFade->createFaders();
        mpFade->runPendingStep();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems systems;
    if (size < sAppFade::BLOCK_BYTES + sAppFilter::RECORD_BYTES + 1) return 0;
    systems.mpLauncher->changeEpisodeSet(data[sAppFade::BLOCK_BYTES + sAppFilter::RECORD_BYTES] % 4);
    systems.mpFade->loadState(data);
    systems.mpFilter->loadState(data + sAppFade::BLOCK_BYTES);
    for (int frame = 0; frame < 60; ++frame) {
        cUnitRefList::getInstance().update();
        systems.mpUnit->update();
        for (const uFader* fader :
             {static_cast<const uFader*>(systems.mpFade->getMasterFader()),
              static_cast<const uFader*>(systems.mpFade->getDispFader()),
              static_cast<const uFader*>(systems.mpFade->getModelFader()),
              static_cast<const uFader*>(systems.mpFade->getBgFader()),
              static_cast<const uFader*>(systems.mpFade->getEvFader()),
              static_cast<const uFader*>(systems.mpFade->getBokehFader())}) {
            if (fader == nullptr) std::abort();
            checkFinite(fader->getCurrent());
        }
        if (const uDispFilter* display = systems.mpFilter->getDispFilter()) {
            for (const auto& corrector : display->mCorrector) checkFinite(corrector.mFactor);
        }
    }
    // The next input starts from finished fades.
    systems.mpFade->fadeInAll(0.0f);
    systems.mpFilter->reset();
    return 0;
}
