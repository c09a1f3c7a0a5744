#pragma once
// uTextcutGUIImpl: one page slot of the text-page GUI over the layout
// "UI\2_doc\23_txtcut\txtcut": the page text and its title, the page
// number, the two page arrows and the offset the court record drags the
// page by. Parts the layout lacks (or gives another class) stay null and
// their operations do nothing.
#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstNull;
class cGUIInstAnimation;
class cGUIObject;
class cGUIObjMessage;
class cGUIObj2D;

class uTextcutGUIImpl : public uAppGUI {
    KX_DECLARE_CLASS(uTextcutGUIImpl)

public:
    static constexpr const char* LAYOUT = "UI\\2_doc\\23_txtcut\\txtcut";
    static constexpr u32 SEQ_UNTITLED = 1000000;
    static constexpr u32 SEQ_TITLED = 1000001;
    static constexpr u32 SEQ_ARROW_SHOWN = 1;
    static constexpr u32 SEQ_ARROW_PRESSED = 10009;
    static constexpr u32 SEQ_ARROW_HIDDEN = 10012;
    static constexpr u32 ARROW_HIT_OBJECT = 22;
    enum Arrow : u32 { ARROW_LEFT = 0, ARROW_RIGHT = 1, ARROW_NONE = 2 };

    uTextcutGUIImpl();
    // The GUI language is Japanese (the caption object and the text-page
    // files follow it); without the GUI system it counts as Japanese.
    static bool isJapanese();
    // The set-up at once, so the owner's first page lands on found parts:
    // the layout loaded and played, drawn in view 1, hidden, the parts
    // looked up. The unit's own start adds nothing.
    void create();
    void init() override {}

    // Titled pages play the text instance's titled sequence; a null title
    // or content clears its object.
    void setText(const char* content, const char* title);
    void show();
    void hide();
    void setArrowsAllowed(s32 allowed) { mArrowsAllowed = allowed; }
    s32 getArrowsAllowed() const { return mArrowsAllowed; }
    void setColor(const KxVector4& colour);
    void setPageOffsetX(f32 x);
    KxVector4 getPageNumberPos() const;
    f32 getPageScaleX() const;
    // The arrow under the pointer in a frame it was pressed, ARROW_NONE
    // otherwise; an arrow counts only while shown.
    u32 hitTestArrows();
    void pressArrow(u32 side);
    u32 getArrowSequence(u32 side) const;
    void setSwiping(u8 swiping) { mSwiping = swiping; }
    u8 isSwiping() const { return mSwiping; }

    cGUIInstNull* mpNull = nullptr;
    cGUIInstAnimation* mpText = nullptr;
    cGUIObjMessage* mpTitle = nullptr;
    cGUIObjMessage* mpCaption = nullptr;
    cGUIInstNull* mpPageNo = nullptr;
    cGUIInstAnimation* mpArrows[2] = {};
    cGUIObject* mpArrowHits[2] = {};
    cGUIObj2D* mpPageOffset = nullptr;
    u8 mSwiping = 0;
    s32 mArrowsAllowed = 0;

private:
    void findParts();
    void showArrows(bool shown);
    bool arrowHit(u32 side, const KxVector2& point) const;
};
