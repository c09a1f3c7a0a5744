#version 450
// A skinned model vertex on the GPU path (slot 1628 bound to 1634): its
// position and normal are the ones the last GPU skin update wrote at the
// vertex's texel (the second stream, location 6, or 8 after the 44-byte
// format) into the position texture (slot 858) and the normal texture
// (slot 860); the normal, a sum of face normals, is normalised here. The
// model's own stream gives only the texture coordinate.
//! resource CB377 cbuffer 0
//! resource Param858 texture 0
//! pair 0 255 0
//! resource Param860 texture 1
//! pair 1 255 1
//! input 0 0x7
//! input 3 0x3
//! if !WEIGHTS8 input 6 0x3 uint
//! if WEIGHTS8 input 8 0x3 uint
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(binding = 0) uniform sampler2D uPositions;
layout(binding = 1) uniform sampler2D uNormals;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aCoord;
#ifdef WEIGHTS8
layout(location = 8) in uvec2 aTexel;
#else
layout(location = 6) in uvec2 aTexel;
#endif
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
// The clip position, where the pixel work finds its place on the screen.
layout(location = 3) out vec4 vClip;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    // A texel past the textures reads their last one, never undefined memory.
    const ivec2 texel = min(ivec2(aTexel), textureSize(uPositions, 0) - 1);
    const vec3 position = texelFetch(uPositions, texel, 0).xyz + aPosition * 0.0;
    const vec3 normal = texelFetch(uNormals, texel, 0).xyz;
    gl_Position = vec4(position, 1.0) * uViewProjection;
    vClip = gl_Position;
    vNormal = length(normal) > 0.0 ? normalize(normal) : vec3(0.0);
    vCoord = aCoord;
}
