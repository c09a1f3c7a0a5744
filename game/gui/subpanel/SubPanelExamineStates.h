#pragma once
// The sub-panel controller's examining states: the point-out (25), where the
// player points at a spot of the picture; the 3D evidence (39), where the
// player turns a model and checks or presents a point; and set nQK's dial
// lock (42). A present in the first two plays the big-font cut-in, writes a
// back-log line and raises an event bit for the script.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelExamineStates {

// Button kinds the states manage.
constexpr s32 KIND_PRESENT = 1;
constexpr s32 KIND_COURT_RECORD_OPEN = 3;
constexpr s32 KIND_BACK = 5;
constexpr s32 KIND_MENU = 7;
constexpr s32 KIND_CHECK = 12;
constexpr s32 KIND_COURT_RECORD = 26;
constexpr s32 KIND_DIALS_AWAY = 30;
constexpr s32 KIND_POINT_OUT_SECOND = 31;
// Button entries addressed whatever kind they hold.
constexpr u32 ENTRY_PRESENT = 1;
constexpr u32 ENTRY_SECOND = 4;
constexpr u32 ENTRY_CHECK = 5;
// Event bits.
constexpr u32 EVENT_DIAL_PRESENTED = 0x20000000;
// System flags of the current set: no present in the 3D examination; the
// last examination ended with a present; a solved dial lock stops the streams.
constexpr s32 FLAG_NO_PRESENT = 8;
constexpr s32 FLAG_PRESENTED = 31;
constexpr s32 FLAG_DIAL_STOPS_STREAMS = 32;

void pointOutEnter(uSubPanelCtrlGUI& ctrl);
void pointOutRun(uSubPanelCtrlGUI& ctrl);
void pointOutLeave(uSubPanelCtrlGUI& ctrl);
void evidenceEnter(uSubPanelCtrlGUI& ctrl);
void evidenceRun(uSubPanelCtrlGUI& ctrl);
void evidenceLeave(uSubPanelCtrlGUI& ctrl);
void dialEnter(uSubPanelCtrlGUI& ctrl);
void dialRun(uSubPanelCtrlGUI& ctrl);
void dialLeave(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelExamineStates
