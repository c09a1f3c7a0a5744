#pragma once
// Least forms of the game's area base and of the screen-check area that the
// program starts in: both ready at once.
#include "app/area/cArea.h"

class aAppArea : public cArea {
    KX_DECLARE_CLASS(aAppArea)

public:
    bool prepare() override { return true; }
};

class aScrnCheck : public aAppArea {
    KX_DECLARE_CLASS(aScrnCheck)
};
