#include "game/gui/framework/cGUIObjBackLog.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppTextStyle.h"
#include "game/script/cScriptParam.h"

KX_DEFINE_CLASS(cGUIObjBackLog, cGUIObjText, 0);
KX_DEFINE_CLASS(cGUIInstBackLog, cGUIInstText, 0);

using nAppTextStyle::recordOf;

void cGUIObjBackLog::applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) {
    if (const cScriptParam* record = recordOf(tag)) applyCodeStyle(context, *record);
}

void cGUIObjBackLog::applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record) {
    nAppTextStyle::applyCode(*this, context, record, mSavedColor);
}

void cGUIInstBackLog::applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) {
    if (const cScriptParam* record = recordOf(tag)) applyCodeStyle(context, *record);
}

void cGUIInstBackLog::applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record) {
    nAppTextStyle::applyCode(*this, context, record, mSavedColor);
}
