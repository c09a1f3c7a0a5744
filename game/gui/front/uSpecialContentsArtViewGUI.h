#pragma once
// uSpecialContentsArtViewGUI (GUI id 61): the gallery's full-screen viewer
// of one picture (group 0-9, index within the group) with a text window
// that pages through the picture's commentary, a zoom of 1.0 to 1.5 times
// with panning of the zoomed picture, and a button guide. Groups 8 and 9
// are the add-on content's: their pictures lie under the add-on folder of
// the layout textures and their texts in the add-on message file.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/front/uSpecialContentsGUIs.h"

class cGUIInstance;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjMessage;
class rGUIMessage;

class uSpecialContentsArtViewGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsArtViewGUI)

public:
    static constexpr const char* LAYOUT = "UI\\4_menu\\43_extra\\extra_art_view";
    static constexpr s32 GROUP_NUM = 10;
    static constexpr s32 INDEX_NUM = 23;
    static constexpr s32 PAGE_MAX = 12;
    // Every picture owns this many message numbers, one a page.
    static constexpr s32 MESSAGES_PER_PICTURE = 12;
    enum Mode : s32 { MODE_IDLE = 0, MODE_OPEN = 3, MODE_OPEN_ANIMATED = 4, MODE_CLOSED = 5 };
    enum Flow : u32 { FLOW_OPEN = 4, FLOW_CLOSE = 5 };
    // Object ids in the text window's animation.
    enum WindowObject : u32 { PAGE_COUNT_OBJECT = 6, PAGING_OBJECT = 9, FIRST_MARKER_OBJECT = 13 };
    enum Sequence : u32 {
        SEQ_TEXT_SHOWN = 2,
        SEQ_TEXT_HIDDEN = 3,
        SEQ_ONE_PAGE = 10012,
        SEQ_PAGES = 1000033,
        SEQ_PAGE_COUNT_BASE = 1000015,
        SEQ_MARKER_CURRENT = 1,
        SEQ_MARKER_OTHER = 7,
    };
    static constexpr u32 PICTURE_TEXTURE = 56;
    static constexpr u32 PATH_LIMIT = 259;
    // Tuning of zoom and pan (the screen reads the dead zones and speeds).
    static constexpr s32 STICK_DEAD_ZONE = 10000;
    static constexpr s32 POINTER_DEAD_ZONE = 5;
    static constexpr f32 ZOOM_STEP = 0.025f;
    static constexpr f32 SCALE_MAX = 1.5f;
    static constexpr f32 SCALE_MIN = 1.0f;
    static constexpr f32 STICK_PAN_SPEED = 25.0f;
    static constexpr f32 POINTER_PAN_SPEED = 30.0f;
    static constexpr f32 CLAMP_TOLERANCE = 2.0f;
    static constexpr f32 PAN_THRESHOLD = 1.0005f;
    // The picture's size on the design screen when the layout gives none.
    static constexpr f32 DEFAULT_WIDTH = 1280.0f;
    static constexpr f32 DEFAULT_HEIGHT = 720.0f;

    uSpecialContentsArtViewGUI();
    ~uSpecialContentsArtViewGUI() override;
    uSpecialContentsArtViewGUI(const uSpecialContentsArtViewGUI&) = delete;
    uSpecialContentsArtViewGUI& operator=(const uSpecialContentsArtViewGUI&) = delete;

    void init() override;
    void move() override;
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    // Opens picture (mGroup, mIndex); `animate` plays the opening flow 4.
    void openPicture(bool animate);
    void closePicture();
    // True when the picture has more than one page.
    bool prevPage();
    bool nextPage();
    void toggleTextWindow();
    // > 0 in, < 0 out, 0 only clamps.
    void zoom(s32 direction);
    void pan(s32 x, s32 y, s32 speed, s32 deadX, s32 deadY);
    void resetView();
    void clearText();
    bool isPointerOnInstance(const char* instance) { return isPointerOn(instance); }
    bool isPictureIdle();
    void pushButtonGuide();
    bool isOpen() const { return mMode == MODE_OPEN || mMode == MODE_OPEN_ANIMATED; }
    // Open with a picture of the tables.
    bool isPictureShown() const { return isOpen() && pageCount() > 0; }
    // The closing flow has run.
    bool isClosingDone();

    // Page count of (group, index) in the Japanese (0) or English table; 0
    // outside the tables.
    static s32 pageCountOf(s32 group, s32 index, bool japanese);
    // The first message number of the picture; -1 outside groups 0-9.
    static s32 firstMessageOf(s32 group, s32 index);
    // The picture's texture path; false (and "" in `out`) outside groups 0-9.
    static bool picturePathOf(char (&out)[PATH_LIMIT + 1], s32 group, s32 index, bool japanese, bool vxCleared,
                              bool qkCleared);
    // The open picture's page count in the text language's table.
    s32 pageCount() const;
    const char* currentText() const;

    s32 mGroup = 0;
    s32 mIndex = 0;
    s32 mMode = MODE_IDLE;
    s32 mMessage = 0;
    s32 mPage = 1;
    f32 mPanX = 0.0f;
    f32 mPanY = 0.0f;
    f32 mHalfX = 0.0f;
    f32 mHalfY = 0.0f;
    // The picture's placement (the picture instance's when it is bound).
    f32 mSclX = 1.0f;
    f32 mSclY = 1.0f;
    f32 mPosX = 0.0f;
    f32 mPosY = 0.0f;
    f32 mWidth = DEFAULT_WIDTH;
    f32 mHeight = DEFAULT_HEIGHT;
    bool mTextShown = false;
    bool mPointerOnText = false;
    // What the page indicator shows.
    bool mPagingVisible = false;
    u32 mPagingSequence = 0;
    u32 mPageCountSequence = 0;
    bool mTestimonyVisible = false;
    u32 mTestimonyFrame = 0;
    u32 mMarkerSequences[PAGE_MAX] = {};
    u32 mTextSequence = 0;
    cButtonGuideRequest mGuide;

private:
    bool isJapanese() const;
    const rGUIMessage* messagesOf(s32 group) const;
    void loadMessageFiles();
    void bindParts();
    void showPage();
    void refreshPageIndicator();
    void refreshMarkers();
    // Show the indicator's state (and the markers') on the text window's objects.
    void applyIndicator();
    void applyMarkers();
    void setLanguageFrames(u32 frame);
    void loadPictureTexture();
    void playFlow(u32 flow);
    void clampPan();
    void placePicture();
    void halfOffsets();

    rGUIMessage* mpMessages = nullptr;
    rGUIMessage* mpAddOnMessages = nullptr;
    cGUIInstNull* mpPicture = nullptr;
    cGUIInstance* mpTextWindow = nullptr;
    cGUIObjMessage* mpTextJpn = nullptr;
    cGUIObjMessage* mpTextEng = nullptr;
    // The text window's indicator: the paging arrows (object 9) with their
    // scale, the page count (object 6) with its markers (13-24) and the
    // testimony mark.
    cGUIObjChildAnimationRoot* mpPaging = nullptr;
    cGUIObject* mpPagingScale = nullptr;
    cGUIObjChildAnimationRoot* mpPageCount = nullptr;
    cGUIObjChildAnimationRoot* mpMarkers[PAGE_MAX] = {};
    cGUIObject* mpTestimony = nullptr;
};
