#pragma once
// Writes "KXGL" shader blobs: reflection records, then the GLSL source, laid
// out as the device reads them (tests, tools and the package generator).
#include <string>
#include <vector>

#include "platform/gpu/Shader.h"

namespace nGpu {

struct ShaderBlobResource {
    std::string mName;
    u8 mType = kInputConstantBuffer;
    u8 mBindPoint = 0;
    u8 mBindCount = 1;
    u8 mDimension = 0;
    u32 mSize = 0;
};

struct ShaderBlobParameter {
    std::string mName;
    u8 mIndex = 0;
    u8 mType = 3;  // float
    u8 mMask = 0x0F;
    u8 mLocation = 0;
};

struct ShaderBlobSpec {
    Stage mStage = Stage::Vertex;
    u8 mFlags = 0;
    std::vector<ShaderBlobResource> mResources;
    std::vector<ShaderBlobParameter> mInputs;
    std::vector<ShaderBlobParameter> mOutputs;
    std::vector<SamplerPair> mPairs;
    std::string mSource;
};

std::vector<u8> writeShaderBlob(const ShaderBlobSpec& spec);

}  // namespace nGpu
