#pragma once
// Least form of the base of the effect units: a placed unit.
#include "app/unit/uCoord.h"

class uBaseEffect : public uCoord {
    KX_DECLARE_CLASS(uBaseEffect)
};
