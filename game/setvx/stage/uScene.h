#pragma once
// nVX::uScene: the stage of the VX set. One unit that owns what stands on the
// current place: the place's layout scheduler (and through it the layout and
// its camera), one character slot per character id 0-109 with the set's id
// aliases, one timeline slot playing event timelines and opening demos, the
// snapshot for pair reasoning and the stage's block of the game save.
//
// mRno byte 0 is the stage step (STEP_*), byte 1 its sub-step. The
// operations are spread over uScene.cpp (life, steps, per-frame flags),
// uSceneSkip.cpp (the skip question), uScenePlace.cpp (place, layout and
// court camera), uSceneTimeline.cpp (timeline, opening demo, snapshot),
// game/unit/VXSceneCast.cpp (archives and the cast),
// game/unit/AppStageUnitsCharacters.cpp (the aliases), uSceneSave.cpp
// (the block) and uScenePairReturn.cpp (the restore's return into pair
// reasoning).
#include "app/unit/cUnitRef.h"
#include "game/unit/AppSceneState.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/uAppUnit.h"

class sAppTable;
class uScheduler;

namespace nVX {

class sAppTable;
class uCharacter;
struct cCharacterStateRecord;

class uScene : public uAppUnit {
    KX_DECLARE_CLASS(uScene)

public:
    static constexpr u32 CHARACTER_SLOTS = 110;
    static constexpr u32 STATE_BYTES = SCENE_STATE_BYTES;
    // The block's listed bytes and its room for character entries.
    static constexpr u32 SAVE_BLOCK_BYTES = 4300;
    static constexpr u32 SAVE_ENTRIES = 16;
    // The place value that means "no place".
    static constexpr s32 NO_PLACE = 32;
    static constexpr u32 SNAPSHOT_CHARACTERS = 10;
    static constexpr u32 RECORD_BYTES = 224;
    static constexpr u32 SNAPSHOT_CAMERA_BYTES = 60;
    static constexpr u32 THUMBNAIL_BYTES = 33 * 20;
    static constexpr u32 SNAPSHOT_BYTES = SNAPSHOT_CHARACTERS * RECORD_BYTES + SNAPSHOT_CAMERA_BYTES + THUMBNAIL_BYTES;

    enum Step : u32 {
        STEP_NEW = 0,
        STEP_IDLE = 1,
        STEP_TIMELINE = 2,
        STEP_OPENING_DEMO = 3,
        STEP_DEMO_FADE = 4,
        STEP_PLACE_CHANGE = 5,
        STEP_PLACE_LOADING = 6,
    };

    uScene();
    // Clears the camera-cut flag, leaves sResume and lets every ref go.
    ~uScene() override;
    uScene(const uScene&) = delete;
    uScene& operator=(const uScene&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // Makes the timeline unit.
    void init() override;
    // The step machine, the per-frame flags and the skip question, then the
    // place-loading steps (moveLate).
    void move() override;
    void moveLate();
    // Deletes the timeline, the layout scheduler and every character.
    void requestDelete() override;

    u32 getStep() const { return mRno & 0xFFu; }
    u32 getSubStep() const { return mRno >> 8 & 0xFFu; }
    void setStep(u32 step, u32 sub = 0) { mRno = (mRno & ~0xFFFFu) | (step & 0xFFu) | (sub & 0xFFu) << 8; }

    // The VX tables the stage reads; null: the main's.
    static void useTables(const ::sAppTable* tables);
    static const sAppTable* tables();

    // ---- Characters by id (VXSceneCast.cpp, AppStageUnitsCharacters.cpp) ----
    // The character of an id after the set's aliases; null outside the slots.
    cUnit* getCharacter(s32 id) const;
    uCharacter* getCharacterUnit(s32 id) const;
    // The slot itself, without aliases.
    cUnit* getCharacterSlot(u32 id) const { return id < CHARACTER_SLOTS ? mCharacters[id].get() : nullptr; }
    void setCharacter(u32 id, cUnit* character) {
        if (id < CHARACTER_SLOTS) mCharacters[id].set(character);
    }
    uCharacter* findCharacterAtPosition(s32 position) const;
    bool hasCharacters() const;
    // An occupied slot answers its character unchanged.
    cUnit* putCharacter(s32 id, s32 position, s32 action, bool light, f32 frames);
    void setCharacterPosition(s32 id, s32 position, bool deferred);
    void killCharacter(s32 id, f32 frames);
    void killAllCharacters(f32 frames);
    void resetCharacters();
    // Sets "Playable" (sound effects allowed) of every character.
    void setCharactersPlayable(bool playable);
    void applyCharacterCutPositions();
    bool requestCharacterLoad(s32 id, s32 value = 0);
    bool pollCharacterLoad(s32 id, s32 value = 0);
    // Drops the id's bank and archive request; the character stays on stage.
    void releaseCharacter(s32 id, f32 frames, bool releaseBank);
    void releaseAllCharacters();
    // Whether the scene's state and the stage camera's shot silence the
    // characters' sounds.
    bool isCharacterSoundMuted() const { return mCharacterSoundMuted; }

    // ---- Place, layout and court camera (uScenePlace.cpp) ----
    // Kills the cast, drops the layout and the place archives and loads the
    // place over steps 5 and 6.
    void changePlace(s32 place, bool releaseCharacters);
    // The stage is ready once it has left the place-loading steps 5 and 6.
    bool isStageReady() const { return getStep() != STEP_PLACE_CHANGE && getStep() != STEP_PLACE_LOADING; }
    // Sets the place at once, without loading, for a stage set up directly
    // (tests and tools): marks it visited and clears bit 3 of the
    // scenario's status word B.
    void enterPlace(u8 place);
    s32 getPlace() const { return mPlaceNo; }
    bool isCourtPlace() const { return mPlaceNo == 1 || mPlaceNo == 7; }
    bool isCourtCameraCut() const;
    // The layout the layout scheduler holds (or the one set directly).
    uAppLayout* getLayout() const;
    void setLayout(uAppLayout* layout) { mpLayout.set(layout); }
    uLayoutScheduler* getScheduler() const { return static_cast<uLayoutScheduler*>(mpLayoutScheduler.get()); }
    s32 getCameraPosition() const;
    void changeCourtCameraPosition(s32 position, bool immediate, bool hold);
    void moveCourtCamera(s32 position, bool immediate, bool hold);
    // The name the script and character code use.
    void setCameraPosition(s32 position, bool immediate) { changeCourtCameraPosition(position, immediate, false); }
    f32 getPlayingCameraRatio() const;
    void setPlayingCameraRatio(f32 ratio);
    f32 getFogDensity() const;
    void setFogDensity(f32 density);
    bool isLayoutCameraPlaying() const;
    bool isLayoutCameraRepeating() const;
    // The layout's own state query: whether its position move is in state
    // `value` (idle, moving, finishing); false without a layout.
    bool askLayoutState(s32 value) const;

    // ---- Timeline, opening demo and snapshot (uSceneTimeline.cpp) ----
    uScheduler* getTimeline() const;
    s32 getTimelineId() const { return mTimelineId; }
    // Attaches the ID_DEMO row's timeline and plays it; the slot keeps the
    // row only when it loops; without `noWait` the stage waits in step 2.
    void playTimeline(s32 row, bool loop, bool noWait);
    void stopTimeline();
    bool isTimelinePlaying() const;
    void playOpeningDemo(s32 row);
    bool isDemoSeen() const { return mRestoreFlags[3] != 0; }
    void takeSnapshot();
    // Copies the character records, camera and thumbnail state (2,960 bytes).
    void getSnapshot(u8* destination) const;

    // ---- The scene block of the game save (uSceneSave.cpp) ----
    // Writes the block's listed bytes; the others keep what they held.
    void storeToSave(u8* block) const;
    // Changes to the block's place, attaches its timeline and starts the
    // restore at step 0.
    void restorePlaceFromSave(const u8* block);
    // One restore step; true to be called again next frame.
    bool restoreFromSave(const u8* block);
    u32 getRestoreStep() const { return mRestoreFlags[1]; }
    // The scenario save's hooks: store the block, take a loaded one and
    // apply it a step a frame (true while it still runs).
    void storeState(u8* record) const { storeToSave(record); }
    void restoreState(const u8* record) {
        mSaveState.restore(record);
        restorePlaceFromSave(mSaveState.mRecord.mBytes);
    }
    bool applyState(const u8*) { return restoreFromSave(mSaveState.mRecord.mBytes); }
    // Plays the looping SEs of the save's sound record.
    void restoreFromSave();

    // ---- Fields ----
    cUnitRef mpTimeline;
    s32 mTimelineId = -1;
    s32 mPlaceNo = NO_PLACE;
    // Byte 1 the restore step, byte 2 the entries already put, byte 3 the
    // demo-seen byte.
    u8 mRestoreFlags[4] = {};
    f32 mRotationFrame = 10.0f;
    u8 mSnapshot[SNAPSHOT_CHARACTERS][RECORD_BYTES] = {};
    u8 mSnapshotCamera[SNAPSHOT_CAMERA_BYTES] = {};
    u8 mThumbnailState[THUMBNAIL_BYTES] = {};
    // 1 while an accepted skip waits for the scenario's message to end.
    u8 mSkipPending = 0;
    bool mCharacterSoundMuted = false;
    // How often the characters were re-placed for a camera cut.
    u32 mCutPlacements = 0;
    // The last opening demo started, its fade and how often one started.
    s32 mOpeningDemoNo = -1;
    u32 mOpeningDemoStarts = 0;
    f32 mOpeningDemoFadeFrames = 0.0f;
    // The entry the settling step has reached.
    u8 mRestoreSettled = 0;
    // The block taken from the save, applied by the restore steps.
    cSceneState<STATE_BYTES> mSaveState;

private:
    void moveStep();
    void moveTimelineWait();
    void moveOpeningDemo();
    void moveDemoFade();
    void movePlaceChange();
    void movePlaceLoading();
    void endOpeningDemo();
    void attachTimeline(s32 row);
    // The skip question (uSceneSkip.cpp); the demo's own skip answers false
    // once a yes has ended the demo.
    void runSkipDialog();
    bool runDemoSkip();
    void setSkipAsked(bool asked);
    static void onSuspend(void* user);
    static void onResume(void* user);
    // The restore's steps 1, 3, 5 and 6.
    void restoreCameras(const u8* block);
    void restoreLayoutObjects(const u8* block, const uAppLayout& layout);
    void requestExtraCharacters();
    bool waitForRestoredLoads(const u8* block);
    void putRestoredEntry(const u8* block, s32 n);
    bool settleRestoredCharacters(const u8* block);
    // The return into a running pair-reasoning sequence (uScenePairReturn.cpp):
    // step 3's branch, step 7, step 8's wait and step 9.
    bool startPairReturn();
    void putSnapshotCharacters();
    void finishPairReturn();
    bool waitPairFreeze();
    void reshowAfterPair();

    cUnitRef mpLayoutScheduler;
    cUnitRef mpLayout;
    cUnitRef mCharacters[CHARACTER_SLOTS];
    // The camera that shows the pair-reasoning scene during its return.
    cUnitRef mpPairCamera;
    // The skip question up is the stage's own.
    bool mSkipAsked = false;
};

}  // namespace nVX
