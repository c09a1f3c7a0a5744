#pragma once
// cGUIObjMessage: the layout object that shows a message text (from a
// message set by id and label, or set directly as UTF-8) analysed, laid out
// and drawn as glyph strips with up to two font-filter passes; and
// cGUIObjText, which types its text out character by character and page by
// page and reports every step to its GUI unit. The text machinery is
// nGUI::MessageText's; these classes place it in the object tree.
#include "gui/object/cGUIObj2D.h"
#include "gui/text/GUIMessageText.h"

class cGUIObjMessage : public cGUIObj2D, public nGUI::MessageText {
    KX_DECLARE_CLASS(cGUIObjMessage)

public:
    cGUIObjMessage();
    ~cGUIObjMessage() override;

    void buildPropertyList(KxPropertyList& list) override;
    bool isDrawable() const override { return true; }
    void getBoundingBox(nGUI::Box& box) override;
    u32 getResolutionAdjust() const override;
    void clearDrawBuffer() override { releaseDrawBuffers(); }
    void update(f32 delta) override { updateText(delta); }
    void draw(nGUI::Draw& draw) override { drawText(draw); }
    bool hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) override;
    void invalidateVertices() override { invalidateTextVertices(); }

    u32 getResolutionAdjustValue() const { return getField20(); }
    void setResolutionAdjustValue(u32 mode);

    // ---- nGUI::MessageText ----
    uGUI* textOwnerUnit() const override { return mpOwner; }
    rGUI* textLayout() const override { return mpLayout; }
    void getTextBox(f32& left, f32& top, f32& right) const override;
    u32 textTargetKind() const override { return 1; }
    void onHoldingText(bool holding) override { setDrawable(holding); }
    void notifyTextTyped(u32 count) override;
    void notifyCharTyped(u32 code) override;
    void notifyTypingState(u32 state, u32 old) override;
    void hideText() override { setVisible(false); }
    bool drawsIn3D() const override { return is3D(); }
    void setTextMatrices(nGUI::Draw& draw) override;
};

class cGUIObjText : public cGUIObjMessage {
    KX_DECLARE_CLASS(cGUIObjText)

public:
    void buildPropertyList(KxPropertyList& list) override;
    bool isTypingText() const override { return true; }
    // Whether a command node that handles the message window follows the
    // typing position before the next character node.
    bool hasWindowCommandAhead() const;
    // Which command payloads handle the window: none here.
    virtual bool isWindowCommand(const void* payload) const;
};
