#pragma once
// uMirror: a flat rectangular mirror. In every camera viewport that draws
// it, while the camera is in front of its plane, it renders the scene seen
// through the rectangle from the reflected camera into a render-target
// texture resource (blurred on request), then draws the rectangle into the
// frame with a shader that samples that texture at the reflected camera's
// projection of each point. Position and rotation are its own, optionally
// carried by a parent unit or one of its joints.
//
// Only render-target texture resources are taken as the reflection's
// target; without one, or while its depth target is missing, the mirror
// draws nothing. A camera beyond the draw distance sees the clear colour.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxColor.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "render/objects/DrawInputLayout.h"

class cResource;
namespace nDraw {
class Texture;
}

class uMirror : public cUnit {
    KX_DECLARE_CLASS(uMirror)

public:
    // Draw-mode bit of the reflection's branch, and its name.
    static constexpr u16 REFLECTION_PASS = 2;
    static constexpr u32 BLUR_TAPS = 9;
    static constexpr f32 MAX_NEAR = 1000000.0f;
    static constexpr f32 MIN_FAR = 1.0f;
    // Package objects of the surface.
    static constexpr u32 SURFACE_SHADER = 2995;
    static constexpr u32 SURFACE_LAYOUT = 54;
    static constexpr u32 SURFACE_BLOCK = 842;
    static constexpr u32 SURFACE_OPTION = 2855;
    static constexpr u32 SURFACE_SAMPLER = 567;
    static constexpr u32 SURFACE_SAMPLER_VALUE = 389;
    static constexpr u32 SURFACE_RASTER = 478;
    static constexpr u32 SURFACE_DEPTH = 451;
    static constexpr u32 SURFACE_INDEX = 14;
    static constexpr u32 SURFACE_VERTEX_BYTES = 20;
    // The blur's block and sampler value.
    static constexpr u32 BLUR_BLOCK = 506;
    // The shared blur work reads eleven rows; those past the nine taps weigh 0.
    static constexpr u32 BLUR_BLOCK_ROWS = 11;
    static constexpr u32 BLUR_BLOCK_WORDS = 48 + 4 * BLUR_BLOCK_ROWS;
    static constexpr u32 BLUR_SAMPLER_VALUE = 388;
    static constexpr u32 BLUR_HORIZONTAL = 2027;
    static constexpr u32 BLUR_VERTICAL = 2028;
    static constexpr u32 BLUR_PRESET = 9;

    // The reflected camera of one draw.
    struct MirrorCamera {
        // The rectangle's corners c1 (+, +), c2 (+, -), c3 (-, -), c4 (-, +).
        KxVector3 mCorners[4];
        KxVector3 mEye;       // the drawing camera's position
        KxVector3 mMirrored;  // that position reflected
        f32 mSide = 0.0f;     // its distance in front of the plane
        f32 mDistance = 0.0f;
        f32 mNear = 1.0f;
        f32 mFar = 1.0f;
        KxMatrix44 mView;
        KxMatrix44 mProjection;
    };

    uMirror();
    ~uMirror() override;
    void buildPropertyList(KxPropertyList& list) override;

    // Places the plane: world matrix, position and reflection.
    void move() override;
    // The targets for a new reflection texture (third move pass).
    void postMove() override { updateTargets(); }
    void updateTargets();
    // The reflection and the surface, in branches with draw-mode bit 0.
    void draw(cDraw& draw) override;
    // The surface's own state: object 2855 at its default, a strip.
    virtual void setupSurface(cDraw& draw);

    // A render-target texture resource (or derived); anything else is ignored.
    void setRTTex(cResource* resource);
    cResource* getRTTex() const { return mpRTTex; }
    void setFar(f32 distance) { mFar = distance < MIN_FAR ? MIN_FAR : distance; }
    f32 getFar() const { return mFar; }
    // Euler angles, rotation order Z, X, Y, in radians.
    KxVector3 getAngle() const;
    void setAngle(const KxVector3& angles);
    // Only a placed unit (uCoord or derived) is kept as the parent.
    void setParent(KxObject* parent);
    KxObject* getParentValue() const;
    cUnit* getParent() const { return mParent.get(); }

    // The reflected camera of the context's camera; false when the camera
    // stands on or behind the plane.
    bool computeCamera(const cDraw& draw, MirrorCamera& camera) const;
    // The six planes (normal, distance; inside positive) of the volume seen
    // through the rectangle from the reflected camera.
    void writeCullingVolume(const MirrorCamera& camera, f32 (&planes)[24]) const;
    // The nine normalised taps of a blur strength (below 1 counts as 1).
    static void blurWeights(f32 blur, f32 (&weights)[BLUR_TAPS]);
    // Block 506 of one blur direction over a target `size` texels long.
    static void writeBlurConstants(f32* block, const f32 (&weights)[BLUR_TAPS], f32 size);
    // The two culling shapes: the sphere of the rectangle's diagonal about
    // the centre, and the flat box of the world matrix and half sizes.
    void getCullShapes(f32 (&sphere)[4], f32 (&box)[19]) const;
    // The corner of the rectangle at signs (sx, sy), in world space.
    KxVector3 worldCorner(f32 sx, f32 sy) const;

    const KxVector4& getPlane() const { return mPlane; }
    const KxMatrix44& getReflection() const { return mReflection; }
    const KxMatrix44& getWorldMatrix() const { return mWmat; }
    const KxVector4& getWorldPos() const { return mWorldPos; }
    nDraw::Texture* getDepthStencil() const { return mpDepthStencil; }
    nDraw::Texture* getBlurTemp() const { return mpBlurTemp; }
    const nDraw::VertexElement& getNormalElement() const { return mNormalElement; }

    KxVector3 mPos{};
    KxQuaternion mQuat{0.0f, 0.0f, 0.0f, 1.0f};
    s32 mParentNo = -1;
    KxVector2 mRectSize{100.0f, 100.0f};
    KxColor mClearColor{128, 128, 128, 0};
    u32 mMSAA = 0;
    f32 mDrawDist = 4000000.0f;
    f32 mBlur = 0.0f;
    bool mDisp = false;

private:
    void releaseTargets();
    void createTargets();
    // The plane of normal n through the world position, and its reflection.
    void setPlane(const KxVector3& normal);
    void renderReflection(cDraw& draw, const MirrorCamera& camera);
    void blur(cDraw& draw);
    void drawSurface(cDraw& draw, const MirrorCamera& camera);
    nDraw::Texture* reflectionTexture() const;

    // Accessor pairs of the property list.
    f32 getDrawDist() const { return mDrawDist; }
    void setDrawDist(f32 distance) { mDrawDist = distance; }
    KxColor getClearColor() const { return mClearColor; }
    void setClearColor(KxColor colour) { mClearColor = colour; }
    KxVector2 getRectSize() const { return mRectSize; }
    void setRectSize(KxVector2 size) { mRectSize = size; }

    cUnitRef mParent;
    KxVector4 mWorldPos{};
    KxMatrix44 mWmat = KxMatrix44::identity();
    KxVector4 mPlane{0.0f, 0.0f, 1.0f, 0.0f};
    KxMatrix44 mReflection = KxMatrix44::identity();
    f32 mFar = 1000.0f;
    nDraw::VertexElement mNormalElement{};
    cResource* mpRTTex = nullptr;
    nDraw::Texture* mpBlurTemp = nullptr;
    nDraw::Texture* mpDepthStencil = nullptr;
    bool mTargetsDirty = false;
};
