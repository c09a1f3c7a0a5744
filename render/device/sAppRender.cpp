#include "render/device/sAppRender.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_RECORD(sAppRender, "sAppRender", sRender, 0, &sAppRender::create);
