#include "render/shader/sZelShader.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(zel::sZelShader, sShader2, 0);
