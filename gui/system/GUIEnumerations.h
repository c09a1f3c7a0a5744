#pragma once
// The small shared types of the GUI namespace: the wrap point that tells the
// text layout where a line may break, the three enumeration holders (their
// records name the enumerations), the language table and the frame rate of a
// layout's frame-rate mode.
#include "core/object/KxObject.h"
#include "platform/types.h"

namespace nGUI {

inline constexpr u32 LANGUAGE_NUM = 22;

class WrapPoint : public KxObject {
    KX_DECLARE_CLASS(nGUI::WrapPoint)

public:
    WrapPoint() = default;
    WrapPoint(u32 code, bool startNewLine, bool valid) : mCode(code), mStartNewLine(startNewLine), mValid(valid) {}
    // Storage from the class's allocator, for building in place.
    static void* allocate(u32 size, u32 alignment);
    void buildPropertyList(KxPropertyList& list) override;

    u32 mCode = 32;
    bool mStartNewLine = true;
    bool mValid = true;
};

class BlendState : public KxObject {
    KX_DECLARE_CLASS(nGUI::BlendState)
};

class SamplerState : public KxObject {
    KX_DECLARE_CLASS(nGUI::SamplerState)
};

class Language : public KxObject {
    KX_DECLARE_CLASS(nGUI::Language)

public:
    // The three-letter code used in resource paths and the language's name.
    static const char* const CODES[LANGUAGE_NUM];
    static const char* const NAMES[LANGUAGE_NUM];
};

// The path code of a language number, or null above 21.
const char* getLanguageCode(u32 index);
// Frames per second of GUI time: 30 for mode 1, 60 otherwise.
f32 getFrameRate(u32 mode);

}  // namespace nGUI
