#include "game/sound/sAppSound.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/AppSoundValues.h"
#include "game/table/sAppTable.h"
#include "render/camera/uCamera.h"
#include "sound/system/SoundVoice.h"

KX_DEFINE_CLASS(sAppSound, sSound, 0);

namespace {

// The stream places 0-5 of the episode sets.
const char* const kVXStreamPaths[] = {"sound\\stream\\bgm\\vx_bgm",          "sound\\stream\\env\\env",
                                      "sound\\stream\\voice\\vx_nrt_voice_jpn", "sound\\stream\\se\\vx_se_jpn",
                                      "sound\\stream\\anime\\vx_anime_jpn",  "sound\\stream\\se\\vx_se_vo_jpn"};
const char* const kQKStreamPaths[] = {"sound\\stream\\bgm\\qk_bgm",          "sound\\stream\\env\\qk_env",
                                      "sound\\stream\\voice\\qk_voice_jpn",  "sound\\stream\\se\\qk_se_jpn",
                                      "sound\\stream\\anime\\vx_anime_jpn",  "sound\\stream\\se\\qk_se_vo_jpn"};
const char* const kCommonSeBankPath = "sound\\se\\mp\\mp_se_cmn";
const char* const kCollectionBgmPath = "sound\\stream\\mp\\mp_bgm";
const char* const kCollectionSePath = "sound\\stream\\mp\\mp_se_jpn";

// The resident SE banks in their load order, and those a scenario keeps.
const s32 kResidentBanks[] = {0, 2, 1, 9, 32, 33, 34};
const s32 kVXKeptBanks[] = {0, 1, 2, 9, 32, 33, 34, 40, 44, 48};
const s32 kQKKeptBanks[] = {0, 1, 2, 9, 32, 33, 34, 39, 40, 43, 50, 132, 133};

template <class Resource>
Resource* getBank(const char* path) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    return static_cast<Resource*>(manager->getResource(&Resource::DTI, path, sResource::OPTION_SYNC));
}

void dropResource(cResource*& resource) {
    if (resource == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->release(resource);
    resource = nullptr;
}

// A bank that loaded, or one whose load ended without it.
bool isSettled(const cResource* bank) { return bank == nullptr || bank->isLoaded() || bank->isDead(); }

bool contains(const s32* list, size_t count, s32 value) {
    for (size_t i = 0; i < count; ++i)
        if (list[i] == value) return true;
    return false;
}

bool containsAny(const char* path, std::initializer_list<const char*> parts) {
    if (path == nullptr) return false;
    for (const char* part : parts)
        if (std::strstr(path, part) != nullptr) return true;
    return false;
}

}  // namespace

sAppSound::sAppSound() { construct(); }

sAppSound::sAppSound(u32 first, u32 second, Pair pair) : sSound(first, second, pair) { construct(); }

void sAppSound::construct() {
    clearBgmSlots();
    mDuckLevel.mKind = 0;
    mDuckLevel.mStart = mDuckLevel.mEnd = 1.0f;
}

sAppSound::~sAppSound() {
    for (s32 bank = QK_SE_BANK_NUM - 1; bank >= 0; --bank) releaseBank(mpSeBanksQK[bank]);
    for (s32 bank = VX_SE_BANK_NUM - 1; bank >= 0; --bank) releaseBank(mpSeBanksVX[bank]);
    releaseBank(mpCommonSeBank);
    for (s32 place = STREAM_PLACE_NUM - 1; place >= 0; --place) releaseStream(mpStreamBanks[place]);
}

void sAppSound::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCurrentBgmNo", KX_PROP_TYPE_U32, &mCurrentBgmNo));
    sSound::buildPropertyList(list);
}

void sAppSound::reset() {
    kxTraceCall("sAppSound", "setup");
    sSound::reset();
    mLastBankVX = VX_SE_BANK_NUM;
    mLastBankQK = QK_SE_BANK_NUM;
    mLastRequest = -1;
    mCurrentBgmNo = -1;
    mSavedStreamCount = 0;
    mSeScale = 1.0f;
    setTotalMasterVol(-14.0f, true);
    setSystemMasterVol(6.0f, true);
}

// ---- Frame step ----

f32 sAppSound::frameStep() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}

f32 sAppSound::frameRate() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mFps : 30.0f;
}

s32 sAppSound::currentSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

void sAppSound::update() {
    updateListener();
    updateStreamVolume();
    updateDuck();
    sSound::update();
    updateBgmSlots();
}

void sAppSound::updateListener() {
    if (uCamera* camera = asCamera(nAppSoundServices::stageCamera())) setListenerPosition(camera->mCameraPos, 0);
}

void sAppSound::updateStreamVolume() {
    f32 e = mStreamVolumeRate * frameStep() + mStreamVolume;
    if ((mStreamVolumeRate < 0.0f && e <= mStreamVolumeTarget) || (mStreamVolumeRate > 0.0f && e >= mStreamVolumeTarget)) {
        e = mStreamVolumeTarget;
        mStreamVolumeRate = 0.0f;
    }
    if (e == mStreamVolume) return;
    mStreamVolume = e;
    forEachStreamVoice(nullptr, -1, ~0ull, &applyStreamVolume, nAppSoundValues::bitsOf(e));
}

// ---- Banks ----

void sAppSound::releaseBank(rSoundRequest*& bank) {
    cResource* resource = bank;
    dropResource(resource);
    bank = nullptr;
}

void sAppSound::releaseStream(rSoundStreamRequest*& bank) {
    cResource* resource = bank;
    dropResource(resource);
    bank = nullptr;
}

bool sAppSound::stepCommonSeBankLoad() {
    switch (mCommonBankStep) {
        case BANK_STEP_IDLE:
            if (mpCommonSeBank == nullptr) mpCommonSeBank = getBank<rSoundRequest>(kCommonSeBankPath);
            mCommonBankStep = BANK_STEP_REQUESTED;
            return false;
        case BANK_STEP_REQUESTED:
            if (isSettled(mpCommonSeBank)) mCommonBankStep = BANK_STEP_LOADED;
            return false;
        default: return true;
    }
}

void sAppSound::releaseCommonSeBank() {
    releaseBank(mpCommonSeBank);
    mCommonBankStep = BANK_STEP_IDLE;
}

bool sAppSound::stepSetBankLoad() {
    switch (mSetBankStep) {
        case BANK_STEP_IDLE:
            loadSetBanks();
            mSetBankStep = BANK_STEP_REQUESTED;
            return false;
        case BANK_STEP_REQUESTED: {
            const s32 set = currentSet();
            const bool ready = set == sLauncher::EPISODE_COLLECTION || set == sLauncher::EPISODE_NONE ||
                               isResidentLoaded(set == sLauncher::EPISODE_QK);
            if (ready) mSetBankStep = BANK_STEP_LOADED;
            return false;
        }
        default: return true;
    }
}

bool sAppSound::isResidentLoaded(bool qk) const {
    rSoundRequest* const* banks = qk ? mpSeBanksQK : mpSeBanksVX;
    for (s32 bank : kResidentBanks)
        if (!isSettled(banks[bank])) return false;
    return true;
}

void sAppSound::loadSetBanks() {
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) {
        const bool qk = set == sLauncher::EPISODE_QK;
        const char* const* paths = qk ? kQKStreamPaths : kVXStreamPaths;
        for (u32 place = 0; place < 6; ++place) {
            releaseStream(mpStreamBanks[place]);
            mpStreamBanks[place] = getBank<rSoundStreamRequest>(paths[place]);
        }
        for (s32 bank : kResidentBanks) qk ? loadSeBankQK(bank) : loadSeBankVX(bank);
    } else if (set == sLauncher::EPISODE_COLLECTION) {
        releaseStream(mpStreamBanks[0]);
        mpStreamBanks[0] = getBank<rSoundStreamRequest>(kCollectionBgmPath);
        releaseStream(mpStreamBanks[3]);
        mpStreamBanks[3] = getBank<rSoundStreamRequest>(kCollectionSePath);
    }
}

void sAppSound::releaseSetBanks() {
    for (rSoundStreamRequest*& bank : mpStreamBanks) releaseStream(bank);
    const s32 set = currentSet();
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) releaseSetSeBanks(set == sLauncher::EPISODE_QK);
    mSetBankStep = BANK_STEP_IDLE;
}

void sAppSound::releaseSetSeBanks(bool qk) {
    rSoundRequest** banks = qk ? mpSeBanksQK : mpSeBanksVX;
    const s32 count = qk ? QK_SE_BANK_NUM : VX_SE_BANK_NUM;
    for (s32 bank = 0; bank < count; ++bank) releaseBank(banks[bank]);
}

rSoundRequest** sAppSound::liveSetBanks(s32& count) {
    const s32 set = currentSet();
    count = set == sLauncher::EPISODE_QK ? QK_SE_BANK_NUM : set == sLauncher::EPISODE_VX ? VX_SE_BANK_NUM : 0;
    return set == sLauncher::EPISODE_QK ? mpSeBanksQK : mpSeBanksVX;
}

void sAppSound::releaseScenarioSeBanks() {
    s32 count = 0;
    rSoundRequest** banks = liveSetBanks(count);
    const bool qk = currentSet() == sLauncher::EPISODE_QK;
    for (s32 bank = 0; bank < count; ++bank) {
        const bool kept = qk ? contains(kQKKeptBanks, std::size(kQKKeptBanks), bank)
                             : contains(kVXKeptBanks, std::size(kVXKeptBanks), bank);
        if (!kept) releaseBank(banks[bank]);
    }
}

void sAppSound::loadSeBank(rSoundRequest** banks, s32 count, s32 bank, bool qk) {
    if (bank < 0 || bank >= count || banks[bank] != nullptr) return;
    const KxString* path = qk ? nAppSoundServices::seBankPathQK(bank) : nAppSoundServices::seBankPathVX(bank);
    if (path == nullptr || path->isEmpty()) return;
    banks[bank] = getBank<rSoundRequest>(path->text());
}

void sAppSound::loadSeBankQK(s32 bank) { loadSeBank(mpSeBanksQK, QK_SE_BANK_NUM, bank, true); }
void sAppSound::loadSeBankVX(s32 bank) { loadSeBank(mpSeBanksVX, VX_SE_BANK_NUM, bank, false); }

void sAppSound::releaseSeBankQK(s32 bank) {
    if (bank >= 0 && bank < QK_SE_BANK_NUM) releaseBank(mpSeBanksQK[bank]);
}

void sAppSound::releaseSeBankVX(s32 bank) {
    if (bank >= 0 && bank < VX_SE_BANK_NUM) releaseBank(mpSeBanksVX[bank]);
}

rSoundRequest* sAppSound::getSeBankQK(s32 bank) const {
    return bank >= 0 && bank < QK_SE_BANK_NUM ? mpSeBanksQK[bank] : nullptr;
}

rSoundRequest* sAppSound::getSeBankVX(s32 bank) const {
    return bank >= 0 && bank < VX_SE_BANK_NUM ? mpSeBanksVX[bank] : nullptr;
}

bool sAppSound::isSeBankLoadedQK(s32 bank) const { return getSeBankQK(bank) != nullptr; }
bool sAppSound::isSeBankLoadedVX(s32 bank) const { return getSeBankVX(bank) != nullptr; }

bool sAppSound::isVoiceLanguageSeBank(const char* path) {
    return containsAny(path, {"sound\\se\\vx_se_chr", "sound\\se\\qk_se_chr", "sound\\se\\qk_se_ep"});
}

bool sAppSound::isVoiceLanguageStream(const char* path) {
    return containsAny(path, {"sound\\stream\\anime", "sound\\stream\\voice", "sound\\stream\\se\\vx_se_vo",
                              "sound\\stream\\se\\qk_se_vo", "sound\\stream\\special"});
}

bool sAppSound::isSuppressed() const {
    if (mRestoring) return false;
    const s32 set = currentSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, 35);
}

// ---- BGM request slots ----

void sAppSound::clearBgmSlots() {
    for (cBgmRequest& slot : mBgmSlots) {
        for (u32 set = 0; set < BGM_SET_NUM; ++set) {
            slot.mType[set] = BGM_TYPE_NONE;
            slot.mState[set] = 0;
        }
        slot.mNumber = slot.mPlace = slot.mRequest = -1;
    }
}

void sAppSound::forgetPlayingBgm() {
    const s32 live = currentSet();
    if (live < sLauncher::EPISODE_VX || live > sLauncher::EPISODE_COLLECTION) return;
    for (cBgmRequest& slot : mBgmSlots) {
        if (slot.mState[live - 1] != BGM_STATE_PLAYING) continue;
        for (s32& state : slot.mState) state = 0;
    }
}
