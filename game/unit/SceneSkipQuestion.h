#pragma once
// The skip question both sets' stages ask: the system-message dialog that
// asks it, the scenario and BGM paused while it is up, the pad buttons
// that ask it or hand the sub-panel's guide back, the stage unit's move
// line while it waits for the answer, and the opening demo's end margin
// within which a skip is no longer offered.
#include "platform/types.h"

class cUnit;
class sScenario;
class uScheduler;
class uSubPanelCtrlGUI;

namespace nSkipQuestion {

// The option's BGM setting (0 without options).
u8 bgmSetting();
void setSeMaster(f32 level);
// The sub-panel GUI when it is open.
uSubPanelCtrlGUI* subPanel();

// Opens the question alone (drawn in the overlay view); false when there is
// no dialog to ask with.
bool openQuestion();
// Opens the question and pauses the scenario (and with `pauseBgm` the
// BGM); with `raiseSe` the SE master goes to full first while the BGM
// setting is 0. False when there is no dialog to ask with.
bool askSkip(sScenario& scenario, bool pauseBgm, bool raiseSe);
// The answer once the dialog is done, else -1.
s32 skipAnswer();
void closeQuestion();
// The buttons of a frame that is not paused: button 43 asks (as askSkip());
// any button hands the guide back. True when the question opened.
bool watchButtons(sScenario& scenario, bool pauseBgm, bool raiseSe);

// The stage unit moves on the no-pause line while its question is up (the
// scenario's pause stops the layout line), else on the layout line.
void moveSceneLine(cUnit& scene, bool asked);

// Whether the opening demo's timeline plays on, short of its last frames.
bool isDemoPlaying(const uScheduler* timeline);

}  // namespace nSkipQuestion
