#version 450
// A GPU particle's pixel: its colour, with SPRITE times the texture of
// slot 849 at the sprite's corner coordinates when block 792 gives it a
// size (an untextured draw writes zeros there). With ALPHA_CLIP (the draw
// context's alpha test, comparison "greater") pixels whose alpha is not
// above the reference of block 386 (word 0) are dropped.
//! if ALPHA_CLIP resource CB386 cbuffer 0
//! if SPRITE resource CB792 cbuffer 1
//! if SPRITE resource Param849 texture 0
//! if SPRITE resource SamplerLinear600 sampler 0
//! if SPRITE pair 0 0 0
//! output SV_Target 0
#ifdef ALPHA_CLIP
layout(std140, binding = 14) uniform OpacityBlock {
    vec4 uOpacity;  // x: the alpha reference
};
#endif
#ifdef SPRITE
layout(std140, binding = 15) uniform TextureBlock {
    vec4 uTextureSize;  // width, height, 1 / width, 1 / height
    vec4 uTextureParams;
    vec4 uTextureWords;
};
layout(binding = 16) uniform sampler2D uTexture;
layout(location = 1) in vec2 gCorner;
#endif
layout(location = 0) in vec4 gColour;
layout(location = 0) out vec4 oColour;
void main() {
    vec4 colour = gColour;
#ifdef SPRITE
    if (uTextureSize.x > 0.0) colour *= texture(uTexture, gCorner);
#endif
#ifdef ALPHA_CLIP
    if (!(colour.a > uOpacity.x)) discard;
#endif
    oColour = colour;
}
