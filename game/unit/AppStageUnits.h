#pragma once
// Least forms of the stage units of both episode sets that the unit manager's
// factories make: the layout schedulers (a schedule player on the scheduler
// line holding the place's layout), the place layouts with their motion
// camera and colour fog, the stage scenes playing place 0 of their set, and
// the VX set's background camera models the background fader tints. Their
// own behaviour comes with the stage.
#include "app/unit/cUnitRef.h"
#include "app/unit/uScheduler.h"
#include "fx/environment/uFog.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/camera/uCameraModel.h"
#include "game/setqk/model/uAppCameraModel.h"
#include "game/setvx/model/uAppCameraModel.h"
#include "game/unit/AppSceneState.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uSceneSave.h"
#include "game/unit/uAppUnit.h"

class sAppTable;

// What the scenes of both sets share: the fog density of the layout's
// colour fog.
class AppSceneFog {
public:
    // "mDensity" of the layout's alive colour fog; -1.0 without either.
    static f32 getDensity(const cUnitRef& layoutFog);
    // Written only when the fog is there and alive.
    static void setDensity(const cUnitRef& layoutFog, f32 density);
};

// What the layouts, layout schedulers and scenes of both sets share: the
// unit references they hold and the units they make.
class AppStageParts {
public:
    // A motion camera filed on the camera line; null when it cannot be filed.
    static uAppMotionCamera* createMotionCamera();
    // Asks the referenced unit to delete itself and clears the reference.
    static void deleteHeld(cUnitRef& ref);
    // The layout's camera position where the layout keeps one, else the
    // scene's own; 0 without a layout.
    template <class Layout>
    static s32 cameraPositionOf(const Layout* layout, s32 stored) {
        if constexpr (requires { layout->getCameraPosition(); }) return layout != nullptr ? layout->getCameraPosition() : 0;
        else return layout != nullptr ? stored : 0;
    }
};

// The VX scene moves its layout's camera to a camera position.
#define KX_VX_SCENE_PLACE()                                                    \
    void setCameraPosition(s32 position, bool direct) {                        \
        mCameraPosition = position;                                            \
        if (uAppLayout* layout = getLayout()) layout->changeCameraPosition(position, direct, false); \
    }                                                                          \
    /* The characters' look-down cut placements come with the characters;   \
       the count tells the callers' tests it was asked. */                    \
    void applyCharacterCutPositions() { ++mCutPlacements; }                    \
    u32 mCutPlacements = 0;                                                    \
    KX_VX_SCENE_CAST()                                                         \
    KX_VX_SCENE_SAVE()

// The cast of the VX scene (game/unit/VXSceneCast.cpp): archives requested
// and polled by id, characters put and killed, the opening demo.
#define KX_VX_SCENE_CAST()                                                     \
    bool requestCharacterLoad(s32 id, s32 value = 0);                          \
    bool pollCharacterLoad(s32 id, s32 value = 0);                             \
    void releaseCharacter(s32 id, f32 frames, bool releaseBank);               \
    void releaseAllCharacters();                                               \
    cUnit* putCharacter(s32 id, s32 position, s32 action, bool light, f32 frames); \
    void killCharacter(s32 id, f32 frames);                                    \
    /* Sets "Playable" (sound effects allowed) of every character. */        \
    void setCharactersPlayable(bool playable);                                 \
    void playOpeningDemo(s32 row);                                             \
    /* The table set the cast reads instead of the main's; null: the main's. */ \
    static void useTables(const ::sAppTable* tables);                          \
    s32 mOpeningDemoNo = -1;                                                   \
    u32 mOpeningDemoStarts = 0;                                                \
    f32 mOpeningDemoFadeFrames = 0.0f;

// The layout scheduler each set declares alike; the layouts are in
// game/setqk/stage and game/setvx/stage.
#define KX_APP_STAGE_CLASSES()                                                 \
    /* Plays a place's schedule and holds the place's layout. */               \
    class uLayoutScheduler : public uScheduler {                               \
        KX_DECLARE_CLASS(uLayoutScheduler)                                     \
                                                                               \
    public:                                                                    \
        /* The layout unit, or null until it is filed. */                      \
        uAppLayout* getLayout() const { return static_cast<uAppLayout*>(mpLayout.get()); } \
        void setLayout(uAppLayout* layout) { mpLayout.set(layout); }           \
        /* ---- Building the place (AppLayoutSchedulers.cpp) ----           \
           Attaches the schedule, runs two moves so that its frame-0 tracks    \
           make and place their units, and keeps the unit of its "Layout"     \
           track; while the sub-panel controller is open the layout's camera   \
           becomes the stage camera at cut 0. */                               \
        void setScheduler(rScheduler* schedule);                               \
        /* Detaching the schedule deletes the units it made. */                \
        void requestDelete() override;                                         \
                                                                               \
    private:                                                                   \
        cUnitRef mpLayout;                                                     \
    };

// The VX set's stage scene (the QK one is game/setqk/stage/uScene.h).
#define KX_APP_STAGE_SCENE(SCENE_PLACE, SLOTS)                                 \
    /* The stage scene: for now it plays the schedule of row 0 of its set's   \
       place table and holds that schedule's layout. */                        \
    class uScene : public uAppUnit {                                           \
        KX_DECLARE_CLASS(uScene)                                               \
                                                                               \
    public:                                                                    \
        /* Starts the place of row 0 when the scene becomes alive. */          \
        void init() override;                                                  \
        void requestDelete() override {                                        \
            AppStageParts::deleteHeld(mpScheduler);                            \
            uAppUnit::requestDelete();                                         \
        }                                                                      \
        /* The layout unit the scene holds, or null. */                        \
        uAppLayout* getLayout() const { return static_cast<uAppLayout*>(mpLayout.get()); } \
        void setLayout(uAppLayout* layout) { mpLayout.set(layout); }           \
        uLayoutScheduler* getScheduler() const { return static_cast<uLayoutScheduler*>(mpScheduler.get()); } \
        /* Whether the scene's state and the stage camera's shot silence the  \
           characters' sounds; the shot rules come with the stage. */          \
        bool isCharacterSoundMuted() const { return mCharacterSoundMuted; }    \
        /* The scene's restore steps after a loaded save; for now the one     \
           that plays the looping SEs of the save's sound record. */          \
        void restoreFromSave();                                                \
        /* The density of the layout's colour fog: -1.0 without a layout or  \
           an alive fog; the setter writes nothing then. */                    \
        f32 getFogDensity() const {                                            \
            const uAppLayout* layout = getLayout();                            \
            return layout != nullptr ? AppSceneFog::getDensity(layout->colorFogRef()) : -1.0f; \
        }                                                                      \
        void setFogDensity(f32 density) {                                      \
            if (const uAppLayout* layout = getLayout()) AppSceneFog::setDensity(layout->colorFogRef(), density); \
        }                                                                      \
                                                                               \
        /* ---- Character slots by character id and the set's id aliases   \
           (AppStageUnitsCharacters.cpp) ---- */                               \
        static constexpr u32 CHARACTER_SLOTS = SLOTS;                          \
        /* The character of an id after the set's aliases; null outside the   \
           slots. */                                                           \
        cUnit* getCharacter(s32 id) const;                                     \
        /* The slot itself, without aliases. */                                \
        cUnit* getCharacterSlot(u32 id) const { return id < CHARACTER_SLOTS ? mCharacters[id].get() : nullptr; } \
        void setCharacter(u32 id, cUnit* character) {                          \
            if (id < CHARACTER_SLOTS) mCharacters[id].set(character);          \
        }                                                                      \
        /* The layout's current camera position, 0 without a layout. */       \
        s32 getCameraPosition() const { return AppStageParts::cameraPositionOf(getLayout(), mCameraPosition); } \
        SCENE_PLACE()                                                          \
                                                                               \
        bool mCharacterSoundMuted = false;                                     \
        /* The place the scene shows. */                                       \
        u8 mPlaceNo = 0;                                                       \
        s32 mCameraPosition = 0;                                               \
                                                                               \
        /* ---- The place: entering one shows it (the VX scene also marks   \
           it visited in the scenario manager and clears bit 3 of its status \
           word B); places of the set's "none" value and above show none. */  \
        void enterPlace(u8 place);                                             \
        u8 getPlace() const { return mPlaceNo; }                               \
                                                                               \
        /* ---- The saved state: the scene block of the game save; a      \
           loaded one is kept and applied a step a frame ---- */               \
        static constexpr u32 STATE_BYTES = SCENE_STATE_BYTES;                  \
        void storeState(u8* record) const { storeToSave(record); }             \
        void restoreState(const u8* record) {                                  \
            mSaveState.restore(record);                                        \
            restorePlaceFromSave(mSaveState.mRecord.mBytes);                   \
        }                                                                      \
        /* One step of applying the restored state; true while it loads. */    \
        bool applyState(const u8*) { return restoreFromSave(mSaveState.mRecord.mBytes); } \
        cSceneState<STATE_BYTES> mSaveState;                                   \
                                                                               \
    private:                                                                   \
        cUnitRef mpLayout;                                                     \
        cUnitRef mCharacters[CHARACTER_SLOTS];                                 \
        cUnitRef mpScheduler;                                                  \
    };

namespace nQK {
constexpr u32 SCENE_STATE_BYTES = 5216;
KX_APP_STAGE_CLASSES()
}  // namespace nQK

namespace nVX {
constexpr u32 SCENE_STATE_BYTES = 4304;

KX_APP_STAGE_CLASSES()
KX_APP_STAGE_SCENE(KX_VX_SCENE_PLACE, 110)
}  // namespace nVX

#undef KX_APP_STAGE_CLASSES
#undef KX_APP_STAGE_SCENE
#undef KX_VX_SCENE_PLACE
#undef KX_VX_SCENE_CAST
#undef KX_VX_SCENE_SAVE

#include "game/setqk/stage/uScene.h"
