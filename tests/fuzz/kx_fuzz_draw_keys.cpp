// Reads fuzzer bytes as the four state keys and as a vertex element list, as
// a shader package hands them over: every key is translated (no device is
// needed), the element list becomes an input layout, and each element of an
// accepted layout is packed into a vertex.
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawState.h"

template <class Key, class Desc>
void translate(const uint8_t* data, size_t size, bool (*function)(const Key&, Desc&)) {
    Key key;
    std::memcpy(&key, data, size < sizeof(Key) ? size : sizeof(Key));
    Desc desc;
    function(key, desc);
}

bool translateMirrored(const nDraw::RasterizerKey& key, nGpu::RasterizerDesc& desc) {
    return nDraw::translateRasterizerKey(key, true, desc);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    translate(data, size, &nDraw::translateBlendKey);
    translate(data, size, &translateMirrored);
    translate(data, size, &nDraw::translateDepthStencilKey);
    translate(data, size, &nDraw::translateSamplerKey);

    std::vector<nDraw::VertexElement> elements(size / 8);
    for (size_t i = 0; i < elements.size(); ++i) {
        elements[i].mpName = "Element";
        std::memcpy(&elements[i].mPacked, data + 8 * i, 4);
        std::memcpy(&elements[i].mReserved, data + 8 * i + 4, 4);
    }
    nDraw::InputLayout layout(elements.data(), static_cast<u32>(elements.size()));
    if (layout.mpInputElements == nullptr) return 0;
    // An element may write past its byte-map size (grouped types pack one
    // word per component), so the vertex has room for the widest element.
    std::vector<u8> vertex(1024);
    const std::vector<f32> values(1024, 0.75f);
    for (u32 i = 0; i < layout.mElementCount; ++i) nDraw::InputLayout::packElement(vertex.data(), layout.mpElements[i], values.data());
    return 0;
}
