#include "game/app/sOption.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/SaveBlocks.h"
#include "game/app/SaveScenarioView.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/screen/sAppFade.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS(sOption, cSystem, 0);

sOption* sOption::mpInstance = nullptr;

namespace {

using namespace nSaveBlock::sys;

constexpr sOption::SavedByte kSavedBytes[] = {
    {&sOption::mBgmSetting, OPTION_BGM, 1},
    {&sOption::mSeSetting, OPTION_SE, 1},
    {&sOption::mVoiceSetting, OPTION_VOICE, 1},
    {&sOption::mVibrationSetting, OPTION_VIBRATION, 1},
    {&sOption::mFlashSetting, OPTION_FLASH, 1},
    {&sOption::mSubtitleSetting, OPTION_SUBTITLES, 1},
    {&sOption::mSkipUnreadSetting, OPTION_SKIP_UNREAD, 1},
    {&sOption::mTransparencySetting, OPTION_TRANSPARENCY, 2},
    {&sOption::mPageTimeSetting, OPTION_PAGE_TIME, 5},
    {&sOption::mVoiceLanguageSetting, OPTION_VOICE_LANGUAGE, 1},
    {&sOption::mAssist, OPTION_TRUMP_CARD, 1},
};

// The defaults' groups 0 and 1 in the order of the option bytes.
u8 sOption::*const kDefaultGroups[2][sOption::DEFAULT_GROUP_BYTES] = {
    {&sOption::mBgmSetting, &sOption::mSeSetting, &sOption::mVoiceSetting, nullptr, nullptr, nullptr},
    {&sOption::mVibrationSetting, &sOption::mFlashSetting, &sOption::mSubtitleSetting, &sOption::mSkipUnreadSetting,
     &sOption::mTransparencySetting, &sOption::mPageTimeSetting},
};

u8 cut(u8 value, u8 max) { return value > max ? max : value; }

// The option labels in Shift-JIS.
constexpr const char* kOptionOpen =
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xaa\x8a\x4a\x82\xa2\x82\xc4\x82\xa2\x82\xe9\x82\xa9";
constexpr const char* kInSpecialContents = "\x93\xc1\x95\xca\x95\x74\x98\x5e\x82\xc9\x82\xa2\x82\xe9\x82\xa9";
constexpr const char* kTrumpCard = "\x89\x9c\x82\xcc\x8e\xe8\x90\xdd\x92\xe8";
constexpr const char* kAutoMode = "\x83\x49\x81\x5b\x83\x67\x83\x82\x81\x5b\x83\x68";

struct Label {
    const char* mName;
    u8 sOption::*mpField;
};
constexpr Label kOptionLabels[] = {
    {"BGM\x90\xdd\x92\xe8", &sOption::mBgmSetting},
    {"SE\x90\xdd\x92\xe8", &sOption::mSeSetting},
    {"VOICE\x90\xdd\x92\xe8", &sOption::mVoiceSetting},
    {"\x90\x55\x93\xae\x90\xdd\x92\xe8", &sOption::mVibrationSetting},
    {"\x83\x74\x83\x89\x83\x62\x83\x56\x83\x85\x90\xdd\x92\xe8", &sOption::mFlashSetting},
    {"\x8e\x9a\x96\x8b\x90\xdd\x92\xe8", &sOption::mSubtitleSetting},
    {"\x96\xa2\x93\xc7\x83\x58\x83\x4c\x83\x62\x83\x76\x90\xdd\x92\xe8", &sOption::mSkipUnreadSetting},
    {"\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x93\xa7\x89\xdf\x93\x78\x90\xdd\x92\xe8", &sOption::mTransparencySetting},
    {"\x83\x79\x81\x5b\x83\x57\x91\x97\x82\xe8\x8e\x9e\x8a\xd4\x90\xdd\x92\xe8", &sOption::mPageTimeSetting},
    {"\x83\x65\x83\x4c\x83\x58\x83\x67\x90\xdd\x92\xe8", &sOption::mTextSetting},
    {"\x83\x7b\x83\x43\x83\x58\x90\xdd\x92\xe8", &sOption::mVoiceLanguageSetting},
    {"\x89\xf0\x91\x9c\x93\x78\x90\xdd\x92\xe8", &sOption::mResolutionSetting},
    {"\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93\x90\xdd\x92\xe8", &sOption::mScreenSetting},
    {"V-Sync\x90\xdd\x92\xe8", &sOption::mVSyncSetting},
    {"\x83\x41\x83\x93\x83\x60\x83\x47\x83\x43\x83\x8a\x83\x41\x83\x58\x90\xdd\x92\xe8", &sOption::mAntiAliasSetting},
};

// The GUI's text language as the option byte holds it (its two languages).
u8 currentTextLanguage() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr && gui->getLanguage(0) == 1 ? 1 : 0;
}

}  // namespace

sOption::sOption() {
    mDefaultValue[1][3] = 1;
    mDefaultValue[1][4] = 1;
    mDefaultValue[1][5] = 1;
    mDefaultValue[3][0] = 1;
    mDefaultValue[5][0] = 1;
    if (mpInstance != nullptr) return;
    mpInstance = this;
    applyFromSystem();
}

sOption::~sOption() {
    if (mpInstance == this) mpInstance = nullptr;
}

sOption* sOption::create() { return kxNew<sOption>(); }

void sOption::update() { kxTraceCall("sOption", "update"); }

void sOption::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, kOptionOpen, KX_PROP_TYPE_BOOL, &mOptionOpen));
    list.add(KxProperty::field(this, kInSpecialContents, KX_PROP_TYPE_BOOL, &mInSpecialContents));
    for (const Label& label : kOptionLabels) {
        list.add(KxProperty::field(this, label.mName, KX_PROP_TYPE_U8, &(this->*label.mpField)));
    }
    list.add(KxProperty::field(this, kTrumpCard, KX_PROP_TYPE_U8, &mAssist));
    list.add(KxProperty::field(this, kAutoMode, KX_PROP_TYPE_U8, &mAutoMode));
}

const sOption::SavedByte* sOption::savedBytes(u32* pCount) {
    *pCount = sizeof kSavedBytes / sizeof kSavedBytes[0];
    return kSavedBytes;
}

void sOption::applyFromSystem() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr || !save->isSystemValid()) {
        applyDefaults();
        if (save != nullptr) save->readEnvOptions();
        return;
    }
    const u8* system = save->getSystem();
    for (const SavedByte& saved : kSavedBytes) this->*saved.mpField = cut(system[saved.mOffset], saved.mMax);
    mTextSetting = currentTextLanguage();
    save->readEnvOptions();
    applyKeyAssignments(system);
}

void sOption::applyDefaults() {
    for (u32 group = 0; group < 2; ++group) {
        for (u32 i = 0; i < DEFAULT_GROUP_BYTES; ++i) {
            if (kDefaultGroups[group][i] != nullptr) this->*kDefaultGroups[group][i] = mDefaultValue[group][i];
        }
    }
    const sAppGUI* gui = sAppGUI::getInstance();
    const u8 second = gui != nullptr && gui->getLanguageFlag(1) ? 1 : 0;
    mTextSetting = second;
    mVoiceLanguageSetting = second;
    for (u32 i = 0; i < KEY_ASSIGN_NUM; ++i) mKeyAssign[i] = sAppPad::defaultKeyAssign(i);
    mAssist = mDefaultValue[5][0];
}

// The system file is outside input: a stored key that is not assignable, or
// that an earlier row already holds, restores the row's default. Defaults
// may then meet a key kept by another row; should any key still sit on two
// rows, every row takes its default (the defaults are all different).
void sOption::applyKeyAssignments(const u8* system) {
    for (u32 i = 0; i < KEY_ASSIGN_NUM; ++i) {
        const u32 stored = system[OPTION_KEY_ASSIGN + i];
        mKeyAssign[i] = sAppPad::isAssignableKey(stored) && !isKeyHeldBefore(stored, i) ? stored
                                                                                        : sAppPad::defaultKeyAssign(i);
    }
    for (u32 i = 0; i < KEY_ASSIGN_NUM; ++i) {
        if (!isKeyHeldBefore(mKeyAssign[i], i)) continue;
        for (u32 k = 0; k < KEY_ASSIGN_NUM; ++k) mKeyAssign[k] = sAppPad::defaultKeyAssign(k);
        break;
    }
    sAppPad* pad = sAppPad::getInstance();
    if (pad == nullptr) return;
    for (u32 i = 0; i < KEY_ASSIGN_NUM; ++i) pad->assignKey(i, mKeyAssign[i]);
}

bool sOption::isKeyHeldBefore(u32 key, u32 row) const {
    for (u32 i = 0; i < row; ++i)
        if (mKeyAssign[i] == key) return true;
    return false;
}

bool sOption::applyLanguage() {
    sAppSaveData* save = sAppSaveData::getInstance();
    sAppGUI* gui = sAppGUI::getInstance();
    if (save == nullptr || gui == nullptr || !save->isSystemValid()) return false;
    // Only the GUI's two text languages are taken; any other stored value is ignored.
    const u8 stored = save->getSystem()[OPTION_TEXT_LANGUAGE];
    if (stored > 1 || stored == currentTextLanguage()) return false;
    gui->toggleTextLanguage();
    mTextSetting = currentTextLanguage();
    return true;
}

bool sOption::canAutoSaveNow() const {
    const s32 set = sLauncher::getInstance() != nullptr ? sLauncher::getInstance()->getEpisodeSet() : 0;
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) {
        const sAppFlag* flags = sAppFlag::getInstance();
        if (flags != nullptr && flags->getFlag(0, 39)) return false;
        if (!nSaveScenario::isMenuAllowed()) return false;
    }
    sAppGUI* gui = sAppGUI::getInstance();
    const uSubPanelCtrlGUI* panel = gui != nullptr ? static_cast<const uSubPanelCtrlGUI*>(gui->peekSubPanelCtrlGUI()) : nullptr;
    if (panel == nullptr || !panel->isSaveAllowed()) return false;
    return !gui->isRequestActive(0) && !gui->isRequestActive(1);
}

void sOption::enterOptions() {
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->clearForced();
    if (sAppSound* sound = sAppSound::getInstance()) {
        const s32 set = sLauncher::getInstance() != nullptr ? sLauncher::getInstance()->getEpisodeSet() : 0;
        if (set == sLauncher::EPISODE_VX) {
            sound->requestSeVX(0, 23, nullptr, false);
        } else {
            sound->requestSeQK(0, 23, nullptr, false);
        }
    }
    if (sAppFade* fade = sAppFade::getInstance()) fade->fadeOutMaster(8.0f);
    mOptionOpen = true;
}
