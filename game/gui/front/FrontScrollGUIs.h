#pragma once
// The scroll bars of the options, art and music screens:
// cScrollGUI with hooks that do nothing until those
// screens drive their bars. Their class records carry the screens' nested
// names.
#include "game/gui/subpanel/cScrollGUI.h"

// A scroll bar whose bind, reset and per-frame hooks do nothing.
class cPlainScrollGUI : public cScrollGUI {
public:
    void onBind() override {}
    void onReset() override {}
    void onUpdate() override {}
};

#define KX_FRONT_SCROLL(Class)          \
    class Class : public cPlainScrollGUI { \
        KX_DECLARE_CLASS(Class)         \
    };
KX_FRONT_SCROLL(cOptionScroll)
KX_FRONT_SCROLL(cArtScroll)
KX_FRONT_SCROLL(cMusicScroll)
#undef KX_FRONT_SCROLL
