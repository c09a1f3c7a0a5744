#include "game/sound/uAppBgmPlayer.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(uAppBgmPlayer, uAppUnit, 0);

void uAppBgmPlayer::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&uAppBgmPlayer::getStreamType, &uAppBgmPlayer::setStreamType>(this, "mStreamType",
                                                                                               KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uAppBgmPlayer::getStreamNo, &uAppBgmPlayer::setStreamNo>(this, "mStreamNo",
                                                                                           KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&uAppBgmPlayer::getPlayType, &uAppBgmPlayer::setPlayType>(this, "mPlayType",
                                                                                           KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFadeMilliseconds", KX_PROP_TYPE_U32, &mFadeMilliseconds));
    uAppUnit::buildPropertyList(list);
}

void uAppBgmPlayer::setPlayType(u32 type) {
    mPlayType = type;
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    if (set == sLauncher::EPISODE_QK) act(sAppSound::FAMILY_QK);
    if (set == sLauncher::EPISODE_VX) act(sAppSound::FAMILY_VX);
    mPlayType = PLAY_NONE;
}

void uAppBgmPlayer::act(u32 family) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    // The members are unsigned; the sound front reads them as its signed numbers.
    const s32 type = static_cast<s32>(mStreamType);
    const s32 number = static_cast<s32>(mStreamNo);
    const s32 fade = static_cast<s32>(mFadeMilliseconds);
    switch (mPlayType) {
        case PLAY_REQUEST: sound->requestBgm(family, type, number, 1.0f, false); break;
        case PLAY_STOP: sound->stopBgmOf(family, type, number, ~0ull); break;
        case PLAY_FADE_IN:
            if (mFadeMilliseconds > 0) sound->fadeInBgm(family, type, number, fade);
            mFadeMilliseconds = 0;
            break;
        case PLAY_FADE_OUT:
            if (mFadeMilliseconds != 0) sound->fadeOutBgm(family, fade, type, number);
            mFadeMilliseconds = 0;
            break;
        default: break;
    }
}
