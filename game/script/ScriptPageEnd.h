#pragma once
// The page end of the script players of both sets under auto-play: a page
// that ends arms auto-play's page timer with the page-advance delay, and
// while auto-play runs the page closes only on the frame on which the
// forced decide press comes. The two page ends that wait on the sub-panel
// press by themselves.
#include "platform/types.h"

namespace nScriptPageEnd {

// The page has ended: auto-play's page timer starts at the delay.
void armPageTimer();
// Whether auto-play closes the page on this frame (it presses button 0 then);
// always false while auto-play is off, when the player closes it.
bool closesPage();
// A page end that waits on the sub-panel in `subPanelState`: in state 1,
// once the page timer ran out, button 0 (the wait re-armed, the timer
// armed again); in any other state, in auto clear, button 1 once the step
// wait ran out. Whether a button was pressed.
bool pressForSubPanel(s32 subPanelState);
// The running player may enter its text-skip state only while auto-play
// is off.
bool allowsTextSkip();
// Auto-play's steps of a testimony statement: its selection byte cleared
// before the court record opens, its present step while the record waits
// for an item, and its jury step for the page's label.
void clearPresentReady();
void runPresent();
void runJury(u32 label);
void runCrossExam(u32 label);
void runExamination(u32 label);
// Auto-play's multi-witness step: true when the page end may go on (also
// while auto-play is off).
bool runMultiExam();

}  // namespace nScriptPageEnd
