#pragma once
// The members the character units of both episode sets share: the character
// number, the state and placement words, the held character resource and
// the view test of the positional sounds.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"

// The members the character units of both sets share.
class AppCharacterParts {
public:
    // Set by the character factory under the TV-noise filter.
    static constexpr u32 STATE_TV_NOISE = 1u << 15;

    class cAlphaFadeCtrl {
    public:
        // Kept within 0..1.
        void setAlpha(f32 alpha);
        f32 getAlpha() const { return mAlpha; }

    private:
        f32 mAlpha = 1.0f;
    };

    AppCharacterParts() = default;
    AppCharacterParts(const AppCharacterParts&) = delete;
    AppCharacterParts& operator=(const AppCharacterParts&) = delete;
    ~AppCharacterParts();

    const cResource* getCharacterResource() const { return mpCharacterResource; }
    // Whether the sphere of mViewRadius about `centre` lies in camera viewport 1
    // or 2 (those of mViewports' bits 1 and 2); true when neither is chosen.
    bool isSphereInView(const KxVector3& centre) const;

    // Viewports of the view test: bits 1 and 2.
    static constexpr u32 VIEW_VIEWPORTS = 0x6;

    // Bit 0 of the placement word: the character stands at a placed position
    // (its positional sounds play at full level).
    static constexpr u32 PLACEMENT_PLACED = 1u << 0;

    s32 mId = 0;
    f32 mViewRadius = 100.0f;
    u32 mViewports = VIEW_VIEWPORTS;
    u32 mPlacement = 0;
    u32 mState = 0;
    KxVector3 mModelOffset{};
    cAlphaFadeCtrl mAlphaFade;

protected:
    // Holds one reference to `resource` (null: none) in place of the old one.
    void holdResource(cResource* resource);

private:
    cResource* mpCharacterResource = nullptr;
};
