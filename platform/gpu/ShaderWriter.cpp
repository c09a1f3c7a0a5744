#include "platform/gpu/ShaderWriter.h"

#include <cstring>

namespace nGpu {

std::vector<u8> writeShaderBlob(const ShaderBlobSpec& spec) {
    std::vector<u8> blob(32, 0);
    std::string strings;
    const auto name = [&](const std::string& text) {
        const u32 offset = u32(strings.size());
        strings += text;
        strings += '\0';
        return offset;
    };
    const auto put8 = [&](u32 value) { blob.push_back(u8(value)); };
    const auto put32 = [&](u32 value) {
        for (int i = 0; i < 4; ++i) blob.push_back(u8(value >> (8 * i)));
    };
    const auto set16 = [&](size_t at, u32 value) {
        blob[at] = u8(value);
        blob[at + 1] = u8(value >> 8);
    };
    const auto set32 = [&](size_t at, u32 value) {
        for (int i = 0; i < 4; ++i) blob[at + i] = u8(value >> (8 * i));
    };
    std::memcpy(blob.data(), "KXGL", 4);
    set16(4, 1);
    blob[6] = u8(spec.mStage);
    blob[7] = spec.mFlags;
    set16(8, u32(spec.mResources.size()));
    set16(10, u32(spec.mInputs.size()));
    set16(12, u32(spec.mOutputs.size()));
    set16(14, u32(spec.mPairs.size()));
    for (const ShaderBlobResource& r : spec.mResources) {
        put32(name(r.mName));
        put8(r.mType);
        put8(r.mBindPoint);
        put8(r.mBindCount);
        put8(r.mDimension);
        put32(r.mSize);
    }
    for (const auto* list : {&spec.mInputs, &spec.mOutputs}) {
        for (const ShaderBlobParameter& p : *list) {
            put32(name(p.mName));
            put8(p.mIndex);
            put8(p.mType);
            put8(p.mMask);
            put8(p.mLocation);
        }
    }
    for (const SamplerPair& pair : spec.mPairs) {
        put8(pair.mTexture);
        put8(pair.mSampler);
        put8(pair.mUnit);
        put8(pair.mFlags);
    }
    set32(16, u32(blob.size()));
    set32(20, u32(strings.size()));
    blob.insert(blob.end(), strings.begin(), strings.end());
    set32(24, u32(blob.size()));
    set32(28, u32(spec.mSource.size() + 1));
    blob.insert(blob.end(), spec.mSource.begin(), spec.mSource.end());
    blob.push_back(0);
    return blob;
}

}  // namespace nGpu
