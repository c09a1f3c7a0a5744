#pragma once
// uPageNoGUI: the page number of a multi-page view ("page/last"), shown and
// hidden with the frame's appear and disappear sequences; the court record
// owns one for its item pages and steps it with its arrows.
#include <string>

#include "game/gui/framework/uAppGUI.h"

class cGUIObjMessage;

class uPageNoGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPageNoGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\02_common\\page_no";
    static constexpr u32 INSTANCE_ROOT = 6;
    static constexpr u32 INSTANCE_FRAME = 2;
    static constexpr u32 OBJECT_PAGE = 4;
    static constexpr u32 OBJECT_TOTAL = 6;
    static constexpr u32 OBJECT_SEPARATOR = 7;
    static constexpr u32 SEQ_IDLE = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_DISAPPEAR = 3;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 DRAW_PRIORITY = 400;
    enum Routine : u32 { ROUTINE_IDLE = 0, ROUTINE_APPEARING = 1, ROUTINE_DISAPPEARING = 2 };

    uPageNoGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    // Not drawn while the sub-panel shows the back log.
    void draw(cDraw& draw) override;

    // `n` counts from 0; the text shows n + 1.
    void setPage(s32 n);
    // The last page; 0 (a single page) hides the number.
    void setPageMax(s32 n);
    s32 getPage() const { return mPage; }
    s32 getPageMax() const { return mPageMax; }
    // Both only with the root: mode 0 places the root at (1440, 764).
    void show(s32 mode);
    void hide();
    void nextPage();
    void previousPage();
    // Bit n (0 or 1) of the arrow bits the owner sets.
    bool isArrowPressed(u32 n) const { return n < 2 && (mArrowBits >> n & 1u) != 0; }
    void setRootPosition(const KxVector4& position);
    u32 getRoutine() const { return mRno & 0xFFu; }
    // The texts last written into the page and total objects.
    const std::string& getPageText() const { return mPageText; }
    const std::string& getTotalText() const { return mTotalText; }

    cGUIInstance* mpParent = nullptr;
    cGUIInstance* mpFrame = nullptr;
    cGUIObjMessage* mpPageObject = nullptr;
    cGUIObjMessage* mpTotalObject = nullptr;
    cGUIObjMessage* mpSeparatorObject = nullptr;
    u32 mArrowBits = 0;
    s32 mMode = 0;

private:
    s32 getPageProperty() const { return mPage; }
    s32 getPageMaxProperty() const { return mPageMax; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | routine; }
    static void writeText(cGUIObjMessage* object, std::string& kept, const char* text);
    void writeNumber(cGUIObjMessage* object, std::string& kept, s32 value);

    s32 mPage = 0;
    s32 mPageMax = 0;
    std::string mPageText;
    std::string mTotalText;
};
