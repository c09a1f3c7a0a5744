#pragma once
// uProjectionEffect: a particle effect that can also project its own
// particles. Besides its normal draw it renders the particles from a view of
// its own, orthographically, into mpRTTexture, and a projection unit it owns
// (while "mProjectionTexture" is on) throws that texture onto the scene. The
// setters of the projection's settings forward them to that unit.
#include "fx/effect/uEffect.h"

class cResource;
class uProjectionTexture;
namespace nDraw {
class Texture;
}

class uProjectionEffect : public uEffect {
    KX_DECLARE_CLASS(uProjectionEffect)

public:
    static constexpr u32 FLAG_DRAW_EFFECT = 1u << 0;
    static constexpr u32 FLAG_DRAW_PROJECTION = 1u << 1;
    static constexpr u32 FLAG_CALC_VIEW_POS = 1u << 2;
    static constexpr u32 MIP_TECHNIQUE = 0xE8A1443A;

    uProjectionEffect();
    ~uProjectionEffect() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The effect's check-in, then the view position that follows the unit.
    void checkParent() override;
    void draw(cDraw& draw) override;
    // The particles from the projector's view into mpRTTexture.
    void renderProjectionView(cDraw& draw);

    uProjectionTexture* getProjection() const { return mpProjection; }
    cResource* getRTTexture() const { return mpRTTexture; }
    void setRTTexture(cResource* texture);
    bool getProjectionTexture() const { return mpProjection != nullptr; }
    void setProjectionTexture(bool on);

    bool getDrawEffect() const { return (mFlags & FLAG_DRAW_EFFECT) != 0; }
    void setDrawEffect(bool on) { setFlag(FLAG_DRAW_EFFECT, on); }
    bool getDrawProjection() const { return (mFlags & FLAG_DRAW_PROJECTION) != 0; }
    void setDrawProjection(bool on) { setFlag(FLAG_DRAW_PROJECTION, on); }
    bool getCalcViewPos() const { return (mFlags & FLAG_CALC_VIEW_POS) != 0; }
    void setCalcViewPos(bool on) { setFlag(FLAG_CALC_VIEW_POS, on); }

    const KxVector3& getViewPos() const { return mViewPos; }
    void setViewPos(const KxVector3& v);
    const KxVector3& getViewDir() const { return mViewDir; }
    // Normalised when not shorter than 2^-23, else kept as it is.
    void setViewDir(const KxVector3& v);
    const KxVector3& getViewUpVec() const { return mViewUpVec; }
    void setViewUpVec(const KxVector3& v);
    const KxVector3& getViewOfs() const { return mViewOfs; }
    void setViewOfs(const KxVector3& v) { mViewOfs = {v.x, v.y, v.z, 0.0f}; }
    f32 getViewWidth() const { return mViewWidth; }
    void setViewWidth(f32 value);
    f32 getViewHeight() const { return mViewHeight; }
    void setViewHeight(f32 value);
    f32 getViewNear() const { return mViewNear; }
    void setViewNear(f32 value);
    f32 getViewFar() const { return mViewFar; }
    void setViewFar(f32 value);
    f32 getViewDirDist() const { return mViewDirDist; }
    void setViewDirDist(f32 value) { mViewDirDist = value; }
    u32 getDrawPass() const { return mDrawPass; }
    void setDrawPass(u32 value);
    u32 getBlendMode() const { return mBlendMode; }
    void setBlendMode(u32 value);
    u32 getProjectionMode() const { return mProjectionMode; }
    void setProjectionMode(u32 value);
    const KxVector4& getColor() const { return mColor; }
    void setColor(const KxVector4& value);
    f32 getFov() const { return mFov; }
    void setFov(f32 value);
    f32 getAspectRatio() const { return mAspectRatio; }
    void setAspectRatio(f32 value);
    f32 getUVWrap() const { return mUVWrap; }
    void setUVWrap(f32 value);
    f32 getFadeInEnd() const { return mFadeInEnd; }
    void setFadeInEnd(f32 value);
    f32 getFadeOutStart() const { return mFadeOutStart; }
    void setFadeOutStart(f32 value);

private:
    void setFlag(u32 flag, bool on) { mFlags = u8(on ? mFlags | flag : mFlags & ~flag); }
    void releaseTemporary();
    // The whole state handed to a new projection unit.
    void forwardAll();

    KxVector3 mViewPos{0.0f, 1000.0f, 0.0f, 0.0f};
    KxVector3 mViewOfs{};
    KxVector3 mViewDir{0.0f, -0.5f, 0.5f, 0.0f};
    KxVector3 mViewUpVec{0.0f, 1.0f, 0.0f, 0.0f};
    f32 mViewWidth = 1000.0f;
    f32 mViewHeight = 1000.0f;
    f32 mViewNear = 10.0f;
    f32 mViewFar = 10000.0f;
    cResource* mpRTTexture = nullptr;
    nDraw::Texture* mpTemporary = nullptr;
    f32 mViewDirDist = 0.0f;
    u8 mFlags = FLAG_DRAW_EFFECT | FLAG_DRAW_PROJECTION;
    u8 mDrawPass = 22;
    u8 mBlendMode = 0;
    u8 mProjectionMode = 0;
    uProjectionTexture* mpProjection = nullptr;
    f32 mFov = 45.0f;
    f32 mAspectRatio = 1.0f;
    f32 mUVWrap = 1.0f;
    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mFadeInEnd = 100.0f;
    f32 mFadeOutStart = 9900.0f;
};
