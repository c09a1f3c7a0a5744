#include "render/texture/rTexture.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rTexture, cResource, 0);
