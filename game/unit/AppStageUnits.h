#pragma once
// Least forms of the stage units of both episode sets that the unit manager's
// factories make: the layout schedulers (a schedule player on the scheduler
// line) and the stage scenes. Their own behaviour comes with the stage.
#include "app/unit/uScheduler.h"
#include "game/unit/uAppUnit.h"

namespace nQK {

class uLayoutScheduler : public uScheduler {
    KX_DECLARE_CLASS(uLayoutScheduler)
};

class uScene : public uAppUnit {
    KX_DECLARE_CLASS(uScene)

public:
    // Whether the scene's state and the stage camera's shot silence the
    // characters' sounds; the shot rules come with the stage.
    bool isCharacterSoundMuted() const { return mCharacterSoundMuted; }

    bool mCharacterSoundMuted = false;
};

}  // namespace nQK

namespace nVX {

class uLayoutScheduler : public uScheduler {
    KX_DECLARE_CLASS(uLayoutScheduler)
};

class uScene : public uAppUnit {
    KX_DECLARE_CLASS(uScene)

public:
    // Whether the scene's state and the stage camera's shot silence the
    // characters' sounds; the shot rules come with the stage.
    bool isCharacterSoundMuted() const { return mCharacterSoundMuted; }

    bool mCharacterSoundMuted = false;
};

}  // namespace nVX
