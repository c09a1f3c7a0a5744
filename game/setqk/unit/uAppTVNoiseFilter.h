#pragma once
// uAppTVNoiseFilter: the game's TV-noise screen filter, a uTVNoiseFilter
// with the game's own settings; it moves and draws as its base does. The
// filter system creates it and switches it on and off (sAppFilter::setNoise).
#include "fx/filter/PostFilters.h"

class uAppTVNoiseFilter : public uTVNoiseFilter {
    KX_DECLARE_CLASS(uAppTVNoiseFilter)

public:
    uAppTVNoiseFilter();
    ~uAppTVNoiseFilter() override { destroy(); }
};
