#pragma once
// nGUI::TextTarget: what the message tag analyser and the text layout read
// of the text object or text instance whose text they build. The message
// and text objects and instances implement it; the analyser reads the
// settings once, when it begins.
#include "platform/types.h"

class rGUIFont;
class uGUI;

namespace nGUI {

struct TextSettings {
    // Bit 3 of the text flags enables tags.
    static constexpr u32 TEXT_FLAG_TAGS = 1u << 3;

    f32 mSizeX = 0.0f;  // the box (`Size`); 0 is unlimited in that direction
    f32 mSizeY = 0.0f;
    f32 mFontSizeX = 20.0f;  // `FontSize`
    f32 mFontSizeY = 20.0f;
    s16 mLetterSpace = 0;
    s16 mLineSpace = 0;
    u32 mTextDirection = 0;  // 0 horizontal, 1 vertical
    bool mMonospace = false;
    bool mUseRuby = false;
    u32 mAutoWrap = 0;  // 0-3
    bool mAutoShortening = false;
    bool mAutoScale = false;
    u8 mLayout = 0;  // low nibble horizontal, high nibble vertical page placement
    u32 mLetterHAlign = 0;
    u32 mLetterVAlign = 0;
    // The box's left, top and right edge (objects: from the control point).
    f32 mOriginX = 0.0f;
    f32 mOriginY = 0.0f;
    f32 mRightEdge = 0.0f;
    u32 mFont = 0;  // `Font`: an id of the target's font lookup
    f32 mTypingSpeed = 1.0f;
    u32 mTextFlags = TEXT_FLAG_TAGS;
    // The target types its text out (a text object or text instance).
    bool mTypes = false;
    // 1 for a layout object, 0 for an instance.
    u32 mTargetKind = 1;
};

class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual void getTextSettings(TextSettings& out) const = 0;
    // The target's font of an id, or null.
    virtual rGUIFont* findTextFont(u32 id) const = 0;
    // The GUI unit that owns the target, handed to the GUI system's tag handler.
    virtual uGUI* getTextOwner() const = 0;
};

}  // namespace nGUI
