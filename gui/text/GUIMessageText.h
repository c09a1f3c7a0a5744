#pragma once
// nGUI::MessageText: what the message and text objects and the message and
// text instances share. It keeps the text settings, the tag list the
// analyser made, the draw lists and buffer ranges of the base pass and the
// two font-filter passes, and the typing state; it analyses and lays texts
// out, builds and writes the glyph strips with their filter copies, draws
// them, and types texts character by character and page by page.
//
// The owner (a layout object or an instance) derives from it next to its
// own base and supplies what differs: its GUI unit and layout, the box the
// text is placed in, its world matrices, how it shows that it holds text,
// and which notification of the unit a step goes to.
#include "core/math/KxRect.h"
#include "core/math/KxVector.h"
#include "gui/message/GUITextTarget.h"
#include "gui/system/GUIMessageTag.h"
#include "gui/system/sGUI.h"

class rGUI;
class rGUIFont;
class cGUIFontFilter;

namespace nGUI {

class Draw;
struct GlyphContext;

class MessageText : public TextTarget {
public:
    // Text flags.
    static constexpr u32 TEXT_AUTO_SCALE = 1u << 0;
    static constexpr u32 TEXT_MONOSPACE = 1u << 1;
    static constexpr u32 TEXT_USE_RUBY = 1u << 2;
    static constexpr u32 TEXT_TAGS = 1u << 3;
    static constexpr u32 TEXT_AUTO_SHORTENING = 1u << 4;
    static constexpr u32 TEXT_RELAYOUT = 1u << 16;
    static constexpr u32 TEXT_BASE_LIST_BUILT = 1u << 17;
    static constexpr u32 TEXT_FILTER_REPLACES_BASE = 1u << 18;
    // Typing flags.
    static constexpr u32 TYPING_EVENT = 1u << 0;
    static constexpr u32 TYPING_REPORT_CHARS = 1u << 1;
    static constexpr u32 TYPING_STAY_CANCEL = 1u << 8;
    static constexpr u32 TYPING_NEXT_PAGE = 1u << 9;
    static constexpr u32 TYPING_SHOW_PAGE = 1u << 10;
    static constexpr u32 TYPING_SKIP_TO_STOP = 1u << 11;
    static constexpr u32 TYPING_RELEASE_MASK = 0xF00;
    enum TypingState : u32 { IDLE, TYPING, TIMED_WAIT, WAIT_STAY, WAIT_PAGE, WAIT_HIDE };
    static constexpr u32 FILTER_NONE = 0xFFFFFFFFu;
    static constexpr u32 FILTER_SYSTEM = 1u << 24;
    // The text bit field's default: LetterVAlign 3, IconColorType 2, BlendState 1.
    static constexpr u32 INITIAL_BITS = 3u << 10 | 2u << 16 | 1u << 24;

    // One pass: its draw list and its ranges of the shared buffers.
    struct Pass {
        MTag* mpList = nullptr;
        sGUI::Range mVertices;
        sGUI::Range mIndices;
    };

    MessageText() = default;
    virtual ~MessageText() = default;
    MessageText(const MessageText&) = delete;
    MessageText& operator=(const MessageText&) = delete;

    // ---- Operations a derived text may replace ----
    virtual void setMessage(const char* text, u32 length, s32 page);
    virtual void setMessageWithAlternatives(const char* text, s32 speaker, s32 listener, u32 length);
    virtual void clearMessage();
    virtual void relayout();
    virtual MTag* getFirstShownTag() const { return isTypingText() ? mpPageStart : mpTags; }
    virtual MTag* getShownEndTag() const { return isTypingText() ? mpCurrent : nullptr; }
    virtual bool isTypingText() const { return false; }
    virtual void applyCommandToDraw(GlyphContext&, MTag*) {}
    virtual void drawCommandItem(Draw&, MTag*) {}
    virtual void setTypingSpeed(f32 speed);
    virtual void onCommandTyped(void*, u32) {}
    virtual bool isStopCommand(void*) { return false; }

    // ---- What the owner supplies ----
    virtual uGUI* textOwnerUnit() const = 0;
    virtual rGUI* textLayout() const = 0;
    // Left, top and right edge of the text box.
    virtual void getTextBox(f32& left, f32& top, f32& right) const = 0;
    virtual u32 textTargetKind() const = 0;
    virtual void onHoldingText(bool holding) = 0;
    virtual void notifyTextTyped(u32 count) = 0;
    virtual void notifyCharTyped(u32 code) = 0;
    virtual void notifyTypingState(u32 state, u32 old) = 0;
    virtual void hideText() = 0;
    virtual bool drawsIn3D() const = 0;
    virtual void setTextMatrices(Draw& draw) = 0;
    // Objects stop a fast forward at stop commands; instances pass over them.
    virtual bool stopsAtCommands() const { return true; }
    // Objects add the frame delta's absolute value, instances the value.
    virtual bool addsAbsoluteDelta() const { return true; }

    // ---- TextTarget ----
    void getTextSettings(TextSettings& out) const override;
    rGUIFont* findTextFont(u32 id) const override { return getFont(id); }
    uGUI* getTextOwner() const override { return textOwnerUnit(); }

    // ---- Text ----
    void setText(const char* text);
    void setMessageId(u32 id);
    void setMessageIndex(const char* label);
    const char* getMessageIndex() const { return mpLabel; }
    rGUIFont* getFont(u32 id) const;
    u32 getFontFilterId(u32 slot) const { return slot < 2 ? mFontFilter[slot] : FILTER_NONE; }
    // The filter object a filter id names, or null.
    cGUIFontFilter* findFontFilter(u32 id) const;
    void setFontFilter(u32 slot, u32 id);
    MTag* getTags() const { return mpTags; }
    bool hasText() const { return mpTags != nullptr; }

    // ---- Queries ----
    u32 getShownCharCount() const;
    u32 getLineCharCount(u32 line, u32 page, bool withIcons) const;
    u32 getPageCharCount(u32 page, bool withIcons) const;
    void getCharPosition(u32 n, u32 line, u32 page, bool withIcons, f32& x, f32& y) const;
    void getLinePosition(u32 line, u32 page, f32& x, f32& y) const;
    u32 getCurrentPage() const;

    // ---- Typing ----
    void updateText(f32 delta);
    void typeStep();
    void showRestOfPage();
    void setTypingState(u32 state);
    MTag* setPage(u32 page, bool typing);
    // The index of the current tag from the head (-1 without text) and the state.
    void getTypingPosition(s32& index, u32& state) const;
    void setTypingPosition(s32 index, u32 state);
    u32 getTypingState() const { return mTypingState; }
    u32 getTypingFlags() const { return mTypingFlags; }
    void setTypingFlags(u32 flags) { mTypingFlags = flags; }
    void raiseTypingFlags(u32 bits) { mTypingFlags |= bits; }
    u32 getShownChars() const { return mShown; }
    f32 getElapsed() const { return mElapsed; }
    MTag* getPageStart() const { return mpPageStart; }
    MTag* getCurrentTag() const { return mpCurrent; }

    // ---- Drawing ----
    void drawText(Draw& draw);
    void releaseDrawBuffers();
    void invalidateTextVertices();
    const Pass& getPass(u32 index) const { return index == 0 ? mBase : mFilterPass[index - 1]; }

    // ---- Properties (the accessors the owners register) ----
    u32 getColor() const { return mColor; }
    void setColor(u32 colour);
    u8 getAlpha() const { return u8(mColor >> 24); }
    void setAlpha(u8 alpha) { setColor((mColor & 0xFFFFFF) | u32(alpha) << 24); }
    void setRGB(u32 colour) { setColor((mColor & 0xFF000000u) | (colour & 0xFFFFFF)); }
    u32 getFontStyleId() const { return mFontStyleId; }
    void setFontStyleId(u32 id);
    u32 getBlendState() const { return bits(24, 8); }
    void setBlendState(u32 v) { setBits(24, 8, v); }
    u32 getFontValue() const { return mFont; }
    void setFontValue(u32 v) { mFont = v; }
    u32 getFontFilter0() const { return mFontFilter[0]; }
    void setFontFilter0(u32 id) { setFontFilter(0, id); }
    u32 getFontFilter1() const { return mFontFilter[1]; }
    void setFontFilter1(u32 id) { setFontFilter(1, id); }
    u32 getSamplerState() const { return bits(12, 4); }
    void setSamplerState(u32 v);
    u32 getAutoWrap() const { return bits(18, 2); }
    void setAutoWrap(u32 v) { setBits(18, 2, v); }
    bool getAutoShortening() const { return (mTextFlags & TEXT_AUTO_SHORTENING) != 0; }
    void setAutoShortening(bool on) { setTextFlag(TEXT_AUTO_SHORTENING, on); }
    bool getAutoScale() const { return (mTextFlags & TEXT_AUTO_SCALE) != 0; }
    void setAutoScale(bool on) { setTextFlag(TEXT_AUTO_SCALE, on); }
    bool getMonospace() const { return (mTextFlags & TEXT_MONOSPACE) != 0; }
    void setMonospace(bool on) { setTextFlag(TEXT_MONOSPACE, on); }
    bool getUseRuby() const { return (mTextFlags & TEXT_USE_RUBY) != 0; }
    void setUseRuby(bool on) { setTextFlag(TEXT_USE_RUBY, on); }
    s32 getLineSpace() const { return mLineSpace; }
    void setLineSpace(s32 v) { mLineSpace = s16(v); }
    s32 getLetterSpace() const { return mLetterSpace; }
    void setLetterSpace(s32 v) { mLetterSpace = s16(v); }
    u32 getTextDirection() const { return mTextDirection & 1; }
    void setTextDirection(u32 v) { mTextDirection = v & 1; }
    u32 getLayoutValue() const { return bits(0, 8); }
    void setLayoutValue(u32 v) { setBits(0, 8, v); }
    u32 getLetterHAlign() const { return bits(8, 2); }
    void setLetterHAlign(u32 v) { setBits(8, 2, v); }
    u32 getLetterVAlign() const { return bits(10, 2); }
    void setLetterVAlign(u32 v) { setBits(10, 2, v); }
    u32 getIconColorType() const { return bits(16, 2); }
    void setIconColorType(u32 v) { setBits(16, 2, v); }
    KxSize getFontSize() const { return mFontSize; }
    void setFontSize(KxSize size);
    KxVector2 getSize() const { return mSize; }
    void setSize(KxVector2 size) { mSize = size; }
    u32 getMessageId() const { return mMessageId; }
    f32 getTypingSpeed() const { return mTypingSpeed; }
    bool getTypingEvent() const { return (mTypingFlags & TYPING_EVENT) != 0; }
    void setTypingEvent(bool on) { mTypingFlags = on ? (mTypingFlags | TYPING_EVENT) : (mTypingFlags & ~TYPING_EVENT); }
    // Bits 20-23: ResolutionAdjust of objects, Billboard of instances.
    u32 getField20() const { return bits(20, 4); }
    bool setField20(u32 v);
    f32 getExtentWidth() const { return mExtentWidth; }
    f32 getExtentHeight() const { return mExtentHeight; }
    u32 getTextFlags() const { return mTextFlags; }

protected:
    u32 bits(u32 shift, u32 count) const { return (mBits >> shift) & ((1u << count) - 1); }
    void setBits(u32 shift, u32 count, u32 v) {
        const u32 mask = ((1u << count) - 1) << shift;
        mBits = (mBits & ~mask) | (v << shift & mask);
    }
    void setTextFlag(u32 bit, bool on) { mTextFlags = on ? (mTextFlags | bit) : (mTextFlags & ~bit); }

private:
    void analyze(const char* text, u32 length, s32 page, bool alternatives, s32 speaker, s32 listener);
    void resetTyping(u32 state);
    // The next shown-range end: typing texts stop at the next page tag.
    bool endsShownRange(const MTag* tag, const MTag* end) const;
    void buildDrawList(Pass& pass, cGUIFontFilter* filter);
    bool allocDrawBuffers(Pass& pass, cGUIFontFilter* filter);
    void writeVertices(Pass& pass, cGUIFontFilter* filter, u32 depth);
    void writeGlyphQuad(GlyphContext& context, const MTag* tag);
    void issueDraws(Draw& draw, Pass& pass, cGUIFontFilter* filter);
    void drawPass(Draw& draw, Pass& pass, cGUIFontFilter* filter, u32 depth);
    void releasePass(Pass& pass);
    u32 iconColorOf(u32 textColor, u32 current) const;
    bool acceptsIcon(cGUIFontFilter* filter) const;

    MTag* mpTags = nullptr;
    Pass mBase;
    f32 mExtentWidth = 0.0f;
    f32 mExtentHeight = 0.0f;
    u32 mFontStyleId = 0xFFFFFFFFu;
    u32 mColor = 0xFFFFFFFFu;
    KxSize mFontSize{16, 16};
    KxVector2 mSize{0.0f, 0.0f};
    u32 mTextFlags = TEXT_TAGS;
    u32 mFont = 0;
    u32 mBits = INITIAL_BITS;
    s16 mLineSpace = 0;
    s16 mLetterSpace = 0;
    u32 mTextDirection = 0;
    u32 mMessageId = 0xFFFFFFFFu;
    const char* mpLabel = nullptr;
    u32 mFontFilter[2] = {FILTER_NONE, FILTER_NONE};
    Pass mFilterPass[2];

    u32 mTypingFlags = 0;
    f32 mTypingSpeed = 10.0f;
    u32 mTypingState = IDLE;
    f32 mElapsed = 0.0f;
    f32 mInterval = 10.0f;
    u32 mShown = 0;
    MTag* mpPageStart = nullptr;
    MTag* mpCurrent = nullptr;
    // Inside ruby text while typing (between an opening and a closing kind-15 tag).
    bool mInRubyText = false;
};

// Registers the properties of the message classes, from "Color" to
// "MessageIndex", on `owner` (a class deriving from MessageText).
template <class Owner>
void addMessageProperties(KxPropertyList& list, Owner* owner);
// "TypingSpeed" and "TypingEvent".
template <class Owner>
void addTypingProperties(KxPropertyList& list, Owner* owner);

}  // namespace nGUI
