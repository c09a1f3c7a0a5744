#pragma once
// uFilter: the base of the screen filters (abstract). A filter is drawn in
// every camera viewport's scene branch it is visible in and records
// full-screen passes there: its stage of the frame comes from mPass through
// the pass table, its order within the stage from its priority.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"
#include "render/device/cDraw.h"

class cResource;
namespace nDraw {
class Texture;
}

class uFilter : public cUnit {
    KX_DECLARE_CLASS(uFilter)

public:
    static constexpr u16 DEFAULT_PASS = 5;
    static constexpr u32 PASS_NUM = 9;
    // The stage whose priority takes the screen layer as its high bits.
    static constexpr u16 LAYERED_PASS = 6;
    static constexpr u32 LAYER_SHIFT = 20;

    // The draw-mode mask of every filter (drawn in branches with bit 0).
    uFilter();
    void buildPropertyList(KxPropertyList& list) override;

    // The scene-target index of pass `pass`; passes past the table draw at
    // the default pass's stage.
    static u32 sceneTargetOfPass(u32 pass);
    // The 27-bit sort priority this filter draws with.
    u32 getSortPriority() const;
    // Binds the scene target of the filter's stage and its sort priority.
    void applyPass(cDraw& draw) const;

    // Fills `count` tap offsets (in units of spacing / size) centred on 0
    // and their normalised Gaussian weights of deviation `sigma`.
    static void calcGaussianWeights(u32 count, f32* offsets, f32* weights, u32 size, f32 spacing, f32 sigma);
    // How much of an effect stays as `direction` turns away from
    // `lightDirection`: 1 within `start` radians, the floor from `end` on.
    static f32 calcAngleAttenuation(f32 floor, f32 start, f32 end, bool twoSided, bool useMin,
                                    const KxVector3& lightDirection, const KxVector3& direction);

    // The start of every screen pass: false when it must record nothing
    // (no frame target set where one is needed, or "Stereo" on).
    static bool canDrawScreenPass(const cDraw& draw, bool needsScene);
    // The depth-stencil state, rasterizer state and alpha fields of a
    // screen pass, with blend state `blendSlot` and `blendFactor`.
    static void setScreenPassStates(cDraw& draw, u32 blendSlot, u32 blendFactor);
    // The state object the context currently holds for package object `slot`.
    template <class State>
    static State* currentState(const cDraw& draw, u32 slot) {
        return static_cast<State*>(const_cast<void*>(draw.getSlot(slot).mpValue));
    }
    // Storage from the allocator of class `record`, tagged with its class
    // (the out-of-line allocators of the filters the game makes).
    static void* allocateOf(const KxDTI& record, size_t size, size_t alignment);
    // A texture resource from the resource manager (null without one), and
    // the draw texture of a texture resource (null while none is loaded).
    static cResource* loadTexture(const char* path);
    static nDraw::Texture* drawTextureOf(const cResource* resource);
    // Drops the reference `held` holds (a resource-manager release) and clears it.
    static void releaseResource(cResource*& held);
    // The frame target set's copy of scene target `index`: the texture the
    // screen quads take their size from, as a quad size (0 x 0 without one).
    static cDraw::QuadSize copySize(const cDraw& draw, u32 index);

    u16 mPass = DEFAULT_PASS;
    u32 mPriority = 0;
    u32 mScreenLayer = 0;
};
