#pragma once
// The draw components of a graph patch: the Filter, its root, which draws
// one screen-filling quad in the colour its input gives, and the BaseMap,
// which binds a texture for that quad from the Filter's function input.
#include "fx/screen/nGraphComponent.h"

class cResource;

namespace nGraphComponent {

// The package objects of the patch quad.
struct PatchSlots {
    static constexpr u32 TECHNIQUE = 2990;
    // The substituted materials' fallback, which the quad names as its own.
    static constexpr u32 FALLBACK_IDENTITY = 1407826806;
    static constexpr u32 LAYOUT = 107;
    static constexpr u32 VERTEX_BYTES = 32;
    static constexpr u32 STRIP = 4;
    // The base texture, and the switch that says whether the quad samples it.
    static constexpr u32 BASE_TEXTURE = 3026;
    static constexpr u32 BASE_SWITCH = 3025;
    static constexpr u32 BASE_PLAIN = 2762;
    static constexpr u32 BASE_TEXTURED = 2763;
};

class Filter : public Base {
    KX_DECLARE_CLASS(Filter)

public:
    Filter();
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 dt) override;
    // Records the quad with the current scene target and priority.
    void draw(cDraw& draw) override;
    void setupPorts() override;

    u32 mColor = 0xFF000000u;

private:
    void setQuadState(cDraw& draw);

    Port* mpInputColor = nullptr;
    Port* mpFunction = nullptr;
};

class BaseMap : public Base {
    KX_DECLARE_CLASS(BaseMap)

public:
    BaseMap();
    ~BaseMap() override;
    void buildPropertyList(KxPropertyList& list) override;
    void update(f32 dt) override;
    void draw(cDraw& draw) override;
    void setupPorts() override;

    // Holds a reference on a texture resource (or none).
    void setBaseMap(cResource* resource);
    cResource* getBaseMap() const { return mpBaseMap; }

private:
    cResource* mpBaseMap = nullptr;
    Port* mpInFunc = nullptr;
    Port* mpOutFunc = nullptr;
};

}  // namespace nGraphComponent
