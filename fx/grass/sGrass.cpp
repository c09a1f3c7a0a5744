#include "fx/grass/sGrass.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sGrass, cSystem, 0);

sGrass* sGrass::mpInstance = nullptr;

sGrass::sGrass() { mpInstance = this; }

sGrass::~sGrass() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sGrass::prepareFrame() { kxTraceCall("sGrass", "prepareFrame"); }
