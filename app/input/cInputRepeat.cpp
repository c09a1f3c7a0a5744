#include "app/input/cInputRepeat.h"

#include "app/main/sMain.h"
#include "core/system/KxErrorReporter.h"
#include "platform/win/WindowSystem.h"

u64 inputClockMs() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mTimer : 0;
}

nWin::System& inputWindowSystem() {
    nWin::System* system = nWin::System::current();
    if (system == nullptr) kxFatalError("ERR01 : Failed to create DirectInput device.");
    return *system;
}
