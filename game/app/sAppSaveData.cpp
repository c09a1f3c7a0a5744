#include "game/app/sAppSaveData.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "platform/online/Storage.h"
#include "render/device/sAppRender.h"

#include <cstring>

KX_DEFINE_CLASS(sAppSaveData, sSavedataEx, 0);

void sAppSaveData::update() {
    kxTraceCall("sAppSaveData", "update");
    sSavedataEx::update();
}
void sAppSaveData::setup() { kxTraceCall("sAppSaveData", "setup"); }

void sAppSaveData::applyEnvOption() {
    kxTraceCall("sAppSaveData", "applyEnvOption");
    sAppRender* render = sAppRender::getInstance();
    if (render == nullptr) return;
    const s32 position = mEnvOption.load() ? mEnvOption.mResolution : render->getDefaultPosition();
    if (position != -1) render->setDisplayMode(position);
    render->setScreenMode(mEnvOption.mScreenMode == 1 ? sRender::SCREEN_MODE_FULLSCREEN : sRender::SCREEN_MODE_WINDOW);
    render->setAntiAliasMode(mEnvOption.mAntiAliasing != 0 ? ANTI_ALIAS_ON : 0);
    render->setVerticalSync(mEnvOption.mVerticalSync != 0);
}

// ---- Working data, system data and slots ----

void sAppSaveData::clearSnapshot() {
    std::memset(mSystemSnapshot, 0, sizeof mSystemSnapshot);
    std::memset(mGameSnapshot, 0, sizeof mGameSnapshot);
}

void sAppSaveData::clearSystemImage() { mSystem = cSystemSettings{}; }

void sAppSaveData::clearGameData() { mJumpRequest.mKind = 0; }

void sAppSaveData::resetSlotInfo() {
    for (cSaveSlotInfo& slot : mSlotInfo) slot = cSaveSlotInfo{};
}

bool sAppSaveData::hasFreeSpace(u64 bytes) const {
    u64 free = 0;
    const FreeSpaceQuery query = mpFreeSpaceQuery != nullptr ? mpFreeSpaceQuery : &nOnline::profileFreeSpace;
    return query(free) && free > bytes;
}

void sAppSaveData::setFreeSpaceQuery(FreeSpaceQuery query) { mpFreeSpaceQuery = query; }

cProgressSummary sAppSaveData::getEpisodeProgress(s32 set) const {
    cProgressSummary summary;
    if (set != 1 && set != 2) return summary;
    const cEpisodeProgress& progress = mProgress[set - 1];
    for (u32 episode = 0; episode < 4; ++episode) summary.mEpisodesCleared += progress.mCleared[episode] != 0 ? 1 : 0;
    if (progress.mCleared[4] != 0) ++summary.mEpisodesCleared;
    const u32 episode = summary.mEpisodesCleared < cEpisodeProgress::EPISODE_NUM ? summary.mEpisodesCleared : 4;
    for (u32 chapter = 0; chapter < cEpisodeProgress::CHAPTER_NUM; ++chapter)
        if (progress.mReached[episode][chapter] != 0) summary.mLastChapter = chapter;
    summary.mSetCleared = progress.mSetCleared != 0;
    return summary;
}
