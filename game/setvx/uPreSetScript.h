#pragma once
// nVX::uPreSetScript: the GUI unit that runs one system script of the VX
// set at once, as its QK twin does with the VX set's system script table.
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

private:
    cGUIInstText* mpText = nullptr;
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nVX
