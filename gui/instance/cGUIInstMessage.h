#pragma once
// cGUIInstMessage: an instance of the instance tree that shows a message
// text without a layout object, and cGUIInstText, which types it out; the
// text machinery is nGUI::MessageText's, as for the message and text
// objects. Instances report to the unit's instance notifications, add the
// frame delta as given (a negative delta lowers the elapsed time), pass
// over command tags when fast-forwarding, and take the page feed also as
// the events "StayCancel" and "NextPage". In 3D a text can face the camera
// (Billboard 1 and 2).
#include "gui/instance/cGUIInstNull.h"
#include "gui/text/GUIMessageText.h"

class cGUIInstMessage : public cGUIInstNull, public nGUI::MessageText {
    KX_DECLARE_CLASS(cGUIInstMessage)

public:
    static constexpr u32 FLAG_RESET_BUFFERS = 1u << 6;

    cGUIInstMessage();
    ~cGUIInstMessage() override;

    void buildPropertyList(KxPropertyList& list) override;
    void clearDrawBuffer() override { releaseDrawBuffers(); }
    void update(f32 delta) override { updateText(delta); }
    void draw(nGUI::Draw& draw) override { drawText(draw); }
    bool hitTest(const KxVector3& point, f32 scale, const PickRays* rays, const KxMatrix44* inverseView) override;
    void reset() override;
    void getBoundingBox(KxVector4 (&box)[2], const KxMatrix44* inverseView) override;

    // The matrix of 3D drawing, hit tests and boxes; `out` stays as it was
    // for Billboard values above 2.
    void getDrawMatrix(KxMatrix44& out, const KxMatrix44* inverseView) const;
    u32 getBillboard() const { return getField20(); }
    void setBillboard(u32 v) {
        if (setField20(v)) mFlags |= FLAG_TRANSFORM_DIRTY;
    }
    void setFont(u32 id) { setFontValue(id); }

    // ---- nGUI::MessageText ----
    uGUI* textOwnerUnit() const override { return mpOwner; }
    rGUI* textLayout() const override { return mpLayout; }
    void getTextBox(f32& left, f32& top, f32& right) const override;
    u32 textTargetKind() const override { return 0; }
    void onHoldingText(bool) override {}
    void notifyTextTyped(u32 count) override;
    void notifyCharTyped(u32 code) override;
    void notifyTypingState(u32 state, u32 old) override;
    void hideText() override { setVisible(false); }
    bool drawsIn3D() const override { return is3D(); }
    void setTextMatrices(nGUI::Draw& draw) override;
    bool stopsAtCommands() const override { return false; }
    bool addsAbsoluteDelta() const override { return false; }

private:
    u32 getResolutionAdjustValue() const { return getResolutionAdjust(); }
    void setResolutionAdjustValue(u32 mode) { setResolutionAdjust(mode); }
};

class cGUIInstText : public cGUIInstMessage {
    KX_DECLARE_CLASS(cGUIInstText)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void buildEventList(KxPropertyList& list) override;
    bool isTypingText() const override { return true; }

    void stayCancel() { raiseTypingFlags(TYPING_STAY_CANCEL); }
    void nextPage() { raiseTypingFlags(TYPING_NEXT_PAGE); }
};
