#version 450
// The fog volume's faces (shaders 2950 and 2954): each covered pixel keeps
// its depth in the colour target, which the fog reads back as the volume's
// front or back distance.
//! output SV_Target 0
layout(location = 0) out vec4 oColour;
void main() { oColour = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0); }
