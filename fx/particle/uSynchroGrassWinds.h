#pragma once
// The grass winds that follow one force particle each. The force generator
// writes their places and groups directly; they use only the link's owner:
// in the second move pass they run their own move (and update) while the
// owner lives, and ask for their deletion once it is gone.
#include "fx/grass/uGrassWind.h"
#include "fx/particle/cSynchroLink.h"

class uSynchroGrassWindDirection : public uGrassWindDirection {
    KX_DECLARE_CLASS(uSynchroGrassWindDirection)

public:
    static uSynchroGrassWindDirection* create(uEffect* owner);
    void move() override {}
    void update() override;

    cSynchroLink mLink;
};

class uSynchroGrassWindPoint : public uGrassWindPoint {
    KX_DECLARE_CLASS(uSynchroGrassWindPoint)

public:
    static uSynchroGrassWindPoint* create(uEffect* owner);
    void move() override {}
    void update() override;

    cSynchroLink mLink;
};

class uSynchroGrassWindLine : public uGrassWindLine {
    KX_DECLARE_CLASS(uSynchroGrassWindLine)

public:
    static uSynchroGrassWindLine* create(uEffect* owner);
    void move() override {}
    void update() override;

    cSynchroLink mLink;
};
