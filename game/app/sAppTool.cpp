#include "game/app/sAppTool.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAppTool, sTool, 0);
KX_DEFINE_CLASS(sAppToolIOS, sAppTool, 0);

sAppToolIOS* sAppToolIOS::mpTouchInstance = nullptr;

void sAppTool::update() { kxTraceCall("sAppTool", "update"); }
void sAppTool::beginFrame() { kxTraceCall("sAppTool", "beginFrame"); }

sAppToolIOS* sAppToolIOS::create() {
    auto* tool = static_cast<sAppToolIOS*>(DTI.newInstance());
    if (tool != nullptr) mpTouchInstance = tool;
    return tool;
}

sAppToolIOS::~sAppToolIOS() {
    if (mpTouchInstance == this) mpTouchInstance = nullptr;
}
