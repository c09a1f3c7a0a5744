#pragma once
// nQK::uPreSetScript: the GUI unit that checks a scenario's data before it
// starts. It loads the message file that a row of the system script table
// names and runs the state-setting codes of its first text, which the GUI
// system executes while the text is parsed; a file that does not load files
// jump request 1.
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
    // Parses the first text with this unit as its owner, so that its preset
    // codes run; the parsed text is dropped at once.
    void runCodes();

private:
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nQK
