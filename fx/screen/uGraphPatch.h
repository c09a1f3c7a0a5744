#pragma once
// The unit of a graph patch: keeps the patch "test" loaded, advances its
// graph from the root once a move, and records the root Filter's quad into
// scene target mPass at priority mPriority.
#include "app/unit/cUnit.h"

class rGraphPatch;

class uGraphPatch : public cUnit {
    KX_DECLARE_CLASS(uGraphPatch)

public:
    static constexpr const char* PATCH_PATH = "test";
    static constexpr u32 DEFAULT_PASS = 12;

    uGraphPatch();
    ~uGraphPatch() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Updates the root with the main system's step in sixtieths of a second.
    void move() override;
    void draw(cDraw& draw) override;

    rGraphPatch* getGraphPatch() const { return mpGraphPatch; }
    // Takes a reference on `patch` (or none) in place of the one held.
    void setGraphPatch(rGraphPatch* patch);

    u32 mPass = DEFAULT_PASS;
    u32 mPriority = 0;

private:
    rGraphPatch* mpGraphPatch = nullptr;
};
