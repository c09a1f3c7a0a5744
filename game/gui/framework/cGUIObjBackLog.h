#pragma once
// cGUIObjBackLog and cGUIInstBackLog: a line of the back log as a layout
// object and as a drawn instance. Both apply the colour codes the back log
// keeps, whoever owns them.
#include "gui/instance/cGUIInstMessage.h"
#include "gui/object/cGUIObjMessage.h"

struct cScriptParam;

class cGUIObjBackLog : public cGUIObjText {
    KX_DECLARE_CLASS(cGUIObjBackLog)

public:
    void applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) override;
    void applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record);
    u32 mSavedColor = 0;
};

class cGUIInstBackLog : public cGUIInstText {
    KX_DECLARE_CLASS(cGUIInstBackLog)

public:
    void applyCommandToDraw(nGUI::GlyphContext& context, nGUI::MTag* tag) override;
    void applyCodeStyle(nGUI::GlyphContext& context, const cScriptParam& record);
    u32 mSavedColor = 0;
};
