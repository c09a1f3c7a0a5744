#version 450
// The soft body's resolve (technique 9): after the last step of a draw the
// current and then the previous positions are each copied into the next
// ring texture, so both come out of the same program. t0 the positions:
//   out = t0
//! resource Param3040 texture 0
//! pair 0 255 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uPositions;
layout(location = 0) out vec4 oPosition;
void main() { oPosition = texelFetch(uPositions, ivec2(gl_FragCoord.xy), 0); }
