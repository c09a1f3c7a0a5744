#pragma once
// nQK::uPreSetScript: the GUI unit that runs one system script of the QK
// set at once. It loads the message file a row of the system script table
// names and sets its first message as the text of a text instance, so the
// message's preset-script tags run as the text is parsed. The scenario
// system makes it, runs it once and destroys it. Before a scenario starts
// it checks the scenario's data the same way: it loads the check message
// file and runs the state-setting codes of its first text; a file that
// does not load files jump request 1.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstText;
class rGUIMessage;

// What the preset scripts of both sets share.
class cPreSetScriptRun {
public:
    // Runs the system script `name` in `gui`: true when its message file
    // loaded; without it the scenario system is asked for its save-point
    // jump (request 1) and the answer is false. `held` keeps the file only
    // while the text is set.
    static bool run(uGUI& gui, cGUIInstText*& text, rGUIMessage*& held, const char* name);
    // The script name of row `row` of table `table` of the current scenario
    // system; "" without one.
    static const char* scriptName(u32 table, u32 row);
};

namespace nQK {

class uPreSetScript : public uAppGUI {
    KX_DECLARE_CLASS(uPreSetScript)

public:
    ~uPreSetScript() override;
    // Runs the script of system-script row `row`; false when its message
    // file is missing.
    bool runScript(u32 row);
    // Loads the message file of system-script row `row` and keeps it; false
    // (and jump request 1) when it does not load.
    bool load(u32 row);
    // The first text of the loaded file, or null.
    const char* getFirstText() const;
    cGUIInstText* getTextInstance() const { return mpText; }
    // Parses the first text with this unit as its owner, so that its preset
    // codes run; the parsed text is dropped at once.
    void runCodes();

private:
    cGUIInstText* mpText = nullptr;
    rGUIMessage* mpMessage = nullptr;
};

}  // namespace nQK
