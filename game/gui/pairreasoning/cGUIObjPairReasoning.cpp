#include "game/gui/pairreasoning/cGUIObjPairReasoning.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppTextStyle.h"

KX_DEFINE_CLASS(cGUIObjPairReasoning, cGUIObjText, 0);

void cGUIObjPairReasoning::applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) {
    if (const cScriptParam* record = nAppTextStyle::recordOf(tag)) applyCodeStyle(context, *record);
}

void cGUIObjPairReasoning::applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record) {
    if (nAppTextStyle::isCurrentScriptPlayer(textOwnerUnit())) nAppTextStyle::applyCode(*this, context, record, mSavedColor);
}
