#pragma once
// Least form of the viewer area: ready at once, showing nothing yet.
#include "app/area/cArea.h"

class aViewer : public cArea {
    KX_DECLARE_CLASS(aViewer)

public:
    bool prepare() override { return true; }
};
