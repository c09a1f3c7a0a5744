#version 450
// The soft-body simulation passes' quad (layout 3009): the four corners of
// the clip-space square, so that every texel of the target is one pixel.
//! input 0 0x3
layout(location = 0) in vec2 aCorner;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }
