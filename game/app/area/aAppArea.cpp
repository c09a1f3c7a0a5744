#include "game/app/area/aAppArea.h"

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/HostAreas.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/resource/sAppResource.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(aAppArea, cArea, 0);

namespace {

enum LoadStep : s32 { LOAD_ICON = 0, LOAD_REQUEST = 1, LOAD_WAIT = 2 };
// Bit 3 of the QK set's episode flag word: cleared when an area resets sound.
constexpr u32 kQKSoundFlag = 1u << 3;

using nAreaService::liveSet;

// The game's indicator (uLoadingIconGUI), or a unit with the control.
void showLoadingIcon(bool on) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekLoadingIconGUI() : nullptr;
    if (unit != nullptr && unit->isKindOf(&uLoadingIconGUI::DTI)) {
        uLoadingIconGUI* icon = static_cast<uLoadingIconGUI*>(unit);
        if (on) icon->show(false);
        else icon->hide(true);
    } else if (cLoadingIconControl* icon = nAreaGUI::controlOf<cLoadingIconControl>(unit)) {
        if (on) icon->show(false);
        else icon->hide(true);
    }
}

void resetSound() {
    if (liveSet() == sLauncher::EPISODE_QK) {
        sAppFlag* flags = sAppFlag::getInstance();
        if (u32* word = flags != nullptr ? flags->getEpisodeFlagWord(sLauncher::EPISODE_QK) : nullptr)
            *word &= ~kQKSoundFlag;
    }
    if (sSound* sound = sSound::getInstance()) sound->stopAllSeNow();
    if (sAppSound* sound = sAppSound::getInstance()) {
        sound->stopStreams(~0ull);
        sound->fadeVolume(1.0f, 0.0f);
    }
}

}  // namespace

bool aAppArea::loadStep() {
    if (!cArea::prepare()) return false;
    sAppResource* resource = sAppResource::getInstance();
    switch (mLoadStep) {
    case LOAD_ICON:
        if (usesLoadingIcon()) {
            showLoadingIcon(true);
        }
        mLoadStep = LOAD_REQUEST;
        return false;
    case LOAD_REQUEST:
        if (resource != nullptr && resource->isArchiveEnabled() && requestAreaArchives()) {
            mLoadStep = LOAD_WAIT;
            return false;
        }
        return true;
    default:
        // Failed archives count as settled.
        return resource == nullptr || resource->isAllLoaded();
    }
}

void aAppArea::enter() {
    if (usesLoadingIcon()) {
        showLoadingIcon(false);
    }
    if (resetsSound()) resetSound();
    if (liveSet() == sLauncher::EPISODE_QK) {
        const sAppEffect* effects = sAppEffect::getInstance();
        if (uQuakeEffect* quake = effects != nullptr ? effects->getQuakeEffect(0) : nullptr) quake->stop();
    }
}

void aAppArea::leave() {
    cArea::finish();
    if (sAppUnit* units = sAppUnit::getInstance()) units->deleteAreaUnits();
    if (sAppResource* resource = sAppResource::getInstance()) {
        for (u32 list = sAppResource::LIST_AREA; list <= sAppResource::LIST_PLACE; ++list) resource->releaseList(list);
    }
}

KxDTI* aAppArea::getParentArea() { return &aGame::DTI; }

void aAppArea::blockBackButton() {
    const sAppGUI* gui = sAppGUI::getInstance();
    if (auto* back = kxCast<uBackBtnGUI>(gui != nullptr ? gui->peekGUI(uBackBtnGUI::GUI_ID) : nullptr))
        back->mStatus |= uBackBtnGUI::STATUS_DISABLED;
}
