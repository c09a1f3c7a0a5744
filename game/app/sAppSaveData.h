#pragma once
// Least form of the game's save data over the save layer: it holds the
// environment options and applies them to the render device at start-up,
// the working data the areas and the scenario managers share (the jump
// request, the snapshots of the page ends), and in memory the parts of the
// system data the start-up screens read: the 21 slot summaries, the
// last-save record and the system flags. The save files come later, so
// every run finds no system file and no game slot.
#include "game/app/area/cJumpRequest.h"
#include "game/app/cEnvOption.h"
#include "game/app/sAppSystems.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "game/save/sSavedataEx.h"

// What a game slot's summary tells the menus; `mUsed` marks a slot in use.
struct cSaveSlotInfo {
    s64 mTime = 0;
    s32 mChapterNo = 0;
    s32 mSceneNo = 0;
    u8 mScenarioNo = 0;
    u8 mSet = 0;
    u8 mPlaceId = 0;
    u8 mUsed = 0;
};

// The system data's settings that the areas and the options read.
struct cSystemSettings {
    // The display language chosen in the options; -1 for none stored.
    s32 mLanguage = -1;
    u8 mBgmSetting = 0;
    u8 mSeSetting = 0;
    // Set once the first start's dialogs have been shown.
    u8 mFirstRunDone = 0;
    // The last game saved.
    u8 mLastSaveSet = 0;
    u8 mLastSavePlaceId = 0;
    u8 mLastSaveScenarioNo = 0;
    s32 mLastSaveChapterNo = 0;
};

// One episode set's progress in the system data: the cleared-episode bytes
// of episodes 0-4, the reached bytes of each episode's chapters and the
// set's completion byte.
struct cEpisodeProgress {
    static constexpr u32 EPISODE_NUM = 5;
    static constexpr u32 CHAPTER_NUM = 32;
    u8 mCleared[EPISODE_NUM] = {};
    u8 mReached[EPISODE_NUM][CHAPTER_NUM] = {};
    u8 mSetCleared = 0;
};

// What the episode-set select reads of a set's progress.
struct cProgressSummary {
    u32 mEpisodesCleared = 0;
    u32 mLastChapter = 0;
    bool mSetCleared = false;
};

class sAppSaveData : public sSavedataEx {
    KX_DECLARE_CLASS(sAppSaveData)

public:
    static constexpr s32 ANTI_ALIAS_ON = 2;

    static constexpr u32 CAMERA_RECORD_SIZE = 580;
    static constexpr u32 CAMERA_RECORD_NUM = 2;
    static constexpr u32 DEPTH_RECORD_SIZE = 20;
    static constexpr u32 SLOT_NUM = 21;
    static constexpr u8 SLOT_NONE = 99;
    static constexpr u32 SYSTEM_SNAPSHOT_BYTES = 16472;
    static constexpr u32 GAME_SNAPSHOT_BYTES = 40880;
    // Answers the free bytes of the volume that holds the profile folder;
    // false when it cannot tell.
    using FreeSpaceQuery = bool (*)(u64& freeBytes);

    static sAppSaveData* getInstance() {
        sSavedata* save = sSavedata::getInstance();
        return save != nullptr && save->isKindOf(&DTI) ? static_cast<sAppSaveData*>(save) : nullptr;
    }

    void update() override;
    // Save file names, buffers and slot defaults; none are kept yet.
    void setup();
    // Loads "env_option.ini" and applies display mode, screen mode,
    // anti-aliasing and vertical sync to the render device.
    void applyEnvOption();
    cEnvOption& getEnvOption() { return mEnvOption; }

    // The game state's places of the motion camera: one record per episode
    // set (0 the VX set, 1 the QK set) and the QK set's depth-move record.
    u8* getCameraRecord(u32 index) { return mCameraRecords[index < CAMERA_RECORD_NUM ? index : 0]; }
    u8 (&getDepthRecord())[DEPTH_RECORD_SIZE] { return mDepthRecord; }
    // The places of the fade block, the filter record and the sound record.
    u8 (&getFadeBlock())[sAppFade::BLOCK_BYTES] { return mFadeBlock; }
    u8 (&getFilterRecord())[sAppFilter::RECORD_BYTES] { return mFilterRecord; }
    sAppSound::cSoundSave& getSoundRecord() { return mSoundRecord; }

    // ---- Working data ----
    cJumpRequest& getJumpRequest() { return mJumpRequest; }
    // Zeroes the snapshots of the system and the game image.
    void clearSnapshot();
    u8* getSystemSnapshot() { return mSystemSnapshot; }
    u8* getGameSnapshot() { return mGameSnapshot; }

    // ---- System data and slots ----
    cSystemSettings& getSystemSettings() { return mSystem; }
    // The system settings back to their defaults.
    void clearSystemImage();
    // The game data: the jump request's kind becomes none.
    void clearGameData();
    void resetSlotInfo();
    // Set 1 or 2's progress; null for any other set.
    cEpisodeProgress* getProgress(s32 set) { return set == 1 || set == 2 ? &mProgress[set - 1] : nullptr; }
    // Episodes cleared (bytes 0-3, one more when episode 4 is cleared), the
    // highest chapter index reached in the episode after the cleared ones
    // (episode 4 once all are cleared), and the completion byte; all zero
    // for any set but 1 and 2.
    cProgressSummary getEpisodeProgress(s32 set) const;
    bool isSetCleared(s32 set) const { return set == 1 || set == 2 ? mProgress[set - 1].mSetCleared != 0 : false; }
    // Makes the loaded game the live one: the game state is kept in memory
    // until the save files come, so there is nothing to copy yet.
    void applyLoadedGame() {}
    // Null for a slot outside 0-20.
    cSaveSlotInfo* getSlotInfo(u32 slot) { return slot < SLOT_NUM ? &mSlotInfo[slot] : nullptr; }
    const cSaveSlotInfo* getSlotInfo(u32 slot) const { return slot < SLOT_NUM ? &mSlotInfo[slot] : nullptr; }
    bool isSlotUsed(u32 slot) const { return slot < SLOT_NUM && mSlotInfo[slot].mUsed != 0; }
    // Whether the volume of the profile folder has more than `bytes` free;
    // false when its free space cannot be found.
    bool hasFreeSpace(u64 bytes) const;
    // Tests replace the query; null puts the profile folder's back.
    void setFreeSpaceQuery(FreeSpaceQuery query);

    // The slot the running game was saved to or loaded from, SLOT_NONE for none.
    u8 mCurrentSlot = SLOT_NONE;
    // Set before the load screen is opened from a menu.
    u8 mLoadScreenOpen = 0;
    // The system file exists (in memory only until the save files come):
    // the save-data GUI's creation sets it.
    u8 mSystemFilePresent = 0;

private:
    cEnvOption mEnvOption;
    u8 mCameraRecords[CAMERA_RECORD_NUM][CAMERA_RECORD_SIZE] = {};
    u8 mDepthRecord[DEPTH_RECORD_SIZE] = {};
    u8 mFadeBlock[sAppFade::BLOCK_BYTES] = {};
    u8 mFilterRecord[sAppFilter::RECORD_BYTES] = {};
    sAppSound::cSoundSave mSoundRecord = {};
    cJumpRequest mJumpRequest;
    u8 mSystemSnapshot[SYSTEM_SNAPSHOT_BYTES] = {};
    u8 mGameSnapshot[GAME_SNAPSHOT_BYTES] = {};
    cSystemSettings mSystem;
    cSaveSlotInfo mSlotInfo[SLOT_NUM];
    cEpisodeProgress mProgress[2];
    FreeSpaceQuery mpFreeSpaceQuery = nullptr;
};
