#include "model/support/SkinPictureFixture.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uSkinTestLight, cUnit, 0);
