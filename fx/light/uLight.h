#pragma once
// The light unit base. Every light registers with the scene from its
// constructor and leaves it in its destructor. It serves the renderer two
// ways: approximate lights give the scene their harmonics (computeSH),
// real-time lights keep double-buffered constant blocks and two
// light-function keys that a draw binds into one of its eight light slots
// (bindToDraw). `move` flips the buffer half once a frame and `update`
// writes only the half it selected, so a draw command that kept the other
// half's address still reads last frame's values.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "geometry/shape/KxShapeValues.h"
#include "render/scene/SceneLightKeys.h"
#include "render/scene/SceneUnits.h"

class cLightDrawHandler;
class cResource;

// Aligned to a cache line, so that the fields a light out of view is
// culled by (the attribute word and the sphere) share one line.
class alignas(64) uLight : public cUnit, public cSceneLight {
    KX_DECLARE_CLASS(uLight)

public:
    enum Type : u32 {
        TYPE_NONE = 0,
        TYPE_INFINITE = 1,
        TYPE_POINT = 2,
        TYPE_SPOT = 3,
        TYPE_AMBIENT = 4,
        TYPE_CAPSULE = 5,
        TYPE_CUBOID = 6,
    };
    // Bits of the attribute word.
    static constexpr u32 ATTR_FADE_OUT = 0x01;
    static constexpr u32 ATTR_APPROXIMATE = 0x02;
    static constexpr u32 ATTR_NEGATIVE = 0x04;
    static constexpr u32 ATTR_CLASS_DEFAULT = 0x08;
    static constexpr u32 ATTR_CAMERA_RELATIVE = 0x10;
    static constexpr u32 ATTR_LOCAL_DEFAULT = 0x40;
    static constexpr u32 ATTR_LIMIT_RANGE = 0x80;
    static constexpr u32 TYPE_SHIFT = 8;
    static constexpr u32 TYPE_MASK = 0x3Fu << TYPE_SHIFT;
    static constexpr u32 HALF_BIT = 1u << 15;
    static constexpr u32 PRIORITY_SHIFT = 17;
    static constexpr u32 DEFAULT_PRIORITY = 127;
    static constexpr u32 MAX_LIGHT_SLOTS = 8;
    static constexpr u32 BLOCK_ROWS = 12;
    enum Form : u32 { FORM_A, FORM_B };
    // Per-slot parameters of the object shader: light slot i uses base + i.
    static constexpr u32 PARAM_FUNCTION = 1386;
    static constexpr u32 PARAM_GLOBAL = 1394;
    static constexpr u32 PARAM_PROJECTION_2D = 881;
    static constexpr u32 PARAM_PROJECTION_CUBE = 889;
    static constexpr u32 SLOT_LIGHT_BLOCK = 564;
    static constexpr u32 SLOT_GLOBAL_BLOCK = 565;
    // Shortest length that is normalised, and the least divisor of ranges.
    static constexpr f32 SHORTEST = 1.1920929e-7f;

    // Type, default attribute bits and the local bit of the class.
    uLight(Type type, u32 attributes, bool local);
    ~uLight() override;
    void buildPropertyList(KxPropertyList& list) override;

    // ---- Unit slots ----
    // Unit-group bit 2: the lights' group.
    u64 getClassUnitGroup() override { return 4; }
    // Flips the buffer half.
    void move() override;
    // The shared tail; classes run their own part first.
    void update() override;
    // The deferred light pass, while the light is shown and has a handler.
    // Final, so that a call through a light needs no look-up: most lights
    // are out of view, and their cull reads nothing but their sphere's line.
    void draw(cDraw& context) final;
    // A local light whose sphere is outside the context's view frustum.
    bool isOutOfView(const cDraw& context) const;
    // Local lights: the bounding sphere.
    bool getBoundingSphere(f32 sphere[4]) override;
    // Kind 0 local, 1 global; order 255 - the low byte of the priority.
    void getSceneOrder(s32& kind, s32& order) override;

    // ---- Light slots ----
    // The light's harmonics at the sphere, the whole record written; false
    // when it contributes nothing.
    virtual bool computeSH(cDraw& context, const KxSphere& sphere, f32 out[36]);
    // Binds the light into light slot 0-7 of the draw; higher slots bind
    // nothing.
    virtual void bindToDraw(cDraw& context, u32 slot, bool simplified);
    virtual bool getRangeOBB(KxOBB* out) const;
    virtual void setRangeOBB(const KxOBB& box);

    // ---- What the scene reads ----
    u32 getLightFlags() const override { return mAttribute; }
    void setLightFlags(u32 flags) override { mAttribute = flags; }
    u32 getLightGroup() const override { return mGroup; }
    u32 getLightShader() const override { return mKeyA; }
    u32 getApproximateShader() const override { return mKeyB; }
    KxSphere getLightSphere() const override { return mSphere; }
    rTexture* getCookie() const override;
    bool computeHarmonics(cDraw& context, const KxSphere& sphere, f32 out[36]) override {
        return computeSH(context, sphere, out);
    }
    void setupLocalConstants(cDraw& context, u32 index, bool approximate, u32) override {
        bindToDraw(context, index, approximate);
    }
    sScene::BvhHandle* getBvhHandle() override { return &mBvh; }
    bool getBvhBox(sScene::Box& box) override;
    bool entersTree() const override { return isLocal(); }

    // ---- The attribute word ----
    u32 getAttr() const { return mAttribute; }
    // The low byte; the class default bit 0x08 only on a light with a type.
    void setAttr(u32 attr);
    u32 getPriorityValue() const { return mAttribute >> PRIORITY_SHIFT; }
    void setPriority(u32 priority) { mAttribute = (mAttribute & 0x1FFFF) | priority << PRIORITY_SHIFT; }
    bool getApproximateDisable() const { return (mAttribute & FLAG_APPROXIMATE_DISABLE) != 0; }
    void setApproximateDisable(bool on) { setAttributeBit(FLAG_APPROXIMATE_DISABLE, on); }
    bool getLimitRangeEnable() const { return (mAttribute & ATTR_LIMIT_RANGE) != 0; }
    void setLimitRangeEnable(bool on) { setAttributeBit(ATTR_LIMIT_RANGE, on); }
    KxVector3 getColor() const { return {mColor.x, mColor.y, mColor.z}; }
    void setColor(KxVector3 colour) { mColor = {colour.x, colour.y, colour.z, 0.0f}; }
    u32 getType() const { return (mAttribute & TYPE_MASK) >> TYPE_SHIFT; }
    bool isLocal() const { return (mAttribute & FLAG_LOCAL) != 0; }
    bool isApproximate() const { return (mAttribute & ATTR_APPROXIMATE) != 0; }
    u32 getHalf() const { return (mAttribute & HALF_BIT) != 0 ? 1u : 0u; }

    // ---- Constants ----
    // Block `form` of a half (0 or 1): 12 rows.
    const KxVector4* getBlock(Form form, u32 half) const { return mBlocks[form][half & 1]; }
    KxVector4* currentBlock(Form form) { return mBlocks[form][getHalf()]; }
    // Row c2 of the block from the colour, the negative bit and the mode:
    // the simplified path's colour and mode code.
    void writeModeColor(KxVector4* block) const;
    u32 getSortKey(Form form) const { return form == FORM_A ? mSortKeyA : mSortKeyB; }
    cResource* getProjectionTexture() const { return mpProjectionTexture; }
    // Made by the first update that finds key A set; null before and when
    // there was no room for it (the next update tries again).
    const cLightDrawHandler* getDrawHandler() const { return mpDrawHandler; }
    void setProjectionTexture(cResource* texture);

    // 1 / (end - start), finite when end is not above start: the light then
    // ends in a step at `end`.
    static f32 inverseRange(f32 start, f32 end);
    // The fall-off of a distance: 1 up to `start`, 0 at `end`.
    static f32 falloff(f32 distance, f32 start, f32 end);
    // The matrix a carrier gives for a joint; a carrier no longer alive is
    // dropped first. Null without a carrier.
    static const KxMatrix44* carrierMatrix(cUnitRef& carrier, s32 joint);
    // Makes `held` name `next` with a reference of its own (the manager's
    // hold); without a resource manager only clearing is possible.
    static void holdResource(cResource*& held, cResource* next);

protected:
    // With the attribute word and the sphere first: the line after the
    // unit's holds what the light pass reads of a light out of view.
    cLightDrawHandler* mpDrawHandler = nullptr;

public:
    u32 mAttribute = DEFAULT_PRIORITY << PRIORITY_SHIFT;
    KxSphere mSphere{};
    u32 mGroup = 1;
    f32 mBalance = 0.0f;
    f32 mShadowGroup0 = 1.0f;
    f32 mShadowGroup1 = 0.0f;
    s32 mMode = 0;
    // w is not used.
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 0.0f};
    u32 mKeyA = 0;
    u32 mKeyB = 0;
    sScene::Box mBox{};

protected:
    void setAttributeBit(u32 bit, bool on) { mAttribute = on ? mAttribute | bit : mAttribute & ~bit; }
    // ShadowGroup0 and ShadowGroup1, first among a class's own properties.
    void addShadowGroupProperties(KxPropertyList& list);
    // The projected-texture property (point, spot and cuboid lights).
    void addProjectionTextureProperty(KxPropertyList& list);
    // c2 of block A: the colour (negated for a negative light) and
    // mBalance + 1.
    void writeColorRow(KxVector4* block) const;
    // Key A of a mode-keyed class and block A's colour by mode and the
    // scene's balance-simulated lighting; both keys 0 and false for an
    // approximate light.
    bool chooseModeKey(nSceneLightKeys::Group group, bool withRange);
    // Block B of the current half: block A's rows, then writeModeColor.
    void copyToSimplified();
    // The spot light's mode-3 range-limited variant: the simplified key.
    static u32 simplifiedKey();
    // Clip space to texture space, the texture tiled `wrap` times.
    static KxMatrix44 textureBias(f32 wrap);
    // The four rows of a matrix into four block rows.
    static void writeMatrixRows(KxVector4* rows, const KxMatrix44& m);
    // Bounds from a box, the sphere given apart.
    void setBounds(const KxVector3& minimum, const KxVector3& maximum, const KxVector3& centre, f32 radius);

    // Four blocks: form A and B, each in two halves.
    KxVector4 mBlocks[2][2][BLOCK_ROWS] = {};
    u32 mSortKeyA = 0;
    u32 mSortKeyB = 0;
    cResource* mpProjectionTexture = nullptr;
    sScene::BvhHandle mBvh;

private:
    void writeRangeRows();
    void updateDrawHandler();
    void writeSortKeys();
};
