#pragma once
// Least form of the texture resource: the base that scene textures derive from.
#include "app/resource/cResource.h"

class rTexture : public cResource {
    KX_DECLARE_CLASS(rTexture)
};
