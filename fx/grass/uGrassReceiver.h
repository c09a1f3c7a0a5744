#pragma once
// uGrassField: what the grass system and the receiver ask of a grass field
// (both grass kinds derive from it). uGrassReceiver: in every viewport that
// draws it, renders the top-down point map of the grass into the grass
// system's targets: it prepares the pass, and each field that asks for the
// map draws its points into it.
#include "app/unit/cUnit.h"

class uGrassField : public cUnit {
public:
    // Whether the field draws into the point map this frame.
    virtual bool wantsPointMap() const = 0;
    // The field's points in the point-map pass.
    virtual void drawPointMap(cDraw& draw) = 0;
    // Alive (state 1 or 2) and shown.
    bool isPointMapCandidate() const;
};

class uGrassReceiver : public cUnit {
    KX_DECLARE_CLASS(uGrassReceiver)

public:
    static constexpr u32 DEFAULT_DRAW_MODE = 0x105;
    static constexpr u32 BLOCK_POINT_MAP = 806;
    static constexpr u16 BRANCH_PRIORITY = 256;
    static constexpr f32 TARGET_DISTANCE = 100.0f;

    // Holds one reference to each point-map target.
    uGrassReceiver();
    ~uGrassReceiver() override;
    void postMove() override { checkActive(); }
    void draw(cDraw& draw) override;

    // Active when some registered field wants the point map.
    void checkActive();
    void drawPointMap(cDraw& draw);
    bool isActive() const { return mActive; }

private:
    bool mActive = false;
};
