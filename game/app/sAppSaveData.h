#pragma once
// Least forms of the save-data systems: the game's save data holds the
// environment options and applies them to the render device at start-up.
#include "app/unit/cSystem.h"
#include "game/app/cEnvOption.h"

class sSavedata : public cSystem {
    KX_DECLARE_CLASS(sSavedata)
};

class sSavedataEx : public sSavedata {
    KX_DECLARE_CLASS(sSavedataEx)
};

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
