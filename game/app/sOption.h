#pragma once
// sOption: the player's options as bytes that the option screens edit and
// every part of the game reads (the sound settings: 0 on, any other value
// off). They come from the live system block, cut to their ranges, or from
// the defaults when that block is not valid; the display items are
// exchanged with "env_option.ini" through the save data.
#include "app/unit/cSystem.h"

class sOption : public cSystem {
    KX_DECLARE_CLASS(sOption)

public:
    static constexpr u32 KEY_ASSIGN_NUM = 20;
    static constexpr u32 DEFAULT_GROUP_NUM = 6;
    static constexpr u32 DEFAULT_GROUP_BYTES = 6;

    // An option byte kept in the system block: its place there and the
    // largest value taken from it.
    struct SavedByte {
        u8 sOption::*mpField;
        u32 mOffset;
        u8 mMax;
    };

    // Fills the defaults and clears the option and state bytes; the first
    // instance becomes the singleton and takes the options from the system.
    sOption();
    ~sOption() override;
    static sOption* create();
    static sOption* getInstance() { return mpInstance; }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;

    // Every option from the live system block, or from the defaults.
    void applyFromSystem();
    // Switches the GUI to the stored text language when it differs; true then.
    bool applyLanguage();
    // Whether the game may be saved now (menus allowed, no panel busy, no
    // GUI request active).
    bool canAutoSaveNow() const;
    // Opens the options: clears forced buttons, plays the set's system sound
    // 23, starts the master fade and marks the options open.
    void enterOptions();
    // The option bytes the system block keeps; the save data stores them.
    static const SavedByte* savedBytes(u32* pCount);
    // The names the loading screen uses.
    void takeSystemSettings() { applyFromSystem(); }
    bool applySavedLanguage() { return applyLanguage(); }

    u8 mDefaultValue[DEFAULT_GROUP_NUM][DEFAULT_GROUP_BYTES] = {};
    u8 mBgmSetting = 0;
    u8 mSeSetting = 0;
    u8 mVoiceSetting = 0;
    u8 mVibrationSetting = 0;
    u8 mFlashSetting = 0;
    u8 mSubtitleSetting = 0;
    u8 mSkipUnreadSetting = 0;
    u8 mTransparencySetting = 0;
    u8 mPageTimeSetting = 0;
    u8 mTextSetting = 0;
    u8 mVoiceLanguageSetting = 0;
    u8 mResolutionSetting = 0;
    u8 mScreenSetting = 0;
    u8 mVSyncSetting = 0;      // 0 on, 1 off
    u8 mAntiAliasSetting = 0;  // 0 on, 1 off
    u32 mKeyAssign[KEY_ASSIGN_NUM] = {};
    // "奥の手設定"
    u8 mAssist = 0;
    bool mOptionOpen = false;
    u8 mSaveLoadBytes[4] = {};
    bool mInSpecialContents = false;
    // Set when the player chose to quit the application through saving.
    bool mQuit = false;
    // Set when the player chose to leave the game for the title; the scenario
    // area then leaves through its saving screen.
    u8 mTitleRequest = 0;
    u8 mLoadedMark = 0;
    u8 mAutoMode = 0;  // 0 off, 1 assisted, 2 and above full auto-play

private:
    void applyDefaults();
    void applyKeyAssignments(const u8* system);
    // A row before `row` holds `key`.
    bool isKeyHeldBefore(u32 key, u32 row) const;
    static sOption* mpInstance;
};
