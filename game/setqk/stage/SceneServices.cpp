#include "game/setqk/stage/SceneServices.h"

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/story/uEventcutGUI.h"

namespace nQK::nScene {

sScenario* scenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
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

namespace {

constexpr u32 EVENTCUT_GUI = 4;
constexpr u32 THUMBNAIL_GUI = 7;

}  // namespace

bool specialPictureShown() {
    const uEventcutGUI* eventcut = openGUI<uEventcutGUI>(EVENTCUT_GUI);
    return eventcut != nullptr && eventcut->isSpecialPictureShown();
}

uThumbnailGUI* thumbnailGUI() { return openGUI<uThumbnailGUI>(THUMBNAIL_GUI); }

bool systemFlag(s32 n) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, n);
}

void setSystemFlag(s32 n, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, n, on);
}

}  // namespace nQK::nScene
