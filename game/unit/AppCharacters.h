#pragma once
// The characters of both episode sets. The QK set's character unit and
// state-machine character live in game/setqk/character; here are the least
// forms of the VX set's: the character unit `uCharacter` and the
// state-machine character `uFSMCharacter`, whose motions, controllers and
// drawing come with the VX stage; their resource is nVX::rCharacter
// (game/setvx/stage), their model base nVX::uAppModel (game/setvx/model).
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setvx/model/uAppModel.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/unit/AppCharacterParts.h"
#include "model/units/uActorModel.h"

// What the VX script commands ask of the character until its controllers
// come: the action, no-start, position and scripted-move values are kept,
// a fade-out leaves at once, and the move step sets the talking bit (0)
// from the forced bits (4 talking, 5 silent) and the running player
// (AppCharacters.cpp).
#define KX_VX_CHARACTER_SCRIPT_PARTS()                                        \
    static constexpr u32 STATE_TALKING = 1u << 0;                             \
    static constexpr u32 STATE_NO_START = 1u << 1;                            \
    static constexpr u32 STATE_FORCED_TALKING = 1u << 4;                      \
    static constexpr u32 STATE_FORCED_SILENT = 1u << 5;                       \
    void move() override;                                                     \
    void setAction(s32 action) { mActionNo = action; }                        \
    s32 getAction() const { return mActionNo; }                               \
    u32 setNoStart(bool on) {                                                 \
        mState = on ? mState | STATE_NO_START : mState & ~STATE_NO_START;     \
        return mState;                                                        \
    }                                                                         \
    void setPosition(s32 position, s32 place) {                               \
        mPositionNo = position;                                               \
        mPlaceNo = place;                                                     \
    }                                                                         \
    void startScriptMove(const KxVector3& point, f32, s32, bool) { mScriptTarget = point; } \
    void fadeOutAndKill(f32) { requestDelete(); }                             \
    bool isTalking() const { return (mState & STATE_TALKING) != 0; }          \
    s32 mActionNo = 0;                                                        \
    s32 mPositionNo = -1;                                                     \
    s32 mPlaceNo = -1;                                                        \
    KxVector3 mScriptTarget{};

#define KX_APP_CHARACTER_CLASSES()                                            \
    class uCharacter : public uAppModel, public AppCharacterParts {           \
        KX_DECLARE_CLASS(uCharacter)                                          \
                                                                              \
    public:                                                                   \
        void setResource(rCharacter* resource) { holdResource(resource); }   \
        /* Alive, drawn, shown and not fully transparent. */                  \
        bool isDrawn() const { return isAlive() && getDraw() && isShown() && mTransparency > 0.0f; } \
        bool isInView() const { return isSphereInView(mPos); }                \
        /* The frame's refresh of the attached parts; counted until the     \
           parts come with the stage. */                                    \
        void refreshAttachedParts() { ++mPartRefreshes; }                   \
        u32 mPartRefreshes = 0;                                             \
        KX_VX_CHARACTER_SCRIPT_PARTS()                                        \
    };                                                                        \
                                                                              \
    class uFSMCharacter : public uCharacter {                                 \
        KX_DECLARE_CLASS(uFSMCharacter)                                       \
                                                                              \
    public:                                                                   \
        s32 mCharacterNo = 0;                                                 \
    };

namespace nVX {
KX_APP_CHARACTER_CLASSES()
}  // namespace nVX

#undef KX_APP_CHARACTER_CLASSES
#undef KX_VX_CHARACTER_SCRIPT_PARTS
