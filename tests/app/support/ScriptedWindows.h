#pragma once
// Put before an sApp member (or construct before an sApp): the application
// object's windows then live in memory and take their events from the test.
#include "platform/win/WindowSystem.h"

struct cScriptedWindows {
    cScriptedWindows() { nWin::System::setBackendOverride(nWin::BackendKind::Scripted); }
};
