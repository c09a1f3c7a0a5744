#pragma once
// Least forms of the stage units of both episode sets that the unit manager's
// factories make: the layout schedulers (a schedule player on the scheduler
// line), the place layouts and the stage scenes with the layout they hold.
// Their own behaviour comes with the stage.
#include "app/unit/cUnitRef.h"
#include "app/unit/uScheduler.h"
#include "game/unit/uAppUnit.h"

// The stage units each set declares alike.
#define KX_APP_STAGE_CLASSES()                                                 \
    class uLayoutScheduler : public uScheduler {                               \
        KX_DECLARE_CLASS(uLayoutScheduler)                                     \
    };                                                                         \
                                                                               \
    /* The place layout: for now it keeps the last camera motion it was       \
       asked to play. */                                                       \
    class uAppLayout : public uAppUnit {                                       \
        KX_DECLARE_CLASS(uAppLayout)                                           \
                                                                               \
    public:                                                                    \
        void playCameraMotion(s32 motion, s32 type) {                          \
            mCameraMotion = motion;                                            \
            mCameraMotionType = type;                                          \
        }                                                                      \
                                                                               \
        s32 mCameraMotion = -1;                                                \
        s32 mCameraMotionType = -1;                                            \
    };                                                                         \
                                                                               \
    class uScene : public uAppUnit {                                           \
        KX_DECLARE_CLASS(uScene)                                               \
                                                                               \
    public:                                                                    \
        /* The layout unit the scene holds, or null. */                        \
        uAppLayout* getLayout() const { return static_cast<uAppLayout*>(mpLayout.get()); } \
        void setLayout(uAppLayout* layout) { mpLayout.set(layout); }           \
        /* Whether the scene's state and the stage camera's shot silence the  \
           characters' sounds; the shot rules come with the stage. */          \
        bool isCharacterSoundMuted() const { return mCharacterSoundMuted; }    \
        /* The scene's restore steps after a loaded save; for now the one     \
           that plays the looping SEs of the save's sound record. */          \
        void restoreFromSave();                                                \
                                                                               \
        bool mCharacterSoundMuted = false;                                     \
                                                                               \
    private:                                                                   \
        cUnitRef mpLayout;                                                     \
    };

namespace nQK {
KX_APP_STAGE_CLASSES()
}  // namespace nQK

namespace nVX {
KX_APP_STAGE_CLASSES()
}  // namespace nVX

#undef KX_APP_STAGE_CLASSES
