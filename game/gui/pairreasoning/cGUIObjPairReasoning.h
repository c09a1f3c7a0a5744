#pragma once
// cGUIObjPairReasoning: the text object of the pair-reasoning texts, which
// the script player of the lower window also uses for its together text.
// It applies the colour codes of its owner's records when the owner is the
// running set's script player, and runs no record itself; the
// pair-reasoning drawing comes with the pair-reasoning GUIs.
#include "gui/object/cGUIObjMessage.h"

struct cScriptParam;

class cGUIObjPairReasoning : public cGUIObjText {
    KX_DECLARE_CLASS(cGUIObjPairReasoning)

public:
    void applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) override;
    void applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record);
    u32 mSavedColor = 0;
};
