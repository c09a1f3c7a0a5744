#include "render/shader/ShaderStateCheck.h"

#include <cstring>

#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawState.h"

namespace nShader {

namespace {

template <class Key>
Key keyOf(const u8* bytes) {
    Key key;
    std::memcpy(&key, bytes, sizeof(Key));
    return key;
}

}  // namespace

bool isStateKind(u32 kind) {
    return (kind >= KIND_SAMPLER && kind <= KIND_RASTERIZER) || kind == KIND_INPUT_LAYOUT || kind == KIND_SAMPLER2;
}

bool isValidBlendKey(const u8* key) {
    nGpu::BlendDesc desc;
    return nDraw::translateBlendKey(keyOf<nDraw::BlendKey>(key), desc);
}

bool isValidRasterizerKey(const u8* key) {
    nGpu::RasterizerDesc desc;
    return nDraw::translateRasterizerKey(keyOf<nDraw::RasterizerKey>(key), false, desc);
}

bool isValidDepthStencilKey(const u8* key) {
    nGpu::DepthStencilDesc desc;
    return nDraw::translateDepthStencilKey(keyOf<nDraw::DepthStencilKey>(key), desc);
}

bool isValidSamplerKey(const u8* key) {
    nGpu::SamplerDesc desc;
    return nDraw::translateSamplerKey(keyOf<nDraw::SamplerKey>(key), desc);
}

bool isValidInputLayout(const Element* elements, u32 count) {
    if (count > MAX_LAYOUT_ELEMENTS || (count != 0 && elements == nullptr)) return false;
    for (u32 i = 0; i < count; ++i) {
        nDraw::VertexElement element;
        element.mPacked = elements[i].mWord;
        if (element.getOffset() + nDraw::InputLayout::elementSize(element) > MAX_VERTEX_BYTES) return false;
    }
    return true;
}

bool isValidStateObject(const Object* object) {
    const State* state = static_cast<const State*>(object);
    switch (object->getKind()) {
    case KIND_SAMPLER:
    case KIND_SAMPLER2: return isValidSamplerKey(state->mKey);
    case KIND_BLEND: return isValidBlendKey(state->mKey);
    case KIND_DEPTH_STENCIL: return isValidDepthStencilKey(state->mKey);
    case KIND_RASTERIZER: return isValidRasterizerKey(state->mKey);
    case KIND_INPUT_LAYOUT: {
        const InputLayout* layout = static_cast<const InputLayout*>(object);
        return isValidInputLayout(layout->getElements(), layout->mElementNum);
    }
    default: return false;
    }
}

}  // namespace nShader
