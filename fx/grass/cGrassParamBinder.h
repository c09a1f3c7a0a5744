#pragma once
// cGrassParamBinder: plays a grass-wind resource's tracks into the f32
// properties of one unit. Binding matches each track with the writable f32
// property of the same name, nested objects' properties included; each
// update advances the play time and writes every bound property.
#include "core/property/KxProperty.h"
#include "fx/grass/rGrassWind.h"

class cUnit;

class cGrassParamBinder {
public:
    static constexpr u32 MAX_BINDINGS = 32;
    // Sets past this many are never bound.
    static constexpr u32 MAX_SETS = 128;
    // Objects nested deeper than this (an object that holds itself) are not opened.
    static constexpr u32 MAX_DEPTH = 8;

    struct Binding {
        KxProperty mProperty;
        const rGrassWind::cParamSet* mpSet = nullptr;
    };

    // Binds the resource's sets to the unit's properties; nothing when
    // either is null. The play time is kept.
    void bind(cUnit* unit, rGrassWind* resource);
    // Advances the play time by `delta` frames (while it is below the
    // resource's last frame) and writes every bound property; at the end the
    // unit asks for deletion (mAutoDeath) and the time restarts (mLoop).
    void update(f32 delta);
    // Drops the resource and the bindings; the play time is kept.
    void clear() {
        mpResource = nullptr;
        mBindNum = 0;
    }

    f32 mPlayTime = 0.0f;
    rGrassWind* mpResource = nullptr;
    cUnit* mpUnit = nullptr;
    u32 mBindNum = 0;
    Binding mBindings[MAX_BINDINGS];
};
