#pragma once
// nVX::uPreSetScript: the VX set's unit that checks a scenario's data before
// it starts: it loads the check message file and runs the state-setting
// codes of its first text, which the GUI system executes while the text is
// parsed.
#include "game/gui/framework/uAppGUI.h"

class rGUIMessage;

namespace nVX {

class uPreSetScript : public uAppGUI {
    KX_DECLARE_CLASS(uPreSetScript)

public:
    ~uPreSetScript() override;
    // Loads the message file at `path` and runs its codes; false when it
    // does not load.
    bool load(const char* path);
    // The first text of the loaded file, or null.
    const char* getFirstText() const;
    void runCodes();

private:
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nVX
