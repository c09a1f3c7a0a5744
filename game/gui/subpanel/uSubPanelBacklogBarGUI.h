#pragma once
// uSubPanelBacklogBarGUI: the back log's scroll bar on the lower screen. The
// back-log GUI sets its range and reads its position; the controller shows
// and hides it with the back log.
#include "game/gui/subpanel/cScrollGUI.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class uSubPanelBacklogBarGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelBacklogBarGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\04_log\\backlog_scroll";
    static constexpr u32 DRAW_PRIORITY = 400;

    // The back log's bar: its hooks do nothing.
    class cBackLogScroll : public cScrollGUI {
        KX_DECLARE_CLASS(cBackLogScroll)

    public:
        void onBind() override {}
        void onReset() override {}
        void onUpdate() override {}
    };
    using Handler = void (*)(uSubPanelBacklogBarGUI* bar);

    explicit uSubPanelBacklogBarGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The second pass also steps the bar.
    void update() override;

    // Both only once the back log has set a range.
    void showBar();
    void hideBar();
    cBackLogScroll& getScroll() { return mScroll; }
    bool isDragging() const { return mDragging; }

    Handler mpPending = &noHandler;
    cGUIInstAnimation* mpAnimScrollBar = nullptr;
    cBackLogScroll mScroll;
    bool mRangeSet = false;
    f32 mScrollBarSize = 0.0f;
    f32 mScrollBarPosY = 0.0f;
    f32 mScrollBarNewPosY = 0.0f;
    f32 mScrollBarOldPosY = 0.0f;
    f32 mScrollBarPosOffset = 0.0f;
    bool mDragging = false;
    // Set by the back log while buttons or the wheel scroll it.
    u8 mScrolling = 0;

private:
    static void noHandler(uSubPanelBacklogBarGUI*) {}
    static void onDragStart(void* bar) { static_cast<uSubPanelBacklogBarGUI*>(bar)->mDragging = true; }
    static void onDragEnd(void* bar) { static_cast<uSubPanelBacklogBarGUI*>(bar)->mDragging = false; }
};
