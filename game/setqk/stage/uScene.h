#pragma once
// nQK::uScene: the stage of the QK set. One unit that owns what stands on the
// current place: the place's layout scheduler (and through it the layout and
// its camera), one character slot per character id 0-184, the set of
// characters whose archives are loaded, two timeline slots playing event
// timelines, the pair-reasoning glass, a remembered cast for a later reload,
// the snapshot for pair reasoning and the stage's block of the game save.
//
// mRno byte 0 is the stage step (STEP_*), byte 1 its sub-step. The
// operations are spread over uScene.cpp (life, steps, skip dialog),
// uSceneCharacters.cpp (slots, archives, remembered cast),
// QKScenePlace.cpp (place, layout and court camera), uSceneTimeline.cpp
// (timelines, opening demo, glass, snapshot), uSceneSave.cpp (the block)
// and uScenePairReturn.cpp (the restore's return into pair reasoning).
#include "app/unit/cUnitRef.h"
#include "game/setqk/character/uCharacter.h"
#include "game/unit/AppSceneState.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/uAppUnit.h"

class cResource;
class uScheduler;

namespace nQK {

class uFSMCharacter;
class uAppLayout;

class uScene : public uAppUnit {
    KX_DECLARE_CLASS(uScene)

public:
    static constexpr u32 CHARACTER_SLOTS = 185;
    static constexpr u32 STATE_BYTES = SCENE_STATE_BYTES;
    static constexpr s32 NO_PLACE = 61;
    static constexpr u32 TIMELINE_SLOTS = 2;
    static constexpr u32 SNAPSHOT_CHARACTERS = 10;
    static constexpr u32 REMEMBERED_MAX = 16;
    static constexpr u32 SAVE_ENTRIES = 16;
    static constexpr u32 SET_WORDS = 6;
    static constexpr u32 THUMBNAIL_RECORDS = 33;
    static constexpr u32 THUMBNAIL_BYTES = THUMBNAIL_RECORDS * 20;  // uThumbnailGUI::DISPLAY_BYTES
    static constexpr u32 SNAPSHOT_CAMERA_BYTES = 60;
    // A timeline id at or above this plays its row once (row = id - 64).
    static constexpr s32 TIMELINE_ONCE = 64;

    enum Step : u32 {
        STEP_NEW = 0,
        STEP_IDLE = 1,
        STEP_TIMELINE = 2,
        STEP_OPENING_DEMO = 3,
        STEP_DEMO_FADE = 4,
        STEP_PLACE_CHANGE = 5,
        STEP_PLACE_LOADING = 6,
        STEP_CAST_LOADING = 7,
        STEP_CAST_PUT = 8,
    };

    uScene();
    // Clears the camera-cut flag, leaves sResume and lets every ref go.
    ~uScene() override;
    uScene(const uScene&) = delete;
    uScene& operator=(const uScene&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // Makes the two timeline units.
    void init() override;
    // The step machine, the per-frame flags and the skip dialog, then the
    // place-loading steps (moveLate), so that every pass list that moves
    // units also loads places.
    void move() override;
    void moveLate();
    // Deletes the timelines, the layout scheduler and every character.
    void requestDelete() override;

    u32 getStep() const { return mRno & 0xFFu; }
    u32 getSubStep() const { return mRno >> 8 & 0xFFu; }
    void setStep(u32 step, u32 sub = 0) { mRno = (mRno & ~0xFFFFu) | (step & 0xFFu) | (sub & 0xFFu) << 8; }

    // ---- Characters (uSceneCharacters.cpp) ----
    // The id with the alias applied: 4 reads 110 while system flag 73 is set.
    static s32 aliasId(s32 id);
    // The character of an (aliased) id; null outside the slots.
    cUnit* getCharacter(s32 id) const;
    uCharacter* getCharacterUnit(s32 id) const;
    // The slot itself, without the alias.
    cUnit* getCharacterSlot(u32 id) const { return id < CHARACTER_SLOTS ? mCharacters[id].get() : nullptr; }
    void setCharacter(u32 id, cUnit* character) {
        if (id < CHARACTER_SLOTS) mCharacters[id].set(character);
    }
    uCharacter* findCharacterAtPosition(s32 position) const;
    bool hasCharacters() const;
    bool isCharacterLoaded(s32 id) const;
    uCharacter* putCharacter(s32 id, s32 position, s32 action, bool light, f32 fadeInFrames, bool replace);
    void setCharacterPosition(s32 id, s32 position, bool deferred);
    void killCharacter(s32 id, f32 frames);
    void killAllCharacters(f32 frames);
    void deletePositionGroupCharacters();
    void resetCharacters();
    void setCharactersPlayable(bool playable);
    void applyCharacterCutPositions();
    bool requestCharacterLoad(s32 id, s32 value);
    bool pollCharacterLoad(s32 id, s32 value);
    void releaseCharacter(s32 id, f32 frames, bool releaseBank);
    void releaseAllCharacters();
    void rememberCharacters();
    void reloadRememberedCharacters();
    void clearRememberedCharacters();
    bool isCastRemembered() const { return mRememberedValid != 0; }
    s32 getRememberedCount() const { return mRememberedCount; }
    // Loaded and pending bits, ids compared unsigned.
    static bool testBit(const u32 (&set)[SET_WORDS], s32 id);
    static void writeBit(u32 (&set)[SET_WORDS], s32 id, bool on);

    // ---- Place, layout and court camera (QKScenePlace.cpp) ----
    void changePlace(s32 place, bool releaseCharacters);
    bool isChangingPlace() const { return getStep() == STEP_PLACE_CHANGE || getStep() == STEP_PLACE_LOADING; }
    bool isBusy() const { return getStep() != STEP_IDLE; }
    bool isReloadIdle() const { return getStep() != STEP_CAST_LOADING && getStep() != STEP_CAST_PUT; }
    bool isCourtPlace() const;
    bool isCourtCameraCut() const;
    // The layout the layout scheduler holds (or the one set directly).
    uAppLayout* getLayout() const;
    void setLayout(uAppLayout* layout) { mpLayout.set(layout); }
    uLayoutScheduler* getScheduler() const;
    s32 getCameraPosition() const;
    void changeCourtCameraPosition(s32 position, bool immediate, bool hold, bool layoutOption, f32 frames, s32 ease);
    void moveCourtCamera(s32 position, bool immediate, bool hold, f32 frames, s32 ease);
    f32 getPlayingCameraRatio() const;
    void setPlayingCameraRatio(f32 ratio);
    f32 getFogDensity() const;
    void setFogDensity(f32 density);
    bool isLayoutCameraPlaying() const;
    bool isLayoutCameraRepeating() const;
    s32 getPlace() const { return mPlaceNo; }
    // The place with the scenario-4 rule: 7 becomes 23.
    s32 effectivePlace() const;

    // The names the script and character code used before.
    void setCameraPosition(s32 position, bool immediate, f32 frames, s32 ease) {
        changeCourtCameraPosition(position, immediate, false, false, frames, ease);
    }
    bool isCameraMotionPlaying() const { return isLayoutCameraPlaying(); }
    void applyCutPlacements() { applyCharacterCutPositions(); }
    bool isLookDownCut() const { return isCourtCameraCut(); }
    bool isStageReady() const { return !isChangingPlace(); }
    // Shows a place at once, without loading (tests and the least callers).
    void enterPlace(u8 place) { mPlaceNo = place; }
    // Whether the characters' sounds are silenced.
    bool isCharacterSoundMuted() const { return mCharacterSoundMuted; }

    // ---- Timelines, demo, glass and snapshot (uSceneTimeline.cpp) ----
    uScheduler* getTimeline(u32 slot) const;
    s32 getTimelineId(u32 slot) const { return slot < TIMELINE_SLOTS ? mTimelineId[slot] : -1; }
    s32 playTimeline(s32 row, bool loop, bool noWait, u32 slot);
    void setTimeline(s32 row, u32 slot);
    void stopTimeline(u32 slot);
    void stepTimeline(u32 slot);
    void pauseTimeline(u32 slot);
    bool isTimelinePlaying() const;
    void playOpeningDemo(s32 row);
    bool isDemoSeen() const { return mRestoreFlags[3] != 0; }
    void createClashGlass();
    void playClashGlass();
    bool isClashGlassPlaying() const;
    void deleteClashGlass();
    cUnit* getClashGlass() const { return mpGlass.get(); }
    void takeSnapshot();
    // The snapshot's places in the pair-reasoning record of the save (its
    // 5,712 bytes): the camera in the 60 bytes the controller leaves free
    // after its first 16, the ten character records where the record's
    // defaults end the QK list, the thumbnail state after them.
    static constexpr u32 PAIR_RECORD_BYTES = 5712;
    static constexpr u32 SNAPSHOT_CAMERA_AT = 16;
    static constexpr u32 SNAPSHOT_RECORDS_AT = 2320;
    static constexpr u32 SNAPSHOT_THUMBNAIL_AT = SNAPSHOT_RECORDS_AT + SNAPSHOT_CHARACTERS * cCharacterStateRecord::SIZE;
    // Copies the character records, camera and thumbnail state into a
    // pair-reasoning record, and back from one.
    void getSnapshot(u8* record) const;
    void readSnapshot(const u8* record);
    const cCharacterStateRecord& getSnapshotRecord(u32 n) const { return mSnapshot[n % SNAPSHOT_CHARACTERS]; }

    // ---- The scene block of the game save (uSceneSave.cpp) ----
    void storeToSave(u8* block);
    // The layout camera frame the block keeps for a frame of a cut of
    // `count` frames played with `playType`.
    static f32 layoutFrameForSave(f32 frame, f32 count, s32 playType);
    void restorePlaceFromSave(const u8* block);
    // One restore step; true to be called again next frame.
    bool restoreFromSave(const u8* block);
    bool isRestoring() const { return mRestoreFlags[1] > 1; }
    u32 getRestoreStep() const { return mRestoreFlags[1]; }
    // The scenario save's hooks: store the block, take a loaded one and
    // apply it a step a frame (true while it still runs).
    void storeState(u8* record) { storeToSave(record); }
    void restoreState(const u8* record);
    bool applyState(const u8*) { return restoreFromSave(mSaveState.mRecord.mBytes); }
    // Plays the looping SEs of the save's sound record.
    void restoreFromSave();

    // ---- Fields ----
    cUnitRef mpTimeline[TIMELINE_SLOTS];
    s32 mTimelineId[TIMELINE_SLOTS] = {-1, -1};
    s32 mPlaceNo = NO_PLACE;
    u8 mRestoreFlags[4] = {};
    f32 mRotationFrame = 10.0f;
    cCharacterStateRecord mSnapshot[SNAPSHOT_CHARACTERS];
    u8 mSnapshotCamera[SNAPSHOT_CAMERA_BYTES] = {};
    u8 mThumbnailState[THUMBNAIL_BYTES] = {};
    u32 mLoaded[SET_WORDS] = {};
    u32 mPending[SET_WORDS] = {};
    u8 mRememberedValid = 0;
    s8 mRememberedCount = 0;
    struct Remembered {
        u16 mId;
        u8 mPlace;
        u8 mPosition;
    };
    Remembered mRemembered[REMEMBERED_MAX] = {};
    s8 mFacialCount = 0;
    u8 mFacialPairs[REMEMBERED_MAX][2] = {};
    cUnitRef mpGlass;
    bool mCharacterSoundMuted = false;
    // How often the characters were re-placed for a camera cut.
    u32 mCutPlacements = 0;
    // The block taken from the save, applied by the restore steps.
    cSceneState<STATE_BYTES> mSaveState;

private:
    bool isArchiveUse() const;
    void moveStep();
    void moveTimelineWait();
    void moveOpeningDemo();
    void moveDemoFade();
    void moveCastLoading();
    void moveCastPut();
    void movePlaceChange();
    void movePlaceLoading();
    void applyPlaceFlags(s32 place);
    void runSkipDialog();
    bool runDemoSkip();
    void endOpeningDemo();
    void stepRestore(const u8* block);
    bool restoreCharacters(const u8* block);
    bool settleRestoredCharacters(const u8* block);
    void moveToCharacterLine(uCharacter& character, const cCharacterStateRecord& record);
    void restoreCameras(const u8* block);
    void restoreLayoutPart(const u8* block);
    void restoreLayoutObjects(const u8* block, const uAppLayout& layout);
    void requestExtraCharacters();
    // The return into a running pair-reasoning sequence
    // (uScenePairReturn.cpp): step 3's branch, step 8, step 9's wait and
    // step 10.
    bool startPairReturn();
    void putSnapshotCharacters();
    void finishPairReturn();
    bool waitPairFreeze(const u8* block);
    void reshowAfterPair(const u8* block);
    void restoreTimelines(const u8* block);
    void attachTimeline(s32 row, u32 slot);
    cResource* loadOpeningDemoArchive(s32 row) const;
    void setSkipAsked(bool asked);
    static void onSuspend(void* user);
    static void onResume(void* user);

    cUnitRef mpLayoutScheduler;
    cUnitRef mpLayout;
    cUnitRef mCharacters[CHARACTER_SLOTS];
    // Ids the restore waits for (their archives), and its frame counter.
    u32 mRestoreWait[SET_WORDS] = {};
    u32 mRestoreEntry = 0;
    // The skip question up is the stage's own.
    bool mSkipAsked = false;
};

}  // namespace nQK
