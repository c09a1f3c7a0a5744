#pragma once
// cBackLogLine: one line of the back log: where its text comes from (script
// file, message, page, speaker, kind and two values of the kind) and what an
// opening built of it (place, objects, button icons). cBackLogSaveBlock: the
// 1,412-byte record of the ring in the scenario's save data, by columns.
#include "core/math/KxVector.h"
#include "platform/types.h"

class cGUIInstance;
class cGUIObjMessage;

struct cBackLogLine {
    static constexpr u32 ICON_MAX = 20;
    static constexpr s32 NO_NAME_VX = 68;
    static constexpr s32 NO_NAME_QK = 49;

    s32 mMsgFileNo = 0;
    s32 mLabelNo = 0;
    s32 mPageNo = 0;
    s32 mNameIdVX = NO_NAME_VX;
    s32 mNameIdQK = NO_NAME_QK;
    s32 mKind = 0;
    u16 mParam0 = 0;
    u16 mParam1 = 0;
    f32 mPosY = 0.0f;
    cGUIInstance* mpInst = nullptr;
    cGUIObjMessage* mpObjText = nullptr;
    cGUIObjMessage* mpObjName = nullptr;
    u8 mIsBuilt = 0;
    u8 mHasIcon = 0;
    s32 mIconNum = 0;
    u8 mIconNo[ICON_MAX] = {};
    KxVector2 mIconPos[ICON_MAX] = {};

    // The sources of the line cleared, the name of set `set` (1 VX, 2 QK)
    // at its no-name entry; what an opening built stays.
    void clearSources(s32 set);
};

namespace nBackLogSaveBlock {

constexpr u32 SIZE = 1412;
constexpr u32 LINE_NUM = 50;
// Column offsets.
constexpr u32 FILE_NO = 0;
constexpr u32 LABEL_NO = 200;
constexpr u32 PAGE_NO = 400;
constexpr u32 NAME_VX = 600;
constexpr u32 NAME_QK = 800;
constexpr u32 KIND = 1000;
constexpr u32 PARAM0 = 1200;
constexpr u32 PARAM1 = 1300;
constexpr u32 LOG_NEXT = 1400;
constexpr u32 LOG_TOP = 1404;
constexpr u32 LOG_NUM = 1408;

// The three indexes keep the ring's invariants: next and top in 0-49, the
// count in 0-50, top before next (with wrap), and while not full the next
// record right after the lines.
bool isConsistent(s32 next, s32 top, s32 num);

}  // namespace nBackLogSaveBlock
