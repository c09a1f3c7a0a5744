#pragma once
// The occluder units: uOccluder, one occluder quad in world space that takes
// part in the occluder sets while it exists and is enabled, and
// uOccluderMover, whose world matrix moves every occluder while it exists.
#include "app/unit/cUnit.h"
#include "app/unit/uCoord.h"

class uOccluder : public cUnit {
    KX_DECLARE_CLASS(uOccluder)

public:
    // Registers with the occluder system; a unit the system refuses asks
    // for its own deletion.
    uOccluder();
    ~uOccluder() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Moves the fourth corner onto the plane of the first three.
    void fit();

    KxVector3 mQuad[4] = {{100.0f, 100.0f, 0.0f, 0.0f},
                          {-100.0f, 100.0f, 0.0f, 0.0f},
                          {-100.0f, -100.0f, 0.0f, 0.0f},
                          {100.0f, -100.0f, 0.0f, 0.0f}};
};

class uOccluderMover : public uCoord {
    KX_DECLARE_CLASS(uOccluderMover)

public:
    // Puts the occluder transform back to the identity.
    ~uOccluderMover() override;

    // Rebuilds the matrices and hands the world matrix to the occluder system.
    void update() override;
};
