#pragma once
// Package slots of the shadow passes: techniques, options with their value
// slots, constant blocks and texture slots. Identities come from the loaded
// package (cDraw::identityOf), so only the slot numbers live here; an option
// is set by binding its slot to the default of a value slot, and binding it
// to itself restores its default.
#include "platform/types.h"

namespace nShadowShader {

// Caster techniques (pass 0) and the caster depth-bias option.
constexpr u32 kDepthCasterTechnique = 2600;
constexpr u32 kVarianceCasterTechnique = 2601;
constexpr u32 kCasterBiasOption = 2602;
constexpr u32 kCasterBiasOn = 2603;
constexpr u32 kCasterBiasOff = 2604;
// The directional kinds' caster option (one fixed variant).
constexpr u32 kDirectionalCasterOption = 2605;
constexpr u32 kDirectionalCasterOn = 2606;

// Copy technique: pass 0 colour copy, pass 1 the depth-writing copy.
constexpr u32 kCopyTechnique = 2610;
constexpr u32 kCopyColourPass = 0;
constexpr u32 kCopyDepthPass = 1;
constexpr u32 kCopySource = 2611;

// Blur technique, its direction option and the source texture.
constexpr u32 kBlurTechnique = 2612;
constexpr u32 kBlurDirectionOption = 2613;
constexpr u32 kBlurDirectionFirst = 2614;
constexpr u32 kBlurDirectionSecond = 2615;
constexpr u32 kBlurSource = 2616;
constexpr u32 kBlurGaussianSampler = 2617;
constexpr u32 kBlurBoxSampler = 2618;
constexpr u32 kBlurSampler = 2619;

// Mip down-sampling technique and option (its default is a plain copy).
constexpr u32 kMipTechnique = 2620;
constexpr u32 kMipDownsampleOption = 2621;
constexpr u32 kMipDownsampleFilter = 2622;
constexpr u32 kMipSource = 2623;

// Deferred-shadow resolve: four variants by (several shadows x 2 + group).
constexpr u32 kDeferredTechnique = 2624;
constexpr u32 kDeferredDepth = 2625;
// Its screen quad's float3 positions (the package's float3 layout).
constexpr u32 kResolveLayout = 1531;
// The light-space receivers over the scene meshes' layout.
constexpr u32 kReceiverTechnique = 2607;

// Per-draw constant blocks.
constexpr u32 kCasterBiasBlock = 2630;        // 4 words
constexpr u32 kCasterBlock = 2631;            // 8 words: position, 1/range, direction
constexpr u32 kRasterizerRecordBlock = 2632;  // 8 words: four 64-bit handles
constexpr u32 kFinishingFlagBlock = 2633;     // 1 word
constexpr u32 kBlurBlock = 2634;              // 23 rows
constexpr u32 kMipLevelBlock = 2635;          // 1 word
constexpr u32 kClipPlaneBlock = 2636;         // 6 rows
constexpr u32 kFacePassBlock = 2637;          // 6 words
constexpr u32 kSeveralShadowsBlock = 2638;    // 1 word
constexpr u32 kShadowBlock = 2639;            // 92 words (368 bytes)

// The shadow texture of the light pass.
constexpr u32 kShadowTexture = 2640;

// Receiver options: the option handles of option words 0-6 (light pass
// 0-1, scene pass 2, filters 3-4, the fixed word 5, the mapping word 6); a
// word equal to its option's handle selects that option's default.
constexpr u32 kReceiverOption[7] = {2650, 2651, 2652, 2653, 2654, 2655, 2656};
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
constexpr u32 kGeneralReceiverVariant = 2657;
constexpr u32 kLightSpaceSampler = 2696;
// The light pass's pair of the stable kind's two cascades (three cascades
// share the light-space kind's pairs: their constants are laid out alike).
constexpr u32 kStableTwoCascadeSmoothVariant[2] = {2698, 2699};
constexpr u32 kStableTwoCascadeHardVariant[2] = {2700, 2701};

// Words of the blocks.
constexpr u32 kBlurBlockRows = 23;
constexpr u32 kShadowBlockWords = 92;

}  // namespace nShadowShader
