#pragma once
// What the scene's per-draw lookups read of each kind of scene unit. The
// light, shadow, fog, tone-map and wind units (built above the render
// library) implement these next to cUnit; the scene finds them with a
// dynamic cast, so a unit of another class never answers.
#include "geometry/shape/KxShapeValues.h"
#include "render/scene/sScene.h"

class cDraw;
class rTexture;

// A light unit: kinds 0 (local) and 1 (global), and 3 (the ambient light).
class cSceneLight : public sScene::TreeMember {
public:
    static constexpr u32 FLAG_HARMONICS = 0x2;  // in the attribute byte
    static constexpr u32 FLAG_LOCAL = 1u << 14;
    static constexpr u32 FLAG_APPROXIMATE_DISABLE = 1u << 16;

    // Bits 0-7 attributes, 8-13 type, 14 local, 16 approximate disable,
    // 17-31 priority.
    virtual u32 getLightFlags() const = 0;
    virtual void setLightFlags(u32 flags) = 0;
    virtual u32 getLightGroup() const = 0;
    // 0: the light draws nothing.
    virtual u32 getLightShader() const = 0;
    virtual u32 getApproximateShader() const = 0;
    virtual KxSphere getLightSphere() const = 0;
    virtual rTexture* getCookie() const = 0;
    // The light's second-order harmonics at the sphere: red, green and blue
    // arrays of 12 floats, coefficients 0-8 first; false when it does not
    // reach the sphere.
    virtual bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) = 0;
    // Binds the light's block to slot 564 (and 565) and its per-index slots.
    virtual void setupLocalConstants(cDraw& context, u32 index, bool approximate, u32 reserved) = 0;
    u32 getPriority() const { return getLightFlags() >> 17; }
};

// The ambient light's terms of the harmonics block.
class cSceneAmbientLight {
public:
    virtual ~cSceneAmbientLight() = default;
    virtual KxVector4 getAmbientColor() const = 0;
    virtual f32 getLightMapAtten() const = 0;
    virtual f32 getEnvMapAtten() const = 0;
    virtual rTexture* getEnvCubeTexture() const = 0;
};

class cSceneShadowRegion {
public:
    virtual ~cSceneShadowRegion() = default;
    virtual u16 getShadowGroup() const = 0;
    virtual KxSphere getRegionSphere() const = 0;
    virtual f32 getFactor(const KxSphere& sphere) = 0;
};

class cSceneShadow {
public:
    virtual ~cSceneShadow() = default;
    virtual u32 getShadowIndex() const = 0;
    // The shadow belongs to a light and is drawn through it.
    virtual bool isAttachedToLight() const = 0;
    virtual const cUnit* getAttachedLight() const = 0;
    // Lower values are preferred.
    virtual u32 getOrder() const = 0;
    // Unique among live shadows; 0 names none.
    virtual u64 getShadowKey() const = 0;
    virtual bool overlaps(const KxSphere& sphere) = 0;
    virtual void apply(cDraw& context, bool first, bool second) = 0;
    virtual void applyAtIndex(cDraw& context, u32 index) = 0;
};

class cSceneFog {
public:
    virtual ~cSceneFog() = default;
    virtual u32 getFogMask() const = 0;
    virtual void apply(cDraw& context) = 0;
};

class cSceneToneMap {
public:
    virtual ~cSceneToneMap() = default;
    virtual void apply(cDraw& context) = 0;
};

// A grass wind: kinds 7 and 8.
class cSceneWind : public sScene::TreeMember {
public:
    enum Type : u32 { TYPE_BASE = 0, TYPE_DIRECTION = 1, TYPE_POINT = 2, TYPE_LINE = 4 };
    virtual u32 getWindType() const = 0;
    virtual u32 getWindGroup() const = 0;
    virtual u32 getWindPriority() const = 0;
    virtual f32 getAmplification() const = 0;
    virtual f32 getFrequency() const = 0;
    virtual f32 getElapsedPhase() const = 0;
    // False for winds without a box (base and global winds).
    virtual bool getBounds(sScene::Box& box) const = 0;
    // The rows of the draw's wind block: direction winds (direction, 0),
    // point winds (centre, radius), line winds (tail, tail radius) and
    // (segment, head radius - tail radius); zero where a kind has none.
    virtual KxVector4 getShapeBase() const = 0;
    virtual KxVector4 getShapeExtent() const = 0;
    // The wind this unit blows at a world position; none in the base.
    virtual KxVector3 getWindAt(const KxVector3&) const { return {}; }
};
