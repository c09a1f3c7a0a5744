#include "platform/gpu/Shader.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/gpu/Device.h"
#include <strings.h>

namespace nGpu {

namespace {

constexpr u32 kHeaderSize = 32;
constexpr u32 kResourceRecord = 12;
constexpr u32 kParameterRecord = 8;
constexpr u32 kPairRecord = 4;

u16 read16(const u8* at) { return u16(at[0] | (at[1] << 8)); }
u32 shaderRead32(const u8* at) { return u32(at[0]) | (u32(at[1]) << 8) | (u32(at[2]) << 16) | (u32(at[3]) << 24); }

// A bounded reader: every failure names what was wrong.
class BlobReader {
public:
    BlobReader(const u8* data, size_t size) : mpData(data), mSize(size) {}

    bool fits(u64 offset, u64 length) const { return offset <= mSize && length <= mSize - offset; }

    // A NUL-terminated name at `offset` within the string table.
    bool name(u32 offset, std::string* out) const {
        if (offset >= mStringSize) return false;
        const u8* start = mpData + mStringOffset + offset;
        const void* end = std::memchr(start, 0, mStringSize - offset);
        if (end == nullptr) return false;
        out->assign(reinterpret_cast<const char*>(start), static_cast<const u8*>(end) - start);
        return true;
    }

    void setStrings(u32 offset, u32 size) {
        mStringOffset = offset;
        mStringSize = size;
    }

    const u8* mpData;
    size_t mSize;

private:
    u32 mStringOffset = 0;
    u32 mStringSize = 0;
};

bool isUav(u32 type) {
    return type == kInputUavRwTyped || type == kInputUavRwStructured || type == kInputUavRwByteAddress ||
           type == kInputUavAppend || type == kInputUavConsume || type == kInputUavRwStructuredWithCounter;
}

// Registers beyond the layer's binding limits are refused.
const char* checkRegisters(const ShaderInputBindDesc& resource) {
    if (resource.mType > kInputUavRwStructuredWithCounter) return "resource type";
    if (resource.mBindCount == 0) return "bind count 0";
    const u32 end = resource.mBindPoint + resource.mBindCount;
    if (resource.mType == kInputConstantBuffer) return end <= kConstantBufferSlots ? nullptr : "constant-buffer register";
    if (isUav(resource.mType)) return end <= kUavSlots ? nullptr : "UAV register";
    return end <= kTextureSlots ? nullptr : "texture or sampler register";
}

const char* readParameters(const BlobReader& reader, size_t at, u32 count, std::vector<SignatureParameterDesc>* out) {
    for (u32 i = 0; i < count; ++i, at += kParameterRecord) {
        const u8* record = reader.mpData + at;
        SignatureParameterDesc parameter;
        if (!reader.name(shaderRead32(record), &parameter.mSemanticName)) return "semantic name";
        parameter.mSemanticIndex = record[4];
        parameter.mComponentType = record[5];
        parameter.mMask = record[6];
        parameter.mLocation = record[7];
        if (parameter.mComponentType < 1 || parameter.mComponentType > 3) return "component type";
        out->push_back(std::move(parameter));
    }
    return nullptr;
}

const char* readBlob(const u8* data, size_t size, ShaderReflection* reflection) {
    BlobReader reader(data, size);
    if (size < kHeaderSize) return "shorter than the header";
    if (std::memcmp(data, "KXGL", 4) != 0) return "magic";
    ShaderDesc& desc = reflection->mDesc;
    desc.mVersion = read16(data + 4);
    desc.mStage = data[6];
    desc.mFlags = data[7];
    if (desc.mVersion != 1) return "version";
    if (desc.mStage >= kStageCount) return "stage";
    const u32 resources = read16(data + 8);
    const u32 inputs = read16(data + 10);
    const u32 outputs = read16(data + 12);
    const u32 pairs = read16(data + 14);
    const u32 stringOffset = shaderRead32(data + 16);
    const u32 stringSize = shaderRead32(data + 20);
    const u32 sourceOffset = shaderRead32(data + 24);
    const u32 sourceSize = shaderRead32(data + 28);
    const u64 records = u64(resources) * kResourceRecord + u64(inputs + outputs) * kParameterRecord + u64(pairs) * kPairRecord;
    if (!reader.fits(kHeaderSize, records)) return "records outside the blob";
    if (!reader.fits(stringOffset, stringSize)) return "string table outside the blob";
    if (!reader.fits(sourceOffset, sourceSize) || sourceSize == 0) return "source outside the blob";
    if (std::memchr(data + sourceOffset, 0, sourceSize) == nullptr) return "source not terminated";
    reader.setStrings(stringOffset, stringSize);
    desc.mBoundResources = resources;
    desc.mInputParameters = inputs;
    desc.mOutputParameters = outputs;

    size_t at = kHeaderSize;
    for (u32 i = 0; i < resources; ++i, at += kResourceRecord) {
        const u8* record = data + at;
        ShaderInputBindDesc resource;
        if (!reader.name(shaderRead32(record), &resource.mName)) return "resource name";
        resource.mType = record[4];
        resource.mBindPoint = record[5];
        resource.mBindCount = record[6];
        resource.mDimension = record[7];
        resource.mSize = shaderRead32(record + 8);
        if (const char* why = checkRegisters(resource)) return why;
        if (resource.mType == kInputConstantBuffer && resource.mSize > 65536) return "block size";
        reflection->mResources.push_back(std::move(resource));
    }
    if (const char* why = readParameters(reader, at, inputs, &reflection->mInputs)) return why;
    at += size_t(inputs) * kParameterRecord;
    if (const char* why = readParameters(reader, at, outputs, &reflection->mOutputs)) return why;
    at += size_t(outputs) * kParameterRecord;
    for (u32 i = 0; i < pairs; ++i, at += kPairRecord) {
        const u8* record = data + at;
        const SamplerPair pair{record[0], record[1], record[2], record[3]};
        if (pair.mTexture >= kTextureSlots || (pair.mSampler >= kTextureSlots && pair.mSampler != 0xFF) ||
            pair.mUnit >= kTextureSlots) {
            return "pair register";
        }
        reflection->mPairs.push_back(pair);
    }
    reflection->mSource.assign(reinterpret_cast<const char*>(data + sourceOffset));
    return nullptr;
}

}  // namespace

Result parseShaderBlob(const void* blob, size_t size, ShaderReflection* reflection, const char** why) {
    if (blob == nullptr || reflection == nullptr) {
        if (why != nullptr) *why = "null argument";
        return kInvalidArg;
    }
    *reflection = ShaderReflection{};
    const char* fault = readBlob(static_cast<const u8*>(blob), size, reflection);
    if (why != nullptr) *why = fault;
    if (fault == nullptr) return kOk;
    *reflection = ShaderReflection{};
    return kInvalidArg;
}

Result reflectShader(const void* blob, size_t size, ShaderReflection* reflection) {
    return parseShaderBlob(blob, size, reflection);
}

Result disassembleShader(const void* blob, size_t size, std::string* text) {
    if (text == nullptr) return kInvalidArg;
    ShaderReflection reflection;
    const Result result = parseShaderBlob(blob, size, &reflection);
    if (failed(result)) return result;
    *text = stripComments(reflection.mSource);
    return kOk;
}

std::string stripComments(const std::string& source) {
    std::string text;
    text.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 2;
            text += ' ';
        } else {
            text += source[i++];
        }
    }
    return text;
}

s32 semanticLocation(const char* name, u32 index) {
    if (name == nullptr) return -1;
    static const char* const kFixed[] = {"POSITION", "NORMAL", "TANGENT", "BINORMAL"};
    for (s32 i = 0; i < 4; ++i) {
        if (strcasecmp(name, kFixed[i]) == 0) return index == 0 ? i : -1;
    }
    if (strcasecmp(name, "TEXCOORD") == 0 && index < 12) return 4 + s32(index);
    return -1;
}

void Shader::destroyOnDevice() {
    mDevice.mPipeline.forget(id());
    if (mProgram != 0) glDeleteProgram(mProgram);
    delete this;
}

void InputLayout::destroyOnDevice() {
    mDevice.mPipeline.forget(id());
    if (mVertexArray != 0) glDeleteVertexArrays(1, &mVertexArray);
    delete this;
}

}  // namespace nGpu
