#pragma once
// uMovieSubtitleGUI: one subtitle line over a movie, made by data through
// its class record and driven by its operation record, which a timed data
// source writes; it only shows what the record says. uMovieTextureDraw: the
// movie's picture as one quad over the whole viewport, made by the movie cut.
#include "app/unit/cUnit.h"
#include "core/object/KxObject.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIObjMessage;
class rGUIMessage;
class rTexture;

class uMovieSubtitleGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMovieSubtitleGUI)

public:
    static constexpr const char* LAYOUT = "UI\\5_guide\\51_film\\film_sub_jpn";
    static constexpr const char* MESSAGES = "msg\\movie_subtitle_jpn";
    static constexpr u32 SCREEN_LAYER = 23;
    static constexpr u32 DRAW_PRIORITY = 100001;
    static constexpr u32 UNIT_DRAW_PRIORITY = 100010;
    // "字幕設定" at this value never draws the subtitle.
    static constexpr u8 SUBTITLES_OFF = 1;

    // What the data source writes; only Visible, ShowType and MsgID_0 are read.
    class cOperation : public KxObject {
        KX_DECLARE_CLASS(cOperation)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        bool mVisible = false;
        s32 mShowType = 0;
        s32 mMsgId0 = 0;
        s32 mMsgId1 = 0;
        f32 mUpMsgOfs = 0.0f;
        f32 mDownMsgOfs = 0.0f;
    };

    uMovieSubtitleGUI();
    ~uMovieSubtitleGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // ShowType 0 shows message MsgID_0 while Visible is set; 1 hides the
    // text; other values change nothing.
    void move() override;
    void draw(cDraw& draw) override;
    // The option lets the subtitle draw.
    static bool isDrawAllowed();

    rGUIMessage* mpMessages = nullptr;
    cGUIInstance* mpNull = nullptr;
    cGUIInstance* mpFilm = nullptr;
    cGUIObjMessage* mpText = nullptr;
    cOperation mOperationData;
    s32 mShownMessage = -1;
    u32 mUnitDrawPriority = UNIT_DRAW_PRIORITY;
};

class uMovieTextureDraw : public cUnit {
    KX_DECLARE_CLASS(uMovieTextureDraw)

public:
    // Keeps `texture` (may be null) with a reference of its own.
    explicit uMovieTextureDraw(rTexture* texture = nullptr);
    ~uMovieTextureDraw() override;
    uMovieTextureDraw(const uMovieTextureDraw&) = delete;
    uMovieTextureDraw& operator=(const uMovieTextureDraw&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    // One opaque white screen quad with the texture from (0, 0) to the
    // draw context's viewport width and height.
    void draw(cDraw& draw) override;
    rTexture* getTexture() const { return mpTexture; }

private:
    rTexture* mpTexture = nullptr;
};
