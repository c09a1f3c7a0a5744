#pragma once
// uAdhesion: textured polygons stuck onto surfaces. Each polygon is a
// texture seen through a projector matrix; the surface triangles under it
// are clipped to the projector's square, fanned into triangles and kept in
// the unit, and every frame those triangles are recorded as primitives of
// the primitive renderer with texture coordinates from the projection.
//
// The unit is filled from outside (the particle system's adhesion
// generator): it sizes the pools, takes polygons, sets their projection,
// textures, colour and parameters and adds the clipped triangles. Polygons
// and triangles go back only all at once, by reset. Every operation that
// takes a polygon index ignores an index at or above the pool size (the
// empty pool's 0xFFFFFFFF among them).
#include "app/unit/cUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class rTexture;
class cPrim;

class uAdhesion : public cUnit {
    KX_DECLARE_CLASS(uAdhesion)

public:
    static constexpr u32 DRAW_MODE = 7;
    static constexpr u32 NO_POLYGON = 0xFFFFFFFF;
    static constexpr u32 DEFAULT_LIGHT_GROUP = 3;
    static constexpr u32 FULL_FACTOR = 256;
    // The primitive renderer's batch kind and primitive kinds of the decals.
    static constexpr u32 BATCH_KIND = 15;
    static constexpr u32 KIND_TRIANGLE = 3;
    static constexpr u32 KIND_PATCH = 19;
    // Polygon flags.
    static constexpr u32 FLAG_HANDED = 1u << 5;
    static constexpr u32 FLAG_NEGATE_TANGENT = 1u << 6;
    // State-word bits: bit 39 marks a second texture; bits 43 and 59 together
    // choose the patch kind; bits 30 and 31 are the renderer's.
    static constexpr u64 STATE_SECOND_TEXTURE = 1ull << 39;
    static constexpr u64 STATE_DEFAULT = 1ull << 5 | STATE_SECOND_TEXTURE;
    static constexpr u64 STATE_PATCH_BITS = 1ull << 59 | 1ull << 43;
    static constexpr u64 STATE_RENDERER_BITS = 3ull << 30;
    // The most points a clipped triangle has: its vertices, twelve edge
    // crossings and the square's four corners.
    static constexpr u32 CLIP_POINT_MAX = 3 + 12 + 4;

    // One projected texture.
    struct Polygon {
        KxMatrix44 mProjection;  // world to texture space: s/q and t/q run 0..1 over the square
        rTexture* mpTextures[3];
        u32 mColor;        // bytes R, G, B, A from the low byte up
        f32 mUVRect[4];    // left, top, right, bottom
        f32 mThirdParams[3];
        u32 mLightMask;
        u32 mFlags;
        u8 mVertexByte;
        u16 mVertexWord;
        u32 mVertexValue;
        u64 mStateWord;
    };

    // One clipped triangle of the draw list (world space, fourth components 0).
    struct Triangle {
        Triangle* mpPrev;
        Triangle* mpNext;
        Polygon* mpOwner;
        KxVector3 mVertex[3];
        KxVector3 mNormal;
        KxVector3 mTangent;
    };

    // The vertex handed to the renderer.
    struct Vertex {
        f32 mPos[3];
        u32 mColor;
        s16 mU;
        s16 mV;
        u16 mValue;
        u16 mWord;
        s8 mNormal[3];
        u8 mHanded;
        s8 mTangent[3];
        s8 mByte;
    };

    // The extra parameter block the adhesion generator writes from its
    // effect data; handed to the renderer while enabled.
    struct ExtraBlock {
        bool mEnable = false;
        u32 mMode = 0;
        f32 mValue0 = 0.0f;
        f32 mValue1 = 1.0f;
        f32 mWeights[3] = {0.2126f, 0.7152f, 0.0722f};
    };

    uAdhesion();
    ~uAdhesion() override;

    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // Pools of `polygons` and `triangles` records; false, leaving none, when
    // either cannot be had.
    bool allocBuffers(u32 polygons, u32 triangles);
    void freeBuffers();
    // Every polygon and triangle back on its free stack; the list empty.
    void reset();
    // A polygon with its defaults (the projection kept), or NO_POLYGON.
    u32 allocPolygon();

    void setProjection(u32 index, const KxMatrix44& projector, const KxVector3& direction);
    void setTextures(u32 index, rTexture* texture0, rTexture* texture1, rTexture* texture2);
    void setTangentFlags(u32 index, u32 handed, u32 negate);
    void setParams(u32 index, f32 unused0, u32 unused1, f32 unused2, f32 p2, f32 p3, f32 p4);
    void setColor(u32 index, u32 colour);
    void setUVRect(u32 index, const KxVector2& leftTop, const KxVector2& rightBottom);
    void setStateKey(u32 index, u64 stateWord);
    void setVertexWord(u32 index, u16 word);
    void setVertexByte(u32 index, u8 value);
    void setVertexValue(u32 index, u32 value);
    void setLightGroup(u32 groups) { mLightGroup = groups; }

    // Clips the triangle against the projector and adds the fan of the
    // pieces, moved by `offset` along `normal`; false, adding nothing, for a
    // bad index or when fewer triangles are free than the piece has points.
    bool addTriangle(u32 index, const KxMatrix44& projector, const KxVector3& p0, const KxVector3& p1,
                     const KxVector3& p2, const KxVector3& normal, f32 offset);
    // `point` folded from the surface of normal `sourceNormal` onto the plane
    // n . x + d = 0, keeping its distance from the line where they meet.
    static KxVector3 foldPoint(const KxVector3& planeNormal, f32 planeDistance, const KxVector3& sourceNormal,
                               const KxVector3& point);

    // Records every triangle of the list with alpha scaled by factor/256.
    void drawTriangles(cDraw& draw, u32 factor);

    u32 getPolygonNum() const { return mPolygonNum; }
    u32 getTriangleNum() const { return mTriangleNum; }
    const Polygon* getPolygon(u32 index) const { return index < mPolygonNum ? &mpPolygons[index] : nullptr; }
    const Triangle* getTriangleList() const { return mpTriangleList; }
    u32 getFreeTriangleNum() const { return mpTriangleTop != nullptr ? u32(mpTriangleTop - mpTriangleStack) : 0; }

    u32 mLightGroup = DEFAULT_LIGHT_GROUP;
    ExtraBlock mExtra;

private:
    Polygon* polygon(u32 index) { return index < mPolygonNum ? &mpPolygons[index] : nullptr; }
    Triangle* popTriangle();
    void insertTriangle(Triangle* triangle);
    void linkAfter(Triangle* before, Triangle* triangle);
    void linkBefore(Triangle* after, Triangle* triangle);
    // Records one triangle; false when it was skipped.
    bool drawTriangle(cDraw& draw, cPrim& prim, const Triangle& triangle, u32 factor, bool& tangentsOn);

    Polygon* mpPolygons = nullptr;
    Polygon** mpPolygonStack = nullptr;
    Polygon** mpPolygonTop = nullptr;
    Triangle* mpTriangles = nullptr;
    Triangle** mpTriangleStack = nullptr;
    Triangle** mpTriangleTop = nullptr;
    Triangle* mpTriangleList = nullptr;
    u32 mPolygonNum = 0;
    u32 mTriangleNum = 0;
};
static_assert(sizeof(uAdhesion::Vertex) == 32);
