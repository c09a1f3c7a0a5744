#pragma once
// A projected texture sent into scene target 6 with max blending, into the
// channels its shadow group selects: the draw of the projector with its own
// target, blend state and channel shader. It can follow a light: a spot
// light projects from its place with its cone, an infinite light
// orthographically along its direction.
#include "fx/screen/uProjectionTexture.h"

namespace nDraw {
class BlendState;
struct BlendKey;
}  // namespace nDraw

class uProjectionShadow : public uProjectionTexture {
    KX_DECLARE_CLASS(uProjectionShadow)

public:
    static constexpr u32 GROUP_NUM = 4;
    static constexpr u32 SCENE_TARGET = 6;
    static constexpr u32 SCENE_TARGET_FLAGS = 0x100000;

    uProjectionShadow();
    ~uProjectionShadow() override;
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    // Groups above 3 have no blend state: nothing is drawn for them.
    void draw(cDraw& draw) override;
    void applyPass(cDraw& draw) override;
    void applyBlend(cDraw& draw) override;
    void applyShader(cDraw& draw) override;

    // The packed key of group `group`'s blend state: max blending of target
    // 0 into the group's channels, every channel of the other targets.
    static nDraw::BlendKey blendKeyOf(u32 group);
    // The value of the projection switch for a channel; 0 for none.
    static u32 channelShaderOf(u32 channel);
    nDraw::BlendState* getBlendState(u32 group) const { return group < GROUP_NUM ? mpBlendStates[group] : nullptr; }

    u32 mShadowGroup = 1;
    u32 mChannel = 3;
    f32 mIntensity = 1.0f;
    nDraw::BlendState* mpBlendStates[GROUP_NUM] = {};
    cUnitRef mpLight;

private:
    void followLight();
};
