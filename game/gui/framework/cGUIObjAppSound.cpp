#include "game/gui/framework/cGUIObjAppSound.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(cGUIObjAppBGM, cGUIObject, 0);
KX_DEFINE_CLASS(cGUIObjAppSE, cGUIObject, 0);

namespace {

s32 currentSet() { return sLauncher::currentEpisodeSet(); }

}  // namespace

// ---- cGUIObjAppBGM ----

cGUIObjAppBGM::cGUIObjAppBGM() { mFlags |= FLAG_UPDATE; }

void cGUIObjAppBGM::buildPropertyList(KxPropertyList& list) {
    cGUIObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&cGUIObjAppBGM::getStreamType, &cGUIObjAppBGM::setStreamType>(this, "StreamType",
                                                                                              KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&cGUIObjAppBGM::getStreamNo, &cGUIObjAppBGM::setStreamNo>(this, "StreamNo",
                                                                                          KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&cGUIObjAppBGM::getPlayType, &cGUIObjAppBGM::setPlayType>(this, "PlayType",
                                                                                          KX_PROP_TYPE_U32));
}

void cGUIObjAppBGM::update(f32) {
    const s32 set = currentSet();
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr || (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK)) return;
    const u32 family = set == sLauncher::EPISODE_VX ? sAppSound::FAMILY_VX : sAppSound::FAMILY_QK;
    if (mPlayType == STOP) {
        sound->stopBgmOf(family, mStreamType, mStreamNo, ~0ull);
        return;
    }
    if ((mPlayType != PLAY_UNLESS_REQUESTED && mPlayType != PLAY) || mStreamType >= STREAM_TYPE_NUM || mStreamNo < 0) return;
    if (mPlayType == PLAY_UNLESS_REQUESTED && sound->isBgmRequested(family, mStreamType, mStreamNo)) return;
    sound->requestBgm(family, mStreamType, mStreamNo, 1.0f, true);
    mPlayType = PLAY_NONE;
}

// ---- cGUIObjAppSE ----

cGUIObjAppSE::cGUIObjAppSE() : mSeType(s16(currentSet() == sLauncher::EPISODE_QK ? DEFAULT_TYPE_QK : DEFAULT_TYPE_VX)) {
    mFlags |= FLAG_UPDATE;
}

void cGUIObjAppSE::buildPropertyList(KxPropertyList& list) {
    cGUIObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&cGUIObjAppSE::getSeType, &cGUIObjAppSE::setSeType>(this, "SEType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&cGUIObjAppSE::getRequestNo, &cGUIObjAppSE::setRequestNo>(this, "RequestNo",
                                                                                          KX_PROP_TYPE_U32));
    list.add(KxProperty::event<&cGUIObjAppSE::setPlaySe>(this, "playSe"));
}

void cGUIObjAppSE::update(f32) {
    const s32 set = currentSet();
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr || (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK)) return;
    const bool vx = set == sLauncher::EPISODE_VX;
    if (mPlaySe == SE_PLAY) {
        const bool looping = vx ? sound->isSeLoopingVX(mSeType, mRequestNo) : sound->isSeLoopingQK(mSeType, mRequestNo);
        const bool playing = looping && (vx ? sound->isSePlayingVX(mSeType, mRequestNo) : sound->isSePlayingQK(mSeType, mRequestNo));
        if (!playing) vx ? sound->requestSeVX(mSeType, mRequestNo, nullptr, true) : sound->requestSeQK(mSeType, mRequestNo, nullptr, true);
        mPlaySe = SE_NONE;
    } else if (mPlaySe == SE_STOP) {
        if (mRequestNo != -1) vx ? sound->stopSeNowVX(mSeType, mRequestNo) : sound->stopSeNowQK(mSeType, mRequestNo);
        mPlaySe = SE_NONE;
    }
}
