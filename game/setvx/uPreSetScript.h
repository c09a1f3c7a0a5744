#pragma once
// nVX::uPreSetScript: the VX set's preset script. It runs one system script
// at once, as its QK twin does with the VX set's system script table, and
// checks a scenario's data before it starts: it loads the check message
// file and runs the state-setting codes of its first text, which the GUI
// system executes while the text is parsed.
#include "game/setqk/uPreSetScript.h"

namespace nVX {

class uPreSetScript : public uAppGUI {
    KX_DECLARE_CLASS(uPreSetScript)

public:
    // The scenario system's table kind of the VX system scripts.
    static constexpr u32 SYSTEM_SCRIPT_TABLE = 14;

    ~uPreSetScript() override;
    // Runs the script of system-script row `row`; false when its message
    // file is missing.
    bool runScript(u32 row);
    cGUIInstText* getTextInstance() const { return mpText; }
    // Loads the message file at `path` and runs its codes; false when it
    // does not load.
    bool load(const char* path);
    // The first text of the loaded file, or null.
    const char* getFirstText() const;
    void runCodes();

private:
    cGUIInstText* mpText = nullptr;
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nVX
