#pragma once
// sAppSaveData: the game's save data over the save layer. It owns the system
// file "gear_sys.dat" (what outlives a game) and the 21 slot files
// "gear_game00.dat" to "gear_game20.dat" (one saved game each; slot 20 is the
// auto save's). It keeps a live copy of each block and a buffer that is read
// into or written from, moves the live state of the flag store, the
// achievements, the options and the scenario manager into the blocks and
// back, and drives the files through sSavedataEx. Block layouts:
// SaveBlocks.h.
//
// Loaded blocks are outside data: a block is used only once its signature,
// version and tag are right, and every value taken from it is cut to its
// range before use.
#include "game/app/SaveBlocks.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/cEnvOption.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "game/save/sSavedataEx.h"

class KxDTI;

// What the episode-set select reads of a set's progress.
struct cProgressSummary {
    u32 mEpisodesCleared = 0;
    u32 mLastChapter = 0;
    bool mSetCleared = false;
};

// The last game saved, as the system block keeps it.
struct cLastSave {
    u8 mSet = 0;
    u8 mPlaceId = 0;
    u8 mScenarioNo = 0;
    s32 mChapterNo = 0;
};

class sAppSaveData : public sSavedataEx {
    KX_DECLARE_CLASS(sAppSaveData)

public:
    static constexpr s32 ANTI_ALIAS_ON = 2;

    static constexpr u32 CAMERA_RECORD_SIZE = 580;
    static constexpr u32 CAMERA_RECORD_NUM = 2;
    static constexpr u32 DEPTH_RECORD_SIZE = 20;
    static constexpr u32 SLOT_NUM = 21;
    static constexpr u32 AUTO_SAVE_SLOT = 20;
    static constexpr u8 SLOT_NONE = 99;
    static constexpr u32 SYSTEM_SNAPSHOT_BYTES = nSaveBlock::SYSTEM_BYTES;
    static constexpr u32 GAME_SNAPSHOT_BYTES = nSaveBlock::GAME_BYTES;
    static constexpr u32 RETRY_AREA_BYTES = 3108;
    static constexpr u32 FILE_NAME_BYTES = 260;
    static constexpr u32 FREE_BYTES_PER_FILE = 65536;
    // The result code of a refused request.
    static constexpr u32 RESULT_REFUSED = 8;
    // Answers the free bytes of the volume that holds the account's data
    // folder; false when it cannot tell.
    using FreeSpaceQuery = bool (*)(u64& freeBytes);

    sAppSaveData();
    ~sAppSaveData() override;
    static sAppSaveData* getInstance() {
        sSavedata* save = sSavedata::getInstance();
        return save != nullptr && save->isKindOf(&DTI) ? static_cast<sAppSaveData*>(save) : nullptr;
    }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;

    // ---- The saved page commands the script text compares (least form) ----
    // Per set (0 VX, 1 QK): the two values and the 128 bytes of text of the
    // last command 33; for the VX set the value of the last command 651.
    struct cSavedPageCommand {
        s32 values[2];
        char text[128];
    };
    cSavedPageCommand mSavedPageCommand[2] = {};
    s32 mSavedCommand651 = 0;

    // Markers the sub-panel's system states leave for the next area: the
    // menu's way to the add-on screen and a chapter end's episode jump.
    u8 mAddOnReturnMarker = 0;
    u8 mEpisodeJumpMarker = 0;

    // File names, the save key and cipher, empty blocks and records; once,
    // after every system exists.
    void setup();

    // ---- Requests: the save layer's result code, 0 when it runs ----
    u32 saveGame(u32 slot, bool keep);
    u32 saveSystem(bool keep);
    u32 loadGame(u32 slot);
    u32 loadSystem();
    u32 deleteGame(u32 slot);
    u32 deleteSystem();

    // ---- Queries and result kinds ----
    // A result kind of the test, 0 when it ran; the out byte says whether the file exists.
    s32 gameExists(u32 slot, u8* pExists);
    s32 systemExists(u8* pExists);
    // The read classification of the existence test, a missing file
    // counting as 3 (missing): 0 when the file is there.
    s32 checkSystemFile();
    s32 checkSlotFile(u32 slot);
    // Whether the platform's storage has cloud storage on both for the
    // user's account and for the application.
    static bool isCloudStorageOn();
    // Of the last load: 0 success, 3 missing, 2 damaged or foreign, 1 other.
    s32 getLoadResultKind() const { return loadKindOf(getResult()); }
    // Of the last save: 0 success, 3 write refused, 2 damaged, 1 other.
    s32 getResultKind() const { return saveKindOf(getResult()); }
    static s32 loadKindOf(s32 code);
    static s32 saveKindOf(s32 code);
    bool isSlotUsed(u32 slot) const { return slot < SLOT_NUM && mSummaries[slot].isUsed(); }
    bool isSystemValid() const;
    bool isLoadedGameValid() const;
    bool isLoadedGameVersionOk() const;
    bool isSetCleared(s32 set) const;
    bool isCurrentSetCleared() const;
    bool isEpisodeReached(u32 episode) const;
    u32 countReachedEpisodes() const;
    // The reached episodes and the last reached scene of the set; answers
    // whether that set is cleared.
    bool getResumePoint(s32 set, u32* pCount, u32* pScene) const;
    // The reached episodes, the last reached chapter and the completion of
    // the set, as the episode-set select shows them.
    cProgressSummary getEpisodeProgress(s32 set) const;
    cLastSave getLastSave() const;
    // Whether the account's data folder has more than `bytes` free; false
    // when its free space cannot be found.
    bool hasFreeSpace(u64 bytes) const;
    // Tests replace the query; null puts the platform's back.
    void setFreeSpaceQuery(FreeSpaceQuery query);
    bool isGameImageLocked() const { return mSaving != 0 || mLoadedGameApplied != 0; }
    // The first-start dialogs are skipped once a game was saved into a slot.
    bool isSavedOnce() const { return isSystemValid() && mSystem[nSaveBlock::sys::SAVED_ONCE] != 0; }

    // ---- State transfer and blocks ----
    void storeSystem();
    void storeGame(u32 slot, u8 value, bool episodeIcon);
    void storeAll(u32 slot, u8 value, bool episodeIcon);
    void storeSystemOnly();
    void restoreSystem();
    void restoreGameFlags();
    bool acceptLoadedSystem();
    void commitSystemBuffer();
    void applyLoadedGame();
    bool copySummary(u32 slot);
    void clearSummary(u32 slot);
    void clearAllSummaries();
    void setEpisodesReached(u32 count, u8 value);
    void setSceneReached(u32 episode, u32 scene, u8 value);
    void markAllEpisodes(u8 value);
    void beginSave() { mSaving = 1; }
    void endSave();
    void clearBuffers();
    void clearLoadedGameApplied() { mLoadedGameApplied = 0; }
    void clearGameWork();
    void clearLiveSystem();
    // The names the start-up screens and the area manager use.
    void clearSnapshot() { clearBuffers(); }
    void clearSystemImage() { clearLiveSystem(); }
    void clearGameData() { clearGameWork(); }
    void resetSlotInfo() { clearAllSummaries(); }

    // ---- Display settings ("env_option.ini") ----
    // Reads the file and sets the render device's display mode, screen mode,
    // anti-aliasing and vertical sync; answers whether the file was read.
    bool applyEnvOptions();
    void applyEnvOption() { applyEnvOptions(); }
    // The values of an option object on the render device.
    static void applyToRender(const cEnvOption& option, bool read);
    // Reads the file into the options' display items.
    void readEnvOptions();
    // Writes the options' display items into the file.
    bool writeEnvOptions();
    cEnvOption& getEnvOption() { return *mpEnvOption; }

    // ---- Blocks and records ----
    u8* getSystem() { return mSystem; }
    u8* getGame() { return mGame; }
    u8* getSystemSnapshot() { return mSystemBuffer; }
    u8* getGameSnapshot() { return mGameBuffer; }
    const char* getGameFileName(u32 slot) const { return mGameFileNames[slot < SLOT_NUM ? slot : 0]; }
    const char* getSystemFileName() const { return mSystemFileName; }
    // Null for a slot outside 0-20.
    cSaveSlotInfo* getSlotInfo(u32 slot) { return slot < SLOT_NUM ? &mSummaries[slot] : nullptr; }
    const cSaveSlotInfo* getSlotInfo(u32 slot) const { return slot < SLOT_NUM ? &mSummaries[slot] : nullptr; }
    cJumpRequest& getJumpRequest() { return mJumpRequest; }
    u8* getRetryArea() { return mRetryArea; }
    const KxDTI* mpNextArea = nullptr;

    // The game state's places of the motion camera: one record per episode
    // set (0 the VX set, 1 the QK set) and the QK set's depth-move record.
    u8* getCameraRecord(u32 index) { return mCameraRecords[index < CAMERA_RECORD_NUM ? index : 0]; }
    u8 (&getDepthRecord())[DEPTH_RECORD_SIZE] { return mDepthRecord; }
    // The places of the fade block, the filter record and the sound record.
    u8 (&getFadeBlock())[sAppFade::BLOCK_BYTES] { return mFadeBlock; }
    u8 (&getFilterRecord())[sAppFilter::RECORD_BYTES] { return mFilterRecord; }
    sAppSound::cSoundSave& getSoundRecord() { return mSoundRecord; }
    // The extra characters of the game being restored: ids whose archives
    // the stage requests on restore besides its own entries. At most
    // EXTRA_CHARACTER_ROOM are kept; a larger count is cut.
    static constexpr u32 EXTRA_CHARACTER_ROOM = 16;
    void setExtraCharacters(const s32* ids, u32 count) {
        mExtraCharacterCount = count < EXTRA_CHARACTER_ROOM ? count : EXTRA_CHARACTER_ROOM;
        for (u32 n = 0; n < mExtraCharacterCount; ++n) mExtraCharacters[n] = ids[n];
    }
    u32 getExtraCharacterCount() const { return mExtraCharacterCount; }
    s32 getExtraCharacter(u32 n) const { return n < mExtraCharacterCount ? mExtraCharacters[n] : -1; }

    u32 mExtraCharacterCount = 0;
    s32 mExtraCharacters[EXTRA_CHARACTER_ROOM] = {};
    // The player slot last saved to or loaded from; SLOT_NONE for none.
    u32 mLastSlot = SLOT_NONE;
    u8 mSaving = 0;
    u8 mLoadedGameApplied = 0;
    // Set before the load screen is opened from a menu.
    u8 mLoadScreenOpen = 0;
    // Set by the areas that leave through the saving screen; cleared when it
    // leaves to the title.
    u8 mSaveOnLeave = 0;
    // While set, screens that save on their own (the options screen on
    // closing) leave their changes unwritten; one that closed with nothing
    // to write clears it again.
    u8 mSaveSuppressed = 0;
    // Set when a script leaves its episode for the launcher.
    u8 mEpisodeEndMarks[2] = {};
    // The retry mark and the restart value a retry keeps for the next
    // start, the byte after them that the chapter end clears, and the
    // select byte of an episode's leave.
    u8 mRetryMark = 0;
    u8 mRestartValue = 0;
    u8 mChapterEndByte = 0;
    u8 mSelectByte = 0;

private:
    u32 requestFile(const char* name, u8* block, u32 size, u32 (sSavedataEx::*request)(const cSaveFileRequest&));
    void storeProgress(s32 set);
    void storeSlotFields(u32 slot, u8 value, bool episodeIcon, s32 set);
    void storeFlagsAndOptions();
    u8* episodeBytes(s32 set);

    char mSystemFileName[FILE_NAME_BYTES] = {};
    char mGameFileNames[SLOT_NUM][FILE_NAME_BYTES] = {};
    alignas(8) u8 mSystem[nSaveBlock::SYSTEM_BYTES] = {};
    alignas(8) u8 mSystemBuffer[nSaveBlock::SYSTEM_BYTES] = {};
    alignas(8) u8 mGame[nSaveBlock::GAME_BYTES] = {};
    alignas(8) u8 mGameBuffer[nSaveBlock::GAME_BYTES] = {};
    cJumpRequest mJumpRequest;
    u8 mRetryArea[RETRY_AREA_BYTES] = {};
    cEnvOption* mpEnvOption = nullptr;
    cSaveSlotInfo mSummaries[SLOT_NUM] = {};

    u8 mCameraRecords[CAMERA_RECORD_NUM][CAMERA_RECORD_SIZE] = {};
    u8 mDepthRecord[DEPTH_RECORD_SIZE] = {};
    u8 mFadeBlock[sAppFade::BLOCK_BYTES] = {};
    u8 mFilterRecord[sAppFilter::RECORD_BYTES] = {};
    sAppSound::cSoundSave mSoundRecord = {};
    FreeSpaceQuery mpFreeSpaceQuery = nullptr;
};
