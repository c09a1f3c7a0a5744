#pragma once
// The background fader set back to white at once, from its current
// colour, as the picture GUIs do when their picture goes.
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"

inline void resetBgFaderToWhite() {
    const sAppFade* fades = sAppFade::getInstance();
    if (uBgFader* fader = fades != nullptr ? fades->getBgFader() : nullptr) {
        fader->start(fader->getCurrent(), KxVector4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    }
}
