#pragma once
// Package slots of the shadow passes: techniques, options with their value
// slots, constant blocks and texture slots. Identities come from the loaded
// package (cDraw::identityOf), so only the slot numbers live here; an option
// is set by binding its slot to the default of a value slot, and binding it
// to itself restores its default.
#include "platform/types.h"

namespace nShadowShader {

// Caster techniques (pass 0) and the caster depth-bias option.
constexpr u32 kDepthCasterTechnique = 2709;
constexpr u32 kVarianceCasterTechnique = 2710;
constexpr u32 kCasterBiasOption = 2711;
constexpr u32 kCasterBiasOn = 2712;
constexpr u32 kCasterBiasOff = 2713;
// The directional kinds' caster option (one fixed variant).
constexpr u32 kDirectionalCasterOption = 2714;
constexpr u32 kDirectionalCasterOn = 2715;

// Copy technique: pass 0 colour copy, pass 1 the depth-writing copy.
constexpr u32 kCopyTechnique = 2719;
constexpr u32 kCopyColourPass = 0;
constexpr u32 kCopyDepthPass = 1;
constexpr u32 kCopySource = 2720;

// Blur technique, its direction option and the source texture.
constexpr u32 kBlurTechnique = 2721;
constexpr u32 kBlurDirectionOption = 2722;
constexpr u32 kBlurDirectionFirst = 2723;
constexpr u32 kBlurDirectionSecond = 2724;
constexpr u32 kBlurSource = 2725;
constexpr u32 kBlurGaussianSampler = 2726;
constexpr u32 kBlurBoxSampler = 2727;
constexpr u32 kBlurSampler = 2728;

// Mip down-sampling technique and option (its default is a plain copy).
constexpr u32 kMipTechnique = 2729;
constexpr u32 kMipDownsampleOption = 2730;
constexpr u32 kMipDownsampleFilter = 2731;
constexpr u32 kMipSource = 2732;

// Deferred-shadow resolve: four variants by (several shadows x 2 + group).
constexpr u32 kDeferredTechnique = 2733;
constexpr u32 kDeferredDepth = 2734;
// Its screen quad's float3 positions (the package's float3 layout).
constexpr u32 kResolveLayout = 1531;
// The light-space receivers over the scene meshes' layout.
constexpr u32 kReceiverTechnique = 2716;

// Per-draw constant blocks.
constexpr u32 kCasterBiasBlock = 2735;        // 4 words
constexpr u32 kCasterBlock = 2736;            // 8 words: position, 1/range, direction
constexpr u32 kRasterizerRecordBlock = 2737;  // 8 words: four 64-bit handles
constexpr u32 kFinishingFlagBlock = 2738;     // 1 word
constexpr u32 kBlurBlock = 2739;              // 23 rows
constexpr u32 kMipLevelBlock = 2740;          // 1 word
constexpr u32 kClipPlaneBlock = 2741;         // 6 rows
constexpr u32 kFacePassBlock = 2742;          // 6 words
constexpr u32 kSeveralShadowsBlock = 2743;    // 1 word
constexpr u32 kShadowBlock = 2744;            // 92 words (368 bytes)

// The shadow texture of the light pass.
constexpr u32 kShadowTexture = 2745;

// Receiver options: the option handles of option words 0-6 (light pass
// 0-1, scene pass 2, filters 3-4, the fixed word 5, the mapping word 6); a
// word equal to its option's handle selects that option's default.
constexpr u32 kReceiverOption[7] = {2650, 2651, 2652, 2653, 2654, 2655, 2702};
// Their values.
constexpr u32 kSpotVarianceVariant[4] = {2660, 2661, 2662, 2663};
constexpr u32 kSpotDepthVariant = 2664;
constexpr u32 kSpotPcfVariant[3] = {2665, 2666, 2667};
constexpr u32 kLocalFixedVariant = 2668;
constexpr u32 kMappedManagedVariant = 2669;
constexpr u32 kSpotUnmappedVariant[2] = {2670, 2671};   // unmanaged, managed
constexpr u32 kPointUnmappedVariant[2] = {2672, 2673};  // unmanaged, managed
constexpr u32 kMappedSampler = 2674;
constexpr u32 kCommonSampler = 2675;
constexpr u32 kPointCubeLightVariant = 2676;
constexpr u32 kPointCubeSceneVariant = 2677;
constexpr u32 kPointVarianceFilter = 2678;
constexpr u32 kPointPcfVariant[4] = {2679, 2680, 2681, 2682};
constexpr u32 kCascadeSmoothVariant[3] = {2683, 2684, 2685};
constexpr u32 kCascadeHardVariant[3] = {2686, 2687, 2688};
constexpr u32 kVarianceCascadeVariant = 2689;
constexpr u32 kVarianceCascadeValue = 2690;
constexpr u32 kLightSpaceSingleVariant[3] = {2706, 2707, 2708};
constexpr u32 kLightSpaceVarianceFilter = 2694;
constexpr u32 kDirectionalVariant = 2695;
// The general receiver of the scene pass's slots (bound to each filled
// slot's first option).
constexpr u32 kGeneralReceiverVariant = 2703;
constexpr u32 kLightSpaceSampler = 2696;
// The light pass's pair of the stable kind's two cascades (three cascades
// share the light-space kind's pairs: their constants are laid out alike).
constexpr u32 kStableTwoCascadeSmoothVariant[2] = {2698, 2699};
constexpr u32 kStableTwoCascadeHardVariant[2] = {2700, 2701};

// Words of the blocks.
constexpr u32 kBlurBlockRows = 23;
constexpr u32 kShadowBlockWords = 92;

}  // namespace nShadowShader
