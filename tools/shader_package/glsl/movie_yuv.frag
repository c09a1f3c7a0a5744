#version 450
// The movie's YV12 frame as RGB: Y (slot 2939) at full size, U (2940) and V
// (2941) at half size, each a one-channel texture whose byte the sampler
// gives in alpha. BT.601 limited range, the conversion libswscale applies
// by default when the reader scales to YV12:
//   y' = 1.164383 (Y - 16/255),  u' = U - 128/255,  v' = V - 128/255
//   R = y' + 1.596027 v'
//   G = y' - 0.391762 u' - 0.812968 v'
//   B = y' + 2.017232 u'
// clamped to 0-1, alpha 1.
//! resource Param2939 texture 0
//! resource Param2940 texture 1
//! resource Param2941 texture 2
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! pair 2 0 2
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uLuma;
layout(binding = 17) uniform sampler2D uChromaU;
layout(binding = 18) uniform sampler2D uChromaV;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    float y = 1.164383 * (texture(uLuma, vCoord).a - 16.0 / 255.0);
    float u = texture(uChromaU, vCoord).a - 128.0 / 255.0;
    float v = texture(uChromaV, vCoord).a - 128.0 / 255.0;
    vec3 rgb = vec3(y + 1.596027 * v, y - 0.391762 * u - 0.812968 * v, y + 2.017232 * u);
    oColour = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
