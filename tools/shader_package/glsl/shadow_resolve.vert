#version 450
// The deferred shadow resolve's screen quad: float3 positions that lie in
// clip space as they are.
//! input 0 0x7
layout(location = 0) in vec3 aPosition;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(aPosition.xy, 0.0, 1.0) + vec4(0.0, 0.0, aPosition.z, 0.0) * 0.0; }
