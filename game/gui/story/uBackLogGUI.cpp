#include "game/gui/story/uBackLogGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uBackLogGUI, uAppGUI, 0);

void uBackLogGUI::addLine(const Line& line) {
    if (mLineCount < LINE_NUM) {
        mLines[(mLineHead + mLineCount++) % LINE_NUM] = line;
        return;
    }
    mLines[mLineHead] = line;
    mLineHead = (mLineHead + 1) % LINE_NUM;
}

void uBackLogGUI::addLineQK(s32 file, u32 message, u32 page, s32 nameId, s32 kind, s32 flag, s32 extra0, s32 extra1) {
    addLine({2, file, message, page, nameId, kind, flag, {extra0, extra1}});
}

void uBackLogGUI::addLineVX(s32 file, u32 message, u32 page, s32 nameId, s32 kind, s32 flag, s32 extra0, s32 extra1) {
    addLine({1, file, message, page, nameId, kind, flag, {extra0, extra1}});
}
