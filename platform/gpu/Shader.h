#pragma once
// Shader blobs ("KXGL": a reflection table followed by GLSL 4.50 source),
// their reflection, the six shader kinds as separable GL programs, and input
// layouts as vertex-array objects.
#include <string>
#include <vector>

#include "platform/gpu/Resource.h"

namespace nGpu {

enum class Stage : u8 { Vertex = 0, Pixel, Geometry, Hull, Domain, Compute };
inline constexpr u32 kStageCount = 6;

// Binding limits of the blob (and of the layer).
inline constexpr u32 kConstantBufferSlots = 14;
inline constexpr u32 kTextureSlots = 16;
inline constexpr u32 kUavSlots = 8;
inline constexpr u32 kVertexSlots = 16;

// Direct3D's shader-input types.
enum ShaderInputType : u8 {
    kInputConstantBuffer = 0, kInputTBuffer, kInputTexture, kInputSampler, kInputUavRwTyped, kInputStructured,
    kInputUavRwStructured, kInputByteAddress, kInputUavRwByteAddress, kInputUavAppend, kInputUavConsume,
    kInputUavRwStructuredWithCounter,
};

struct ShaderDesc {
    u32 mVersion = 0;
    u32 mStage = 0;
    u32 mFlags = 0;  // bit 0 uses discard, bit 1 writes SV_Depth
    u32 mBoundResources = 0;
    u32 mInputParameters = 0;
    u32 mOutputParameters = 0;
};

struct ShaderInputBindDesc {
    std::string mName;
    u32 mType = 0;
    u32 mBindPoint = 0;
    u32 mBindCount = 0;
    u32 mDimension = 0;
    u32 mSize = 0;  // constant buffers: the declared block size
};

struct SignatureParameterDesc {
    std::string mSemanticName;
    u32 mSemanticIndex = 0;
    u32 mComponentType = 0;  // 1 uint, 2 sint, 3 float
    u32 mMask = 0;
    u32 mLocation = 0;
};

// The output a stage before the rasteriser declares for each clip
// distance it writes (one component of the mask per distance).
inline constexpr const char* kClipDistanceSemantic = "SV_ClipDistance";
inline constexpr u32 kClipDistanceMax = 8;

struct SamplerPair {
    u8 mTexture = 0;
    u8 mSampler = 0xFF;  // 0xFF: texelFetch only
    u8 mUnit = 0;        // texture unit within the stage
    u8 mFlags = 0;       // bit 0 comparison
};

struct ShaderReflection {
    ShaderDesc mDesc;
    std::vector<ShaderInputBindDesc> mResources;
    std::vector<SignatureParameterDesc> mInputs;
    std::vector<SignatureParameterDesc> mOutputs;
    std::vector<SamplerPair> mPairs;
    std::string mSource;
};

// Reads and checks a blob: bounds, terminated strings and registers within
// the layer's limits. Fails with E_INVALIDARG; `why` says what was wrong.
Result parseShaderBlob(const void* blob, size_t size, ShaderReflection* reflection, const char** why = nullptr);
Result reflectShader(const void* blob, size_t size, ShaderReflection* reflection);
// The source with its comments removed.
Result disassembleShader(const void* blob, size_t size, std::string* text);
std::string stripComments(const std::string& source);

class Shader : public Object {
public:
    Stage stage() const { return mStage; }
    const ShaderReflection& reflection() const { return mReflection; }
    u32 glProgram() const { return mProgram; }  // device thread only

protected:
    Shader(Device& device, u32 id, Stage stage) : Object(device, id), mStage(stage) {}
    void destroyOnDevice() override;

private:
    friend class Device;
    Stage mStage;
    ShaderReflection mReflection;
    u32 mProgram = 0;
};

#define KX_GPU_SHADER_KIND(Name)                 \
    class Name final : public Shader {           \
        friend class Device;                     \
        using Shader::Shader;                    \
    };
KX_GPU_SHADER_KIND(VertexShader)
KX_GPU_SHADER_KIND(PixelShader)
KX_GPU_SHADER_KIND(GeometryShader)
KX_GPU_SHADER_KIND(HullShader)
KX_GPU_SHADER_KIND(DomainShader)
KX_GPU_SHADER_KIND(ComputeShader)
#undef KX_GPU_SHADER_KIND

inline constexpr u32 kAppendAlignedElement = 0xFFFFFFFFu;
enum InputClass : u32 { kPerVertexData = 0, kPerInstanceData = 1 };

struct InputElementDesc {
    const char* mpSemanticName = nullptr;
    u32 mSemanticIndex = 0;
    u32 mFormat = 0;
    u32 mInputSlot = 0;
    u32 mAlignedByteOffset = kAppendAlignedElement;
    u32 mInputSlotClass = kPerVertexData;
    u32 mInstanceDataStepRate = 0;
};

// The attribute location of a semantic (POSITION 0, NORMAL 1, TANGENT 2,
// BINORMAL 3, TEXCOORDn 4 + n), or -1.
s32 semanticLocation(const char* name, u32 index);

struct VertexAttribute {
    u32 mLocation = 0;
    u32 mSlot = 0;
    u32 mOffset = 0;
    u32 mComponents = 0;
    u32 mGlType = 0;
    bool mNormalised = false;
    bool mInteger = false;
    u32 mDivisor = 0;
};

class InputLayout final : public Object {
public:
    const std::vector<VertexAttribute>& attributes() const { return mAttributes; }
    u32 glVertexArray() const { return mVertexArray; }  // device thread only

private:
    friend class Device;
    InputLayout(Device& device, u32 id) : Object(device, id) {}
    void destroyOnDevice() override;
    std::vector<VertexAttribute> mAttributes;
    u32 mVertexArray = 0;
};

}  // namespace nGpu
