#pragma once
// The input fixture with mice of the test's own and the cursor placed in the
// main window's client area.
#include <memory>

#include "app/input/InputFixture.h"
#include "app/input/sMouse.h"

struct MouseDeleter {
    void operator()(sMouse* mouse) const { kxDelete(mouse); }
};
using MousePtr = std::unique_ptr<sMouse, MouseDeleter>;

class sMouseTest : public InputFixture {
protected:
    MousePtr make() { return MousePtr(kxNew<sMouse>()); }
    // The cursor at a point of the main window's client area.
    void cursorAt(s32 x, s32 y) {
        const nWin::Point screen = mpWindow->clientToScreen(nWin::Point{x, y});
        script().setCursor(screen.mX, screen.mY);
    }
};
