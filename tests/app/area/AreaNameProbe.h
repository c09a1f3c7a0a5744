#pragma once
// An area named as the test says; each test executable that uses it defines
// its record (KX_DEFINE_CLASS(aNameProbe, cArea, KxDTI::HIDDEN)).
#include "app/area/cArea.h"

class aNameProbe : public cArea {
    KX_DECLARE_CLASS(aNameProbe)

public:
    const char* getName() override { return mpName; }
    const char* mpName = "";
};
