#include "app/input/cInputRepeat.h"

#include "app/main/sMain.h"

u64 inputClockMs() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mTimer : 0;
}
