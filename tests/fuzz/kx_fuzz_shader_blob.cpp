// Feeds arbitrary bytes to the shader-blob reader, as a device would on
// creation: reflection, disassembly, and every name and record it answers
// is read, so an offset or count past the blob shows up.
#include "platform/gpu/Shader.h"

#include <cstddef>
#include <cstdint>

namespace {
volatile size_t gTouched = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nGpu::ShaderReflection reflection;
    if (nGpu::failed(nGpu::reflectShader(data, size, &reflection))) return 0;
    size_t touched = reflection.mSource.size();
    for (const auto& resource : reflection.mResources) touched += resource.mName.size() + resource.mBindPoint;
    for (const auto* list : {&reflection.mInputs, &reflection.mOutputs}) {
        for (const auto& parameter : *list) touched += parameter.mSemanticName.size();
    }
    std::string text;
    nGpu::disassembleShader(data, size, &text);
    gTouched = touched + text.size();
    return 0;
}
