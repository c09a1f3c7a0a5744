// Device shaders and input layouts made from code records.
#include "core/memory/KxAllocator.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Shader.h"
#include "render/device/sRender.h"
#include "render/objects/DrawInputLayout.h"
#include "render/shader/sShader2.h"

using namespace nShader;

namespace {

nGpu::Device* currentDevice() {
    sRender* render = sRender::getInstance();
    return render != nullptr ? render->getDevice() : nullptr;
}

template <class T>
T* createShader(const CodeRecord* record,
                nGpu::Result (nGpu::Device::*create)(const void*, size_t, void*, T**)) {
    nGpu::Device* device = currentDevice();
    if (record == nullptr || !record->hasCode() || record->mpCode == nullptr || device == nullptr) return nullptr;
    T* shader = nullptr;
    if ((device->*create)(record->mpCode, record->getCodeSize(), nullptr, &shader) < 0) return nullptr;
    return shader;
}

const char* const kSemanticNames[4] = {"POSITION", "NORMAL", "TANGENT", "BINORMAL"};

}  // namespace

nGpu::VertexShader* sShader2::createVertexShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createVertexShader);
}
nGpu::PixelShader* sShader2::createPixelShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createPixelShader);
}
nGpu::GeometryShader* sShader2::createGeometryShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createGeometryShader);
}
nGpu::HullShader* sShader2::createHullShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createHullShader);
}
nGpu::DomainShader* sShader2::createDomainShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createDomainShader);
}
nGpu::ComputeShader* sShader2::createComputeShader(const CodeRecord* record) {
    return createShader(record, &nGpu::Device::createComputeShader);
}

nGpu::InputLayout* sShader2::createInputLayout(const u32 layouts[STREAM_NUM], const CodeRecord* vertex) {
    nGpu::Device* device = currentDevice();
    if (vertex == nullptr || !vertex->hasCode() || vertex->mpCode == nullptr || device == nullptr) return nullptr;
    nGpu::InputElementDesc elements[LAYOUT_ELEMENT_MAX];
    u32 count = 0;
    for (u32 stream = 0; stream < STREAM_NUM; ++stream) {
        const u32 slot = layouts[stream] & 0xFFF;
        const Object* object = layouts[stream] != 0 ? getObject(slot) : nullptr;
        if (object == nullptr || object->getKind() != KIND_INPUT_LAYOUT) continue;
        const auto* layout = static_cast<const nDraw::InputLayout*>(mDefaultSlots[slot].mpValue);
        if (layout == nullptr || layout->mpInputElements == nullptr) continue;
        for (u32 i = 0; i < layout->mInputElementCount && count < LAYOUT_ELEMENT_MAX; ++i, ++count) {
            nGpu::InputElementDesc& element = elements[count];
            element = layout->mpInputElements[i];
            element.mpSemanticName = count < 4 ? kSemanticNames[count] : "TEXCOORD";
            element.mSemanticIndex = count < 4 ? 0 : count - 4;
            element.mInputSlot = stream;
        }
    }
    nGpu::InputLayout* created = nullptr;
    sRender::checkResult(device->createInputLayout(elements, count, vertex->mpCode, vertex->getCodeSize(), &created),
                         "IRender->getDevice()->CreateInputLayout(e,element_num,pshader->pcode,pshader->codesize,&pia)");
    return created;
}
