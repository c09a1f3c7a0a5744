#include "game/gui/investigation/InvestigationSupport.h"

#include "game/app/sAppFlag.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/sound/sAppSound.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/system/sGUI.h"

namespace nInvestigation {

namespace {

constexpr f32 kSceneRotationFrames = 10.0f;

}  // namespace

KxRect viewport() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
}

bool flag(s32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr || type < 0 || index < 0 || u32(type) >= sAppFlag::TYPE_COUNT) return false;
    return flags->getFlag(u32(type), index);
}

void setFlag(s32 type, s32 index) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr || type < 0 || index < 0 || u32(type) >= sAppFlag::TYPE_COUNT) return;
    flags->setFlag(u32(type), index);
}

bool isQK() { return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK; }
bool isVX() { return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX; }

void playSe(s32 type, s32 number, cUnit* source) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (isVX()) {
        sound->requestSeVX(type, number, source, false);
    } else {
        sound->requestSeQK(type, number, source, false);
    }
}

f32 sceneRotationSpeed() { return kSceneRotationFrames; }

u32 sequenceOf(const cGUIInstAnimation* instance) { return instance != nullptr ? instance->getSequenceId() : 0; }

bool isJapaneseGUI() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

bool autoPlayDrives() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode != 1;
}

}  // namespace nInvestigation
