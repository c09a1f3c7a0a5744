#pragma once
// uSpecialContentsCreditGUI (GUI id 64): the extras' port staff credits, a
// fixed show of about two minutes. A blank opening, two title logos and the
// caption are shown as stages; then the staff list scrolls up (an opening
// block, the two-column list with its company blocks, a closing block and
// the maker logo) while a slideshow of eleven pictures runs beside it; the
// maker logo holds last. The extras screen drives the stages, the scroll
// and the pause; this unit keeps the timers and moves the parts each frame.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/front/cPortStaffList.h"
#include "game/gui/front/uSpecialContentsGUIs.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjMessage;
class cGUIObjTexture;
class rGUIMessage;

class uSpecialContentsCreditGUI : public cSpecialContentsGUI {
    KX_DECLARE_CLASS(uSpecialContentsCreditGUI)

public:
    static constexpr const char* STAFF_MESSAGES = "msgCommon\\credit_staff_name";
    static constexpr const char* JOB_MESSAGES = "msgCommon\\credit_job_name_jpn";
    static constexpr const char* CAPTION = "Multi Platform Port Staff";
    static constexpr s32 STAGE_NUM = 5;
    static constexpr s32 TEXTURE_NUM = 13;
    static constexpr s32 PICTURE_NUM = 11;
    static const f32 STAGE_SECONDS[STAGE_NUM];
    // T[0] and T[1] are the company logos, T[2]-T[12] the slideshow.
    static const s32 TEXTURES[TEXTURE_NUM];
    static constexpr f32 SCROLL_START = 1080.0f;
    static constexpr f32 SHOW_SECONDS = 120.0f;
    static constexpr f32 PICTURE_SECONDS = 8.0f;
    static constexpr f32 MAKER_OFFSET = -125.0f;
    static constexpr f32 MAKER_GAP = 665.0f;
    static constexpr f32 PICTURE_START = 540.0f;
    static constexpr f32 BLOCK_GAP = 540.0f;
    static constexpr s32 PAUSE_ACTION = 43;
    enum Mode : s32 { MODE_NONE = -1, MODE_STAGE = 0, MODE_SCROLL = 1 };
    enum Sequence : u32 { SEQ_RUN = 1, SEQ_OPEN = 2, SEQ_CLOSE = 3, SEQ_CHANGE = 1000011 };

    uSpecialContentsCreditGUI();
    ~uSpecialContentsCreditGUI() override;
    uSpecialContentsCreditGUI(const uSpecialContentsCreditGUI&) = delete;
    uSpecialContentsCreditGUI& operator=(const uSpecialContentsCreditGUI&) = delete;

    void init() override;
    void move() override;

    void begin();
    // 0-4; -1 does nothing.
    void showStage(s32 stage);
    void hideStage();
    bool isStageHidden();
    bool isStageTimeUp() const { return mStageCountdown < 0.0f; }
    // Answers the scroll time: the show less its five stages.
    f32 startScroll();
    bool isScrollFinished() const { return mScrollLeft == 0.0f; }
    void end();
    void pushButtonGuide();
    // The pause: "Speed" of the nine animated parts (0 stops them).
    void setPartsSpeed(f32 speed);
    static f32 scrollSeconds();

    bool mHalted = false;
    s32 mMode = MODE_NONE;
    s32 mStage = -1;
    f32 mStageCountdown = 0.0f;
    f32 mScrollLeft = 0.0f;
    f32 mPictureTimer = 0.0f;
    s32 mPictureStep = -1;
    // Kept also without the layout: the pictures' textures, the picture
    // part's sequence and the scroll's positions.
    s32 mPicture0 = -1;
    s32 mPicture1 = -1;
    u32 mPictureSequence = 0;
    f32 mOpeningY = 0.0f;
    f32 mListY = 0.0f;
    f32 mClosingY = 0.0f;
    f32 mMakerY = 0.0f;
    cPortStaffList mList;

private:
    struct Block {
        cGUIInstNull* mpName = nullptr;
        cGUIInstNull* mpLogo = nullptr;
    };
    class MessageSource;

    void loadMessages();
    void bindParts();
    void hideParts();
    void buildStaffList();
    void applyBlocks();
    cGUIInstNull* cloneBlock(cGUIInstance* source);
    cGUIInstance* stageInstance(s32 stage);
    void stepScroll(f32 dt);
    void stepSlideshow(f32 dt);
    void placeParts(f32 y);
    void setPicture(cGUIObjTexture* object, s32& mirror, s32 texture);
    void switchPicture(u32 sequence, bool reset);
    f32 height(cGUIObjMessage* text) const;

    rGUIMessage* mpStaffMessages = nullptr;
    rGUIMessage* mpJobMessages = nullptr;
    cGUIInstance* mpTitle1 = nullptr;
    cGUIInstance* mpTitle1Eng = nullptr;
    cGUIInstance* mpTitle2 = nullptr;
    cGUIInstance* mpTitle2Eng = nullptr;
    cGUIInstance* mpMaker = nullptr;
    cGUIInstance* mpCaption = nullptr;
    cGUIObjMessage* mpCaptionText = nullptr;
    cGUIInstance* mpPicture = nullptr;
    cGUIObjTexture* mpPic0 = nullptr;
    cGUIObjTexture* mpPic1 = nullptr;
    cGUIInstance* mpList = nullptr;
    cGUIObjMessage* mpJobColumn = nullptr;
    cGUIObjMessage* mpNameColumn = nullptr;
    cGUIInstance* mpCompanyTemplate = nullptr;
    cGUIInstance* mpOpening = nullptr;
    cGUIObjMessage* mpOpeningTitle = nullptr;
    cGUIObjMessage* mpOpeningNames = nullptr;
    cGUIInstance* mpClosing = nullptr;
    cGUIObjMessage* mpClosingTitle = nullptr;
    cGUIObjMessage* mpClosingNames = nullptr;
    cGUIInstance* mpBackground = nullptr;
    cGUIInstance* mpLogoTemplate = nullptr;
    cGUIInstance* mpChara = nullptr;
    cGUIInstance* mpStage = nullptr;
    std::vector<Block> mBlocks;
    cButtonGuideRequest mGuide;
};
