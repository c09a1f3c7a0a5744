#include "game/app/sAppSaveData.h"

#include <cstdio>

#include "app/main/KxCallTrace.h"
#include "core/io/KxCipherSettings.h"
#include "core/object/KxDefineClass.h"
#include "core/system/KxLocalTime.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAutoSave.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "platform/online/Storage.h"
#include "render/device/sAppRender.h"

KX_DEFINE_CLASS(sAppSaveData, sSavedataEx, 0);

using namespace nSaveBlock;

namespace {

constexpr u32 kFirstBodyByte = 8;

bool hasSignature(const u8* block, u32 signature) {
    return readU32(block, HEADER_SIGNATURE) == signature && readU32(block, HEADER_VERSION) == VERSION;
}

s32 liveSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

}  // namespace

sAppSaveData::sAppSaveData() { mpEnvOption = kxNew<cEnvOption>(); }

sAppSaveData::~sAppSaveData() { kxDelete(mpEnvOption); }

void sAppSaveData::update() {
    kxTraceCall("sAppSaveData", "update");
    sSavedataEx::update();
}

void sAppSaveData::buildPropertyList(KxPropertyList& list) {
    sSavedataEx::buildPropertyList(list);
    // The words lie unaligned in the byte blocks; the properties read them in place.
    list.add(KxProperty::field(this, "signature", KX_PROP_TYPE_U32, mSystem + HEADER_SIGNATURE));
    list.add(KxProperty::field(this, "version", KX_PROP_TYPE_U32, mSystem + HEADER_VERSION));
    list.add(KxProperty::field(this, "signature", KX_PROP_TYPE_U32, mGame + HEADER_SIGNATURE));
    list.add(KxProperty::field(this, "version", KX_PROP_TYPE_U32, mGame + HEADER_VERSION));
}

void sAppSaveData::setup() {
    kxTraceCall("sAppSaveData", "setup");
    std::snprintf(mSystemFileName, sizeof mSystemFileName, "gear_sys.dat");
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) {
        std::snprintf(mGameFileNames[slot], sizeof mGameFileNames[slot], "gear_game%02u.dat", slot);
    }
    setKey(kxCipherSettings().mSaveKey);
    setCipher(1);
    std::memset(mSystem, 0, sizeof mSystem);
    std::memset(mGame, 0, sizeof mGame);
    clearBuffers();
    mJumpRequest = cJumpRequest{};
    std::memset(mRetryArea, 0, sizeof mRetryArea);
    mpNextArea = nullptr;
    std::memset(mSummaries, 0, sizeof mSummaries);
    mSaving = 0;
    mLoadedGameApplied = 0;
    mLastSlot = SLOT_NONE;
}

// ---- Requests ----

u32 sAppSaveData::requestFile(const char* name, u8* block, u32 size,
                              u32 (sSavedataEx::*request)(const cSaveFileRequest&)) {
    cSaveFileRequest file{};
    std::snprintf(file.mPath, sizeof file.mPath, "%s", name);
    file.mpData = block;
    file.mSize = size;
    return (this->*request)(file);
}

u32 sAppSaveData::saveGame(u32 slot, bool keep) {
    if (slot >= SLOT_NUM) return RESULT_REFUSED;
    if (!keep) {
        std::memset(mGameBuffer + kFirstBodyByte, 0, sizeof mGameBuffer - kFirstBodyByte);
    } else if (slot != AUTO_SAVE_SLOT) {
        mLastSlot = slot;
        if (sAutoSave* autoSave = sAutoSave::getInstance()) autoSave->restartTimer();
    }
    writeHeader(mGameBuffer, SIGNATURE_GAME);
    return requestFile(mGameFileNames[slot], mGameBuffer, GAME_BYTES, &sSavedataEx::saveFile);
}

u32 sAppSaveData::saveSystem(bool keep) {
    if (!keep) std::memset(mSystemBuffer, 0, sizeof mSystemBuffer);
    const KxTime now = kxTimeNow(nullptr);
    writeU64(mSystemBuffer, sys::SAVE_TIME, u64(now.seconds));
    writeHeader(mSystemBuffer, SIGNATURE_SYSTEM);
    return requestFile(mSystemFileName, mSystemBuffer, SYSTEM_BYTES, &sSavedataEx::saveFile);
}

// A load starts from a zero block, so that one that fails or is damaged never
// shows the previous file's data; a running request still owns the block.
u32 sAppSaveData::loadGame(u32 slot) {
    if (slot >= SLOT_NUM || isBusy()) return RESULT_REFUSED;
    std::memset(mGameBuffer, 0, sizeof mGameBuffer);
    return requestFile(mGameFileNames[slot], mGameBuffer, GAME_BYTES, &sSavedataEx::loadFile);
}

u32 sAppSaveData::loadSystem() {
    if (isBusy()) return RESULT_REFUSED;
    std::memset(mSystemBuffer, 0, sizeof mSystemBuffer);
    return requestFile(mSystemFileName, mSystemBuffer, SYSTEM_BYTES, &sSavedataEx::loadFile);
}

u32 sAppSaveData::deleteGame(u32 slot) {
    if (slot >= SLOT_NUM) return RESULT_REFUSED;
    return requestFile(mGameFileNames[slot], mGameBuffer, GAME_BYTES, &sSavedataEx::deleteFile);
}

u32 sAppSaveData::deleteSystem() { return requestFile(mSystemFileName, mSystemBuffer, SYSTEM_BYTES, &sSavedataEx::deleteFile); }

// ---- Queries ----

s32 sAppSaveData::gameExists(u32 slot, u8* pExists) {
    if (pExists != nullptr) *pExists = 0;
    if (slot >= SLOT_NUM) return loadKindOf(s32(RESULT_REFUSED));
    cSaveFileRequest file{};
    std::snprintf(file.mPath, sizeof file.mPath, "%s", mGameFileNames[slot]);
    return loadKindOf(s32(existsFile(file, pExists)));
}

s32 sAppSaveData::systemExists(u8* pExists) {
    cSaveFileRequest file{};
    std::snprintf(file.mPath, sizeof file.mPath, "%s", mSystemFileName);
    return loadKindOf(s32(existsFile(file, pExists)));
}

s32 sAppSaveData::checkSystemFile() {
    u8 exists = 0;
    const s32 kind = systemExists(&exists);
    return kind != 0 || exists != 0 ? kind : loadKindOf(3);
}

s32 sAppSaveData::checkSlotFile(u32 slot) {
    u8 exists = 0;
    const s32 kind = gameExists(slot, &exists);
    return kind != 0 || exists != 0 ? kind : loadKindOf(3);
}

bool sAppSaveData::isCloudStorageOn() {
    nOnline::CloudFiles* files = nOnline::files();
    return files != nullptr && files->cloudForAccount() && files->cloudForApp();
}

s32 sAppSaveData::loadKindOf(s32 code) {
    if (code == 0) return 0;
    if (code == 3) return 3;
    return code >= 4 && code <= 7 ? 2 : 1;
}

s32 sAppSaveData::saveKindOf(s32 code) {
    if (code == 0) return 0;
    if (code == 2) return 3;
    return code >= 4 && code <= 7 ? 2 : 1;
}

bool sAppSaveData::isSystemValid() const {
    return readU32(mSystem, HEADER_SIGNATURE) == SIGNATURE_SYSTEM && readU32(mSystem, sys::BODY_TAG) == BODY_TAG_SYSTEM;
}

bool sAppSaveData::isLoadedGameValid() const { return hasSignature(mGameBuffer, SIGNATURE_GAME); }

bool sAppSaveData::isLoadedGameVersionOk() const { return readU32(mGameBuffer, HEADER_VERSION) == VERSION; }

bool sAppSaveData::isSetCleared(s32 set) const {
    if (set == sLauncher::EPISODE_VX) return mSystem[sys::VX_COMPLETED] != 0;
    if (set == sLauncher::EPISODE_QK) return mSystem[sys::QK_COMPLETION_COUNTER] != 0;
    return false;
}

bool sAppSaveData::isCurrentSetCleared() const { return isSetCleared(liveSet()); }

cProgressSummary sAppSaveData::getEpisodeProgress(s32 set) const {
    cProgressSummary summary;
    getResumePoint(set, &summary.mEpisodesCleared, &summary.mLastChapter);
    summary.mSetCleared = isSetCleared(set);
    return summary;
}

cLastSave sAppSaveData::getLastSave() const {
    cLastSave last;
    last.mSet = mSystem[sys::LAST_SAVE_SET];
    last.mPlaceId = mSystem[sys::LAST_SAVE_PLACE_ID];
    last.mScenarioNo = mSystem[sys::LAST_SAVE_SCENARIO];
    last.mChapterNo = s32(readU32(mSystem, sys::LAST_SAVE_CHAPTER));
    return last;
}

bool sAppSaveData::hasFreeSpace(u64 bytes) const {
    u64 free = 0;
    const FreeSpaceQuery query = mpFreeSpaceQuery != nullptr ? mpFreeSpaceQuery : &nOnline::profileFreeSpace;
    return query(free) && free > bytes;
}

void sAppSaveData::setFreeSpaceQuery(FreeSpaceQuery query) { mpFreeSpaceQuery = query; }

// ---- Blocks ----

bool sAppSaveData::acceptLoadedSystem() {
    if (!hasSignature(mSystemBuffer, SIGNATURE_SYSTEM)) return false;
    std::memcpy(mSystem, mSystemBuffer, sizeof mSystem);
    restoreSystem();
    return true;
}

void sAppSaveData::commitSystemBuffer() { std::memcpy(mSystem, mSystemBuffer, sizeof mSystem); }

void sAppSaveData::applyLoadedGame() {
    std::memcpy(mGame, mGameBuffer, sizeof mGame);
    mLoadedGameApplied = 1;
    restoreGameFlags();
    clearBuffers();
}

bool sAppSaveData::copySummary(u32 slot) {
    if (slot >= SLOT_NUM || !hasSignature(mGameBuffer, SIGNATURE_GAME)) return false;
    std::memcpy(&mSummaries[slot], mGameBuffer + game::SUMMARY, SUMMARY_BYTES);
    return true;
}

void sAppSaveData::clearSummary(u32 slot) {
    if (slot >= SLOT_NUM) return;
    const u32 kept = mSummaries[slot].mUnused;
    std::memset(&mSummaries[slot], 0, sizeof mSummaries[slot]);
    mSummaries[slot].mUnused = kept;
}

void sAppSaveData::clearAllSummaries() {
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) clearSummary(slot);
}

void sAppSaveData::endSave() {
    mSaving = 0;
    clearBuffers();
}

void sAppSaveData::clearBuffers() {
    std::memset(mSystemBuffer, 0, sizeof mSystemBuffer);
    std::memset(mGameBuffer, 0, sizeof mGameBuffer);
}

// ---- Display settings ----

void sAppSaveData::applyToRender(const cEnvOption& option, bool read) {
    sAppRender* render = sAppRender::getInstance();
    if (render == nullptr) return;
    const s32 position = read ? option.mResolution : render->getDefaultPosition();
    if (position != -1) render->setDisplayMode(position);
    render->setScreenMode(option.mScreenMode == 1 ? sRender::SCREEN_MODE_BORDERLESS : sRender::SCREEN_MODE_WINDOW);
    render->setAntiAliasMode(option.mAntiAliasing != 0 ? ANTI_ALIAS_ON : 0);
    render->setVerticalSync(option.mVerticalSync != 0);
}

bool sAppSaveData::applyEnvOptions() {
    kxTraceCall("sAppSaveData", "applyEnvOption");
    const bool read = mpEnvOption->load();
    applyToRender(*mpEnvOption, read);
    return read;
}

void sAppSaveData::readEnvOptions() {
    sOption* options = sOption::getInstance();
    if (options == nullptr) return;
    const sAppRender* render = sAppRender::getInstance();
    const bool read = mpEnvOption->load();
    const s32 position = read ? mpEnvOption->mResolution : (render != nullptr ? render->getDefaultPosition() : -1);
    if (position != -1) options->mResolutionSetting = u8(position);
    options->mScreenSetting = u8(mpEnvOption->mScreenMode);
    options->mVSyncSetting = mpEnvOption->mVerticalSync != 0 ? 0 : 1;
    options->mAntiAliasSetting = mpEnvOption->mAntiAliasing != 0 ? 0 : 1;
}

bool sAppSaveData::writeEnvOptions() {
    const sOption* options = sOption::getInstance();
    const sAppRender* render = sAppRender::getInstance();
    if (options == nullptr) return false;
    mpEnvOption->mResolution = render != nullptr ? render->getCurrent() : 0;
    mpEnvOption->mScreenMode = options->mScreenSetting;
    mpEnvOption->mAntiAliasing = options->mAntiAliasSetting == 0 ? 1 : 0;
    mpEnvOption->mVerticalSync = options->mVSyncSetting == 0 ? 1 : 0;
    return mpEnvOption->save();
}
