#pragma once
// uMoviecutGUI: the movie-cut GUI (GUI id 6). Least form: while it shows a
// movie the low byte of its GUI unit flag word is not 0; the movies come later.
#include "game/gui/framework/uAppGUI.h"

class uMoviecutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoviecutGUI)

public:
    static constexpr u32 SHOWING_MASK = 0xFF;
    bool isShowing() const { return (getFlags() & SHOWING_MASK) != 0; }
};
