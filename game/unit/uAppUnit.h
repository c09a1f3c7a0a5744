#pragma once
// uAppUnit: the common base of the game's units that are not GUIs.
#include "app/unit/cUnit.h"

class uAppUnit : public cUnit {
    KX_DECLARE_CLASS(uAppUnit)
};
