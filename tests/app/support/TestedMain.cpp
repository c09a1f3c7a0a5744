#include "app/support/TestedMain.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sTestedMain, sMain, 0);
