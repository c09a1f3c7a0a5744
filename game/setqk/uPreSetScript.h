#pragma once
// nQK::uPreSetScript: the GUI unit that checks a scenario's data before it
// starts. Least form: it loads the message file that a row of the system
// script table names and keeps it; a file that does not load files jump
// request 1.
#include "game/gui/framework/uAppGUI.h"

class rGUIMessage;

namespace nQK {

class uPreSetScript : public uAppGUI {
    KX_DECLARE_CLASS(uPreSetScript)

public:
    ~uPreSetScript() override;
    // Loads the message file of system-script row `row`; false (and jump
    // request 1) when it does not load.
    bool load(u32 row);
    // The first text of the loaded file, or null.
    const char* getFirstText() const;

private:
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nQK
