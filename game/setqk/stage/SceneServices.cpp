#include "game/setqk/stage/SceneServices.h"

#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"

namespace nQK::nScene {

sScenario* scenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&sScenario::DTI) ? static_cast<sScenario*>(current) : nullptr;
}

const sAppTable* tables() { return sScenario::getQKTables(); }

cUnit* stageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getStageCamera() : nullptr;
}

cUnit* secondStageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getAltStageCamera() : nullptr;
}

bool systemFlag(s32 n) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, n);
}

void setSystemFlag(s32 n, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, n, on);
}

}  // namespace nQK::nScene
