#include "game/support/InvestigationPointerSupport.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sInvestigationTestMain, sMain, 0);
