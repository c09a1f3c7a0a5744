#pragma once
// Least forms of the post-process filters the game drives: each holds its
// settings as properties; drawing them comes with the filter chain. The
// image plane, cross fade, colour correction, blur, depth of field, bokeh,
// bloom and TV noise have files of their own.
//   uRadialBlurFilter: a blur out from a screen centre (speed lines).
#include "core/math/KxVector.h"
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uBokehFilter.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/filter/uFilter.h"
#include "fx/filter/uImagePlaneFilter.h"
#include "fx/filter/uTVNoiseFilter.h"

class uRadialBlurFilter : public uFilter {
    KX_DECLARE_CLASS(uRadialBlurFilter)

public:
    void buildPropertyList(KxPropertyList& list) override;

    // Normalised screen coordinates in x and y.
    KxVector4 mCenter{0.5f, 0.5f, 0.0f, 0.0f};
    u8 mSamples = 0;
    // A vector3 and the f32 behind it.
    KxVector4 mWPos{};
};
