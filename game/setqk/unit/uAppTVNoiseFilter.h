#pragma once
// uAppTVNoiseFilter: the game's TV-noise screen filter, a uTVNoiseFilter
// with the game's own settings; it moves and draws as its base does. The
// filter system creates it and switches it on and off (sAppFilter::setNoise).
#include "fx/filter/PostFilters.h"

class uAppTVNoiseFilter : public uTVNoiseFilter {
    KX_DECLARE_CLASS(uAppTVNoiseFilter)

public:
    // The stage of the frame it draws in (the scene's main target) and its
    // order there, after the pictures and the stage.
    static constexpr u16 MAIN_TARGET_PASS = 4;
    static constexpr u32 MAIN_TARGET_PRIORITY = 0x7FFFFFF;

    uAppTVNoiseFilter();
    ~uAppTVNoiseFilter() override { destroy(); }
};
