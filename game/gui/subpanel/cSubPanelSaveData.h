#pragma once
// cSubPanelSaveData: the sub-panel controller's record in the scenario save
// block, little-endian: the controller's state words, then the records of
// the panels and controllers it owns at fixed places, each written and read
// by its owner. The record is 2,833 bytes; the two bytes at 1478 are never
// written, so they keep what the block held.
#include "platform/types.h"

struct cSubPanelSaveData {
    static constexpr u32 BYTES = 2833;
    // Where the scenario save blocks hold it.
    static constexpr u32 AT_QK = 29956;
    static constexpr u32 AT_VX = 27120;

    // The controller's words.
    static constexpr u32 EVENT = 0;
    static constexpr u32 STATE = 4;
    static constexpr u32 STATE_NEXT = 8;
    static constexpr u32 STATE_PREV = 12;
    static constexpr u32 STATE_PROC = 16;
    static constexpr u32 LOCAL_RNO = 20;
    static constexpr u32 STATE_CFILE_PREV = 24;
    static constexpr u32 STATE_DETAIL_PREV = 28;
    static constexpr u32 STATE_PROC_TIMER = 32;
    static constexpr u32 STATE_PROC_IN = 36;
    static constexpr u32 STATE_PROC_INIT = 37;
    static constexpr u32 POINT_OUT_SUCCESS = 38;
    static constexpr u32 MOVE_BACK_HIDDEN = 39;
    static constexpr u32 COURT_OPEN_LIST = 40;
    static constexpr u32 COURT_OPEN_INDEX = 44;
    // The owners' records.
    static constexpr u32 PAGE_CLEAR = 48;
    static constexpr u32 BUTTONS = 68;
    static constexpr u32 CHOICE = 1048;
    static constexpr u32 TOPIC = 1192;
    static constexpr u32 COURT_RECORD = 1404;
    static constexpr u32 EVIDENCE_THRUST = 1416;
    static constexpr u32 EXAM_MULTI = 1444;
    static constexpr u32 PURSUE = 1468;
    static constexpr u32 MIMAWASU_CANCEL = 1476;
    static constexpr u32 BATTLE_HIT = 1477;
    static constexpr u32 UNWRITTEN = 1478;
    static constexpr u32 UNWRITTEN_BYTES = 2;
    static constexpr u32 INVESTIGATION = 1480;
    static constexpr u32 POINT_OUT = 2800;
    // The saved characters and the camera state.
    static constexpr u32 SAVED_CHR_COUNT = 2804;
    static constexpr u32 SAVED_CHR = 2808;
    static constexpr u32 SAVED_CHR_ACTION = 2816;
    static constexpr u32 SAVED_CHR_POINT = 2824;
    static constexpr u32 SAVED_CAMERA_STATE = 2832;
};
