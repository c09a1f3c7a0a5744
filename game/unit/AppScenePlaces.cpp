// The places the stage scenes of both sets enter.
#include "game/scenario/VXScenario.h"
#include "game/unit/AppStageUnits.h"

void nVX::uScene::enterPlace(u8 place) {
    mPlaceNo = place;
    ::sScenario* current = ::sScenario::getCurrent();
    if (current == nullptr || !current->isKindOf(&nVX::sScenario::DTI)) return;
    auto* scenario = static_cast<nVX::sScenario*>(current);
    scenario->setPlaceVisited(place, true);
    scenario->mStatusEx &= ~(1u << 3);
}
