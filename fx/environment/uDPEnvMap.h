#pragma once
// uDPEnvMap: keeps a cube map filled with the surroundings of one point by
// rendering the scene twice a draw, into the upper (+Y) and lower (-Y)
// halves of a dual-paraboloid pair, filling their mip chains and converting
// the pair into every face and level of the cube. Whatever samples the cube
// resource shows the result.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"

class cResource;
namespace nDraw {
class Scene;
class Texture;
}  // namespace nDraw

class uDPEnvMap : public cUnit {
    KX_DECLARE_CLASS(uDPEnvMap)

public:
    // Package objects the passes bind.
    static constexpr u32 PARABOLOID_PLACE = 1064;
    static constexpr u32 PARABOLOID_PLACE_ON = 1869;
    static constexpr u32 SCENE_PARABOLOID = 1898;
    static constexpr u32 SCENE_PARABOLOID_ON = 1899;
    static constexpr u32 DEPTH_TERMS_BLOCK = 657;
    static constexpr u32 CULL_PLANES_BLOCK = 380;
    static constexpr u32 VIEW_BLOCK = 377;
    static constexpr u32 VIEW_OFFSET = 28;
    static constexpr u32 VIEW_BLOCK_WORDS = 108;
    static constexpr u32 UPPER_TEXTURE = 951;
    static constexpr u32 LOWER_TEXTURE = 952;
    static constexpr u32 CONVERT_SHADER = 2947;
    // Scene-target indexes: the own branch, the forward render and the copy.
    static constexpr u32 INDEX_BRANCH = 0;
    static constexpr u32 INDEX_RENDER = 1;
    static constexpr u32 INDEX_COPY = 24;

    uDPEnvMap();
    ~uDPEnvMap() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void postMove() override { followSceneAttribute(); }
    void draw(cDraw& draw) override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    void followSceneAttribute();
    void setCubeMap(cResource* cube);
    cResource* getCubeMap() const { return mpCubeMap; }
    void setParaboloidMapSize(u32 size);
    u32 getParaboloidMapSize() const { return mParaboloidMapSize; }
    void setSceneEnable(bool on);
    bool getSceneEnable() const { return mSceneEnable; }

    // One half, direction (0, 1, 0) or (0, -1, 0), into `target`.
    void renderParaboloid(cDraw& draw, nDraw::Texture* target, const KxVector3& direction);
    // Both halves into every face and level of the cube map.
    void convertToCube(cDraw& draw);
    // f / (f - n) and -(f / (f - n)) n.
    static void depthTerms(f32 nearDistance, f32 farDistance, f32 (&terms)[2]);
    nDraw::Texture* getParaboloidMap(u32 half) const { return half < 2 ? mpParaboloidMap[half] : nullptr; }
    nDraw::Texture* getTempMap() const { return mpTempMap; }
    nDraw::Texture* getDepthStencil() const { return mpDepthStencil; }
    nDraw::Scene* getScene() const { return mpScene; }
    const KxVector4& getWorldCenter() const { return mWorldCenter; }

    KxVector3 mCenterPos{};
    cUnitRef mpCamera;
    f32 mNear = 1.0f;
    f32 mFar = 500000.0f;
    u32 mMSAA = 0;
    bool mFogEnable = false;
    cUnitRef mpParent;
    u32 mParentNo = 0;

private:
    void createTargets();
    void releaseTargets();
    void createScene();
    bool targetsReady() const;
    void beginHalf(cDraw& draw, nDraw::Texture* target, const KxVector3& direction, bool scenePath);

    cResource* mpCubeMap = nullptr;
    nDraw::Texture* mpParaboloidMap[2] = {};
    nDraw::Texture* mpTempMap = nullptr;
    nDraw::Texture* mpDepthStencil = nullptr;
    KxVector4 mWorldCenter{};
    u32 mParaboloidMapSize = 256;
    nDraw::Scene* mpScene = nullptr;
    bool mSceneEnable = false;
};
