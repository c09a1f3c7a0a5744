#pragma once
// A volumetric light shaft: the frustum of a virtual spot projector, from
// mPosition towards mLookAt, as a closed convex volume. The volume is cut
// just in front of the camera (at its near clip distance + 1) and closed by
// a front polygon there, so that the camera may stand inside the shaft.
// Everything is computed from the current properties and parents; the unit
// keeps no per-frame state.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class cDraw;
class cResource;

class uLightShaft : public cUnit {
    KX_DECLARE_CLASS(uLightShaft)

public:
    static constexpr u32 CORNER_NUM = 8;
    static constexpr u32 EDGE_NUM = 12;
    static constexpr u32 FACE_NUM = 6;
    static constexpr u32 CLIP_MAX = 6;
    static constexpr u32 VERTEX_MAX = CORNER_NUM + CLIP_MAX;
    // Six faces of at most five corners and the front polygon of six.
    static constexpr u32 INDEX_MAX = FACE_NUM * 9 + 3 * (CLIP_MAX - 2);
    static constexpr u32 BLOCK_ROWS = 16;
    static constexpr u32 SCENE_TARGET = 17;
    // The package's objects of the draw: the technique, the block of the
    // 16 rows, the cookie's texture slot, the scene's readable depth and
    // the fixed states (additive into target 0, back faces culled, depth
    // neither tested nor written).
    static constexpr u32 TECHNIQUE = 2810;
    static constexpr u32 BLOCK_SLOT = 2813;
    static constexpr u32 COOKIE_SLOT = 2814;
    static constexpr u32 DEPTH_SLOT = 851;
    static constexpr u32 BLEND_STATE = 2815;
    static constexpr u32 RASTER_STATE = 2816;
    static constexpr u32 DEPTH_STATE = 450;
    // The float3 positions of the volume's vertices.
    static constexpr u32 LAYOUT = 1531;
    static constexpr u32 VERTEX_STRIDE = 12;

    // The projector of one draw.
    struct Projector {
        KxVector3 mPos{};
        KxVector3 mTarget{};
        KxVector3 mUp{};
        KxMatrix44 mViewProjection = KxMatrix44::identity();
        KxMatrix44 mInverse = KxMatrix44::identity();
        f32 mFar = 0.0f;
        KxVector3 mCorners[CORNER_NUM] = {};
        // False when the placement gives no finite frustum (a field of
        // view or an aspect of 0): such a shaft draws nothing.
        bool mValid = false;
    };
    // The clipped volume: the 8 corners, then the clip vertices, and the
    // 16-bit indices of its triangles.
    struct Volume {
        KxVector3 mVertices[VERTEX_MAX] = {};
        bool mBehind[CORNER_NUM] = {};
        s32 mClipEdge[CLIP_MAX] = {};
        u32 mClipCount = 0;
        u16 mIndices[INDEX_MAX] = {};
        u32 mIndexCount = 0;
        bool mVisible = false;
    };

    uLightShaft();
    ~uLightShaft() override;
    void buildPropertyList(KxPropertyList& list) override;
    // In the branch with pass bit 1: the volume for the context's camera,
    // drawn into scene target 17 of the current scene.
    void draw(cDraw& draw) override;

    cResource* getCookieTexture() const { return mpCookieTexture; }
    void setCookieTexture(cResource* texture);

    // Placement through the parents, view and projection, and the world
    // corners of the frustum.
    Projector placeProjector();
    // The volume for a camera; not visible when every corner lies within
    // nearClip + 1 in front of the camera.
    static void buildVolume(const KxVector3 (&corners)[CORNER_NUM], const KxVector3& cameraPos,
                            const KxVector3& cameraDir, f32 nearClip, Volume& volume);
    // The clip vertices on the edges whose corners lie on different sides of
    // the plane (normal, distance): at most six kept, every crossing counted.
    static u32 clipFrustumEdges(const KxVector3 (&corners)[CORNER_NUM], const bool (&behind)[CORNER_NUM],
                                Volume& clip, const KxVector4& plane);
    // The triangles of one face, cut by the clip vertices on its edges.
    static void emitFace(u16*& cursor, u32 face, const KxVector3* vertices, const Volume& volume);
    // Orders a convex polygon about `normal` and writes it as a fan.
    static void emitConvexFan(u16*& cursor, const KxVector3* vertices, u16* list, u32 count, const KxVector3& normal);
    // The index count the faces and the front polygon give.
    static u32 countIndices(const bool (&behind)[CORNER_NUM], u32 clipCount);
    // The 16-row constant block of a draw seen from `camera`.
    void writeConstants(const Projector& projector, const KxVector3& camera, KxVector4 (&rows)[BLOCK_ROWS]) const;

    u32 mNumPlane = 16;
    KxVector3 mPosition{0.0f, 200.0f, 0.0f, 0.0f};
    KxVector3 mLookAt{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mLSNear = 10.0f;
    f32 mLSFar = 200.0f;
    f32 mLSFov = 30.0f;
    f32 mLSAspect = 1.0f;
    cUnitRef mpPositionParent;
    s32 mPositionParentNo = -1;
    cUnitRef mpLookAtParent;
    s32 mLookAtParentNo = -1;
    f32 mDecayStart = 150.0f;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    KxVector4 mRegion{0.0f, 0.0f, 1.0f, 1.0f};

private:
    void recordVolume(cDraw& draw, const Projector& projector, const KxVector3& camera, const Volume& volume) const;

    cResource* mpCookieTexture = nullptr;
};
