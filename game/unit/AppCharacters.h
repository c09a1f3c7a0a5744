#pragma once
// Least forms of the characters of both episode sets: the character unit
// `uCharacter` and the state-machine character `uFSMCharacter`, and the VX
// set's character resource `rCharacter` ("chr") and model base `uAppModel`.
// Both sets declare the same classes; their motions, controllers and drawing
// come with the stage.
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"
#include "game/setqk/model/uAppModel.h"
#include "game/setqk/stage/rCharacter.h"
#include "model/units/uActorModel.h"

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

// The VX set's character resource and model base; the QK set's are
// nQK::rCharacter (game/setqk/stage) and nQK::uAppModel (game/setqk/model).
namespace nVX {

class rCharacter : public cResource {
    KX_DECLARE_CLASS(rCharacter)

public:
    static constexpr u32 ATTR = 18;
    rCharacter() { mAttr = ATTR; }
    const char* getExtension() override { return "chr"; }
    bool load(KxStream& stream) override;
};

class uAppModel : public uActorModel {
    KX_DECLARE_CLASS(uAppModel)

public:
    bool getCancelCamera() const { return mCancelCamera; }

    bool mCancelCamera = false;
};

}  // namespace nVX

#define KX_APP_CHARACTER_CLASSES()                                            \
    class uCharacter : public uAppModel, public AppCharacterParts {           \
        KX_DECLARE_CLASS(uCharacter)                                          \
                                                                              \
    public:                                                                   \
        void setResource(rCharacter* resource) { holdResource(resource); }   \
        /* Alive, drawn, shown and not fully transparent. */                  \
        bool isDrawn() const { return isAlive() && getDraw() && isShown() && mTransparency > 0.0f; } \
        bool isInView() const { return isSphereInView(mPos); }                \
        /* The frame's refresh of the attached parts; counted until the     \
           parts come with the stage. */                                    \
        void refreshAttachedParts() { ++mPartRefreshes; }                   \
        u32 mPartRefreshes = 0;                                             \
    };                                                                        \
                                                                              \
    class uFSMCharacter : public uCharacter {                                 \
        KX_DECLARE_CLASS(uFSMCharacter)                                       \
                                                                              \
    public:                                                                   \
        s32 mCharacterNo = 0;                                                 \
    };

namespace nQK {
KX_APP_CHARACTER_CLASSES()
}  // namespace nQK

namespace nVX {
KX_APP_CHARACTER_CLASSES()
}  // namespace nVX

#undef KX_APP_CHARACTER_CLASSES
