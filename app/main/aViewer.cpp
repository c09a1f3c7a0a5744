#include "app/main/aViewer.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(aViewer, cArea, 0);
