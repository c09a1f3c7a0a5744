#include "game/table/sAppTable.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(sAppTable, cSystem, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nVX::sAppTable, ::sAppTable, 0);
KX_DEFINE_CLASS(nQK::sAppTable, ::sAppTable, 0);
KX_DEFINE_CLASS(nVask::sAppTable, ::sAppTable, 0);

void sAppTable::update() { kxTraceCall("sAppTable", "update"); }
void sAppTable::clear() { kxTraceCall("sAppTable", "clear"); }
void sAppTable::buildDebugMenu(KxPropertyList&) { kxTraceCall("sAppTable", "buildDebugMenu"); }
