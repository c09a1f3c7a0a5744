#include "render/camera/uFreeCamera.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uFreeCamera, uCamera, 0);
