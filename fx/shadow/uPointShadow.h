#pragma once
// The omnidirectional shadow of a point light: six 90-degree faces rendered
// into a 3 x 2 atlas, each face inside an 8-texel margin that is filled from
// the neighbouring faces so that filtered lookups near an edge see the
// adjacent face. A variance atlas by default, blurred face by face.
#include "fx/light/cLightVolume.h"
#include "fx/shadow/cLocalShadowPlacement.h"
#include "fx/shadow/uShadow.h"

class uPointShadow : public uShadow {
    KX_DECLARE_CLASS(uPointShadow)

public:
    static constexpr u32 FACE_NUM = 6;
    static constexpr u32 MARGIN = 8;
    static constexpr u32 MARGIN_VERTEX_NUM = 288;
    // One margin vertex: clip x, y and atlas u, v.
    struct MarginVertex {
        f32 x, y, u, v;
    };

    uPointShadow();
    ~uPointShadow() override;
    void buildPropertyList(KxPropertyList& list) override;

    u32 getKind() const override { return KIND_POINT; }
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    bool overlaps(const KxSphere& sphere) override;
    void getShadowSphere(KxSphere& sphere) const override;
    bool getRangeOBB(KxOBB& box) const override;
    void setRangeOBB(const KxOBB& box) override { mPlacement.mRangeOBB = box; }
    const cLightVolume* getLightVolume() const override;
    bool isCacheUnchanged() const override { return mPlacement.keepRangeAndPosition(mLightPos); }
    // The world position of a point light, w 0.
    virtual KxVector3 getLightPosition(const cUnit& light) const;

    void createResources() override;
    void renderShadowMap(cDraw& draw) override;
    void setCasterConstants(cDraw& draw) override;
    void beginCasterBranch(cDraw& draw, const RenderRecord& record) override { beginFilteredCasterBranch(draw, record); }
    void getShaderOptions(u32 (&words)[8]) const override;
    void setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const override;

    // Face i's left-handed view from the light and the 90-degree projection.
    void computeFaceView(u32 face, KxMatrix44& view) const;
    void computeFaceProjection(KxMatrix44& projection) const;
    // The inner square of face i's tile in an atlas of faces of side s.
    static cDraw::Rect faceViewport(u32 face, u32 s);
    // The margin fill's triangle list for faces of side s: per face the
    // left, right, top and bottom strips, then the top-left, top-right,
    // bottom-left and bottom-right corners, six vertices each.
    static void buildMarginVertices(u32 s, MarginVertex (&vertices)[MARGIN_VERTEX_NUM]);

    KxVector3 mLightPos{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mShadowDistanceBias = 0.0f;

private:
    void followLight();
    void renderFaces(cDraw& draw, nDraw::Texture* target, nDraw::Texture* depth, bool clear, u32 mode);
    void setFacePassConstants(cDraw& draw, u32 face);
    void fillMargins(cDraw& draw);
    void blurAtlas(cDraw& draw);

    cSphereLightVolume mVolume;
    mutable cLocalShadowPlacement mPlacement;
};
