#include "game/app/aAppArea.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(aAppArea, cArea, 0);
KX_DEFINE_CLASS(aScrnCheck, aAppArea, 0);
