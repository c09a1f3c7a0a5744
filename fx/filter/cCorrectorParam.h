#pragma once
// cCorrectorParam: one colour corrector, a kind and two three-component
// factors that together give one affine colour operation as a row-vector
// 4x4 matrix: out = (R, G, B, 1) x M, the offset in row 3.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class cCorrectorParam {
public:
    enum Kind : u32 {
        KIND_NONE = 0,
        KIND_HUE = 1,
        KIND_CONTRAST = 2,
        KIND_LUMA_CONTRAST = 3,
        KIND_SATURATION_AVERAGE = 4,
        KIND_SATURATION_LUMA = 5,
        KIND_BLACK_WHITE = 6,
        KIND_LUMA_BLACK_WHITE = 7,
        KIND_GAIN = 8,
        KIND_LUMA_GAIN = 9,
        KIND_INPUT_LEVELS = 10,
        KIND_LUMA_INPUT_LEVELS = 11,
        KIND_OUTPUT_LEVELS = 12,
        KIND_LUMA_OUTPUT_LEVELS = 13,
        KIND_SEPIA = 14,
        KIND_SEPIA_OFFSET = 15,
        KIND_NEGATIVE = 16,
        KIND_LUMA_NEGATIVE = 17,
        KIND_GREY_WEIGHTS = 18,
        KIND_RED_MIXER = 19,
        KIND_GREEN_MIXER = 20,
        KIND_BLUE_MIXER = 21,
        KIND_ADD = 22,
        KIND_SUBTRACT = 23,
        KIND_NUM = 24,
    };

    // Fills `out` with this corrector's matrix and answers it. mEnable is
    // not read. Input levels whose two ends meet would divide by zero: they
    // give the identity.
    KxMatrix44& makeMatrix(KxMatrix44& out) const;

    bool mEnable = true;
    u32 mType = KIND_NONE;
    KxVector3 mFactor{0.5f, 0.5f, 0.5f, 0.0f};
    KxVector3 mFactor2{1.0f, 1.0f, 1.0f, 0.0f};
};

// The product of the enabled correctors' matrices (of a kind other than
// none) over an array of correctors, the first applied first.
template <class Corrector, u32 N>
KxMatrix44 kxCorrectorProduct(const Corrector (&correctors)[N]) {
    KxMatrix44 product = KxMatrix44::identity();
    KxMatrix44 step;
    for (const cCorrectorParam& corrector : correctors) {
        if (!corrector.mEnable || corrector.mType == cCorrectorParam::KIND_NONE) continue;
        product = product * corrector.makeMatrix(step);
    }
    return product;
}
