#version 450
// A model pixel of the outline pass. Block 653 row 0 holds the material's
// detector channels (1 where a geometry detector takes the unit's stencil
// value). Drawn over the frame (block 652 word 41 set: the geometry
// outlines) it takes the line colour of its first channel (rows 5-8);
// drawn into the edge texture it writes the channels, as the detection
// writes one channel a detector.
//! resource CB652 cbuffer 0
//! resource CB653 cbuffer 1
//! output SV_Target 0
layout(std140, binding = 14) uniform OutlineBlock { vec4 uOutline[12]; };
layout(std140, binding = 15) uniform SwitchBlock { vec4 uSwitch[2]; };
layout(location = 0) out vec4 oColour;
void main() {
    const vec4 channels = uSwitch[0];
    if (floatBitsToInt(uOutline[10].y) == 0) {
        oColour = channels;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (channels[i] != 0.0) {
            oColour = uOutline[5 + i];
            return;
        }
    }
    oColour = vec4(0.0);
}
