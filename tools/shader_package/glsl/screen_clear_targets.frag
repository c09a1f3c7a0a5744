#version 450
// The clear colour into up to four bound targets.
//! output SV_Target 0
//! output SV_Target 1
//! output SV_Target 2
//! output SV_Target 3
layout(location = 0) in vec4 vColour;
layout(location = 0) out vec4 oColour0;
layout(location = 1) out vec4 oColour1;
layout(location = 2) out vec4 oColour2;
layout(location = 3) out vec4 oColour3;
void main() {
    oColour0 = vColour;
    oColour1 = vColour;
    oColour2 = vColour;
    oColour3 = vColour;
}
