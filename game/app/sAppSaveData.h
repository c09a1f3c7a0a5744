#pragma once
// Least form of the game's save data over the save layer: it holds the
// environment options and applies them to the render device at start-up.
#include "game/app/cEnvOption.h"
#include "game/save/sSavedataEx.h"

class sAppSaveData : public sSavedataEx {
    KX_DECLARE_CLASS(sAppSaveData)

public:
    static constexpr s32 ANTI_ALIAS_ON = 2;

    void update() override;
    // Save file names, buffers and slot defaults; none are kept yet.
    void setup();
    // Loads "env_option.ini" and applies display mode, screen mode,
    // anti-aliasing and vertical sync to the render device.
    void applyEnvOption();
    cEnvOption& getEnvOption() { return mEnvOption; }

private:
    cEnvOption mEnvOption;
};
