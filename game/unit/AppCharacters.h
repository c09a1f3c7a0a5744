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
