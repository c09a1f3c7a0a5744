#include "gui/sGUI.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sGUI, cSystem, 0);

void sGUI::update() { kxTraceCall("sAppGUI", "update"); }
void sGUI::beginFrame() { kxTraceCall("sAppGUI", "beginFrame"); }
void sGUI::endFrame() { kxTraceCall("sAppGUI", "endFrame"); }
void sGUI::releaseFinished() { kxTraceCall("sAppGUI", "releaseFinished"); }
