#pragma once
// cGUIMessageAnalyzer: turns one UTF-8 message text into the list of message
// tags (nGUI::MTag) that a text object or instance keeps, draws and types
// out, and lays the list out into lines and pages. It interprets the
// built-in tags, hands every other tag to the GUI system's tag handler, and
// lives for one call on its caller's stack; the list it produces belongs to
// the caller. Tags come from the GUI system's pool, 16 at a time.
//
// The parse half is in cGUIMessageAnalyzer.cpp, the layout half (measure,
// wrap, shorten, scale, place) in GUIMessageLayout.cpp.
#include "core/object/KxObject.h"
#include "gui/message/GUITextTarget.h"
#include "gui/system/GUIMessageTag.h"

class rGUIFont;

class cGUIMessageAnalyzer : public KxObject {
    KX_DECLARE_CLASS(cGUIMessageAnalyzer)

public:
    // Tag kinds.
    enum Kind : u32 {
        KIND_FONT = 0,
        KIND_SIZE = 1,
        KIND_COLOR = 2,
        KIND_SPEED = 3,
        KIND_CHAR = 4,
        KIND_ICON = 5,
        KIND_TAB = 6,
        KIND_WRAP = 7,
        KIND_TIME = 9,
        KIND_STAY = 10,
        KIND_PAGE = 11,
        KIND_DISP = 12,
        KIND_RUBY = 13,
        KIND_RUBY_BASE = 14,
        KIND_RUBY_TEXT = 15,
        KIND_CENTER = 16,
        KIND_LEFT = 17,
        KIND_RIGHT = 18,
        KIND_RGB = 20,
        KIND_STYLE = 21,
        KIND_LINE = 22,
        KIND_COMMAND = 23,
    };
    // Kind word bits above the kind.
    static constexpr u32 TAG_CLOSE = 1u << 8;
    static constexpr u32 TAG_ADVANCE = 1u << 9;
    static constexpr u32 TAG_TURNED = 1u << 10;
    static constexpr u32 TAG_SHIFTED = 1u << 11;

    // Status bits.
    static constexpr u32 STATUS_TOO_WIDE = 1u << 0;
    static constexpr u32 STATUS_TOO_TALL = 1u << 1;
    static constexpr u32 STATUS_MISSING_GLYPH = 1u << 2;
    static constexpr u32 STATUS_NO_FONT = 1u << 3;
    static constexpr u32 STATUS_POOL_EMPTY = 1u << 4;
    static constexpr u32 STATUS_NOT_TYPING = 1u << 5;

    // Mode bits.
    static constexpr u32 MODE_TYPES = 1u << 0;
    static constexpr u32 MODE_ONE_PAGE = 1u << 1;
    static constexpr u32 MODE_SKIP_LINE_END = 1u << 2;

    // Ruby states.
    enum RubyState : u32 { RUBY_NONE, RUBY_GROUP, RUBY_BASE, RUBY_TEXT };

    static constexpr u32 ARGUMENT_SIZE = 256;
    static constexpr u32 SPARE_BATCH = 16;
    static constexpr u8 PAGE_ALIGN_TARGET = 0xFF;
    static constexpr u32 MAX_CODE = 0x10FFFF;

    // The code of a tag name: its first four characters, the first in the
    // low byte ("SPD" is 0x00445053).
    static constexpr u32 tagCode(const char* name) {
        u32 code = 0;
        for (u32 i = 0; i < 4 && name[i] != '\0'; ++i) code |= u32(u8(name[i])) << (8 * i);
        return code;
    }

    // Wanted page -1: all pages.
    cGUIMessageAnalyzer(nGUI::TextTarget* target, s32 wantedPage);
    cGUIMessageAnalyzer() = default;
    ~cGUIMessageAnalyzer() override;
    cGUIMessageAnalyzer(const cGUIMessageAnalyzer&) = delete;
    cGUIMessageAnalyzer& operator=(const cGUIMessageAnalyzer&) = delete;

    // A derived analyser may take a tag before the GUI system sees it.
    virtual bool onCustomTag(u32 code, const char* argument, bool closing);

    void begin();
    // Parses and lays out; the head of the list, or null when the pool ran out.
    nGUI::MTag* analyze(const char* text, u32 length);
    // Appends the tags of `text` at the cursor (also from a tag handler).
    void parse(const char* text, u32 length);
    nGUI::MTag* addChar(u32 code, u32 kind);
    void addPage();
    nGUI::MTag* addCommandNode(void* payload, f32 width, f32 height);
    // Gives the analyser's own list back, adopts `list` and lays it out
    // again; the list (null when the pool ran out while wrapping).
    nGUI::MTag* relayout(nGUI::MTag* list);

    // ---- Layout ----
    void layout();
    void measure();
    bool wrapLine(nGUI::MTag* line);
    void shorten();
    void scaleToFit();
    void measurePages();
    void place();
    void placeRuby(nGUI::MTag* group, nGUI::MTag* rubyTextEnd);

    // ---- Queries on a laid-out list ----
    static u32 countChars(const nGUI::MTag* from, const nGUI::MTag* to, bool withIcons);
    static nGUI::MTag* findChar(nGUI::MTag* list, u32 n, u32 line, u32 page, bool withIcons);
    static void getCharPosition(nGUI::MTag* list, u32 n, u32 line, u32 page, bool withIcons, f32& x, f32& y);
    static void getLinePosition(nGUI::MTag* list, u32 line, u32 page, f32& x, f32& y);
    static nGUI::MTag* findPage(nGUI::MTag* list, u32 n);
    static nGUI::MTag* findLine(nGUI::MTag* list, u32 line, u32 page);

    // ---- State ----
    nGUI::MTag* getHead() const { return mpHead; }
    // Hands the list to the caller: the analyser forgets it.
    nGUI::MTag* takeList();
    u32 getStatus() const { return mStatus; }
    u32 getMode() const { return mMode; }
    f32 getPageWidth() const { return mPageWidth; }
    f32 getPageHeight() const { return mPageHeight; }
    nGUI::TextTarget* getTarget() const { return mpTarget; }
    const nGUI::TextSettings& getSettings() const { return mSettings; }
    void setSpeakerAlternative(s32 value) { mSpeaker = value; }
    void setListenerAlternative(s32 value) { mListener = value; }
    // The font on top of the font stack, or null.
    rGUIFont* getCurrentFont() const;

private:
    struct Stack {
        nGUI::MTag* mpTop = nullptr;
        u32 mDepth = 0;
    };
    enum StackId : u32 { STACK_FONT, STACK_SIZE, STACK_COLOR, STACK_RGB, STACK_STYLE, STACK_SPEED, STACK_NUM };
    struct Reader;

    // ---- Tags ----
    nGUI::MTag* takeTag(u32 kind);
    nGUI::MTag* append(u32 kind);
    nGUI::MTag* insertAfter(nGUI::MTag* at, u32 kind);
    // Appends a copy of `value` and pushes another copy on the stack.
    nGUI::MTag* pushAppend(StackId stack, const nGUI::MTag& value);
    void pop(StackId stack, bool keepBottom);
    const nGUI::MTag* top(StackId stack) const { return mStacks[stack].mpTop; }
    void appendCopy(const nGUI::MTag& value, u32 extraBits);

    // ---- Parsing ----
    void parseCharacter(Reader& reader, u32 code);
    bool readTag(Reader& reader);
    void applyTag(u32 code, const char* argument, bool closing);
    bool applyStyleTag(u32 code, const char* argument, bool closing);
    bool applyTypingTag(u32 code, const char* argument, bool closing);
    bool applyLayoutTag(u32 code, const char* argument, bool closing);
    bool applyRubyTag(u32 code, const char* argument, bool closing);
    void closeColor(StackId stack, u32 kind);
    void closeRubyText();
    void addLineEnd();
    void addAlternative(const char* argument, s32 alternative);
    void handOff(u32 code, const char* argument, bool closing);
    // True when the font has the texture of `index`; remembers the last
    // pair that had, as most characters of a text draw from one page.
    bool hasTexture(const rGUIFont* font, u32 index);
    void pushFont(rGUIFont* font);
    void popFont();
    void pushSize(f32 x, f32 y, u32 flag);
    void popSize();

    // ---- Layout helpers (GUIMessageLayout.cpp) ----
    struct MeasureState;
    void measureTag(MeasureState& state, nGUI::MTag* tag);
    void measureGlyph(MeasureState& state, nGUI::MTag* tag);
    void setLineMetrics(MeasureState& state);
    void addToLine(MeasureState& state, nGUI::MTag* tag, f32 advanceWidth, f32 advanceHeight, bool character);
    void closeLine(MeasureState& state);
    nGUI::MTag* measureLine(MeasureState& state, nGUI::MTag* line);
    bool wrapLines(bool& overflowed);
    void beginMeasure();
    bool rubyBandOn() const;
    bool isWrapCharacter(const nGUI::MTag* tag, const nGUI::MTag* previous, bool needStartNewLine) const;
    nGUI::MTag* findShortenPoint(nGUI::MTag* line);
    nGUI::MTag* buildSubText(rGUIFont* font, const nGUI::MTag* size, f32& width);
    void scalePage(nGUI::MTag* page, f32 factor);
    struct PlaceState;
    bool placeStructure(PlaceState& state, nGUI::MTag* tag);
    void placeHorizontal(PlaceState& state, nGUI::MTag* tag);
    void placeVertical(PlaceState& state, nGUI::MTag* tag);
    void releaseAll();
    f32 boxExtent() const { return mDirection == 0 ? mBoxWidth : mBoxHeight; }
    f32 lineExtent(const nGUI::MTag* line) const;
    u32 overflowBit() const { return mDirection == 0 ? STATUS_TOO_WIDE : STATUS_TOO_TALL; }

    nGUI::MTag* mpCursor = nullptr;
    u32 mStatus = 0;
    u32 mPageCounter = 0;
    nGUI::TextTarget* mpTarget = nullptr;
    f32 mPageWidth = 0.0f;
    f32 mPageHeight = 0.0f;
    u32 mTargetKind = 0;
    u32 mMode = 0;
    s32 mWantedPage = -1;
    u32 mLineChars = 0;
    u32 mRubyState = RUBY_NONE;
    f32 mBoxWidth = 0.0f;
    f32 mBoxHeight = 0.0f;
    f32 mLetterSpace = 0.0f;
    f32 mRubyBand = 0.0f;
    u32 mMonospace = 0;
    u32 mDirection = 0;
    nGUI::MTag* mpHead = nullptr;
    nGUI::MTag* mpPage = nullptr;
    nGUI::MTag* mpLine = nullptr;
    nGUI::MTag* mpSpare = nullptr;
    nGUI::MTag* mpRubyGroup = nullptr;
    nGUI::MTag* mpRubyBase = nullptr;
    nGUI::MTag* mpRubyText = nullptr;
    Stack mStacks[STACK_NUM];
    s32 mSpeaker = 0;
    s32 mListener = 0;
    nGUI::TextSettings mSettings;
    bool mParseStopped = false;
    // The laid-out shortening text while a cut is looked for.
    nGUI::MTag* mpShortenText = nullptr;
    // Set for the sub-analysers of the shortening text, which only measure.
    bool mMeasureOnly = false;
    const rGUIFont* mpTexturedFont = nullptr;
    u32 mTexturedIndex = 0;
};
