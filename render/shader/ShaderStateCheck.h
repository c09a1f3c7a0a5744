#pragma once
// Checks of the state descriptions and input layouts a shader package
// carries, before the draw layer's objects are made from them: every index
// of a packed key must lie inside its translation table (the draw layer's
// own translation decides), and an input layout holds at most 16 elements,
// each ending within the first 256 bytes of the vertex (the layout's byte
// map).
#include "render/shader/ShaderObject.h"

namespace nShader {

inline constexpr u32 MAX_LAYOUT_ELEMENTS = 16;
inline constexpr u32 MAX_VERTEX_BYTES = 256;

// Kinds whose default value is a state or input-layout object.
bool isStateKind(u32 kind);
bool isValidBlendKey(const u8* key);
bool isValidRasterizerKey(const u8* key);
bool isValidDepthStencilKey(const u8* key);
bool isValidSamplerKey(const u8* key);
bool isValidInputLayout(const Element* elements, u32 count);
// The check of the object's kind; false for kinds without a state.
bool isValidStateObject(const Object* object);

}  // namespace nShader
