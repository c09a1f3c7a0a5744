#pragma once
// The tool systems: sToolBase draws an overlay into the render device's
// system-menu branch once a frame; sTool adds two texts. At most one tool
// system exists, and it is reachable through the tool-instance pointer.
#include "app/unit/cSystem.h"
#include "core/text/KxString.h"

class cDraw;

class sToolBase : public cSystem {
    KX_DECLARE_CLASS(sToolBase)

public:
    // Becomes the tool instance.
    sToolBase();
    // Clears the tool instance when it is this one.
    ~sToolBase() override;

    // Called by the render device inside its "SysMenu" branch, with that
    // branch's draw context and primitive recording open; empty here.
    virtual void drawSystemMenu(cDraw& draw);

    static sToolBase* getInstance() { return mpInstance; }

private:
    static sToolBase* mpInstance;
};

class sTool : public sToolBase {
    KX_DECLARE_CLASS(sTool)

public:
    // Both answer the empty text.
    virtual KxString getText1();
    virtual KxString getText2();
};
