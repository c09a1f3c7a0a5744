// The device's creators of pipeline objects: state objects, shaders, input
// layouts and queries.
#include <epoxy/gl.h>
#include <strings.h>

#include <cstring>

#include "platform/gpu/Device.h"

namespace nGpu {

namespace {

enum : u32 { kKindBlend = 0, kKindRasterizer, kKindDepthStencil, kKindSampler };

struct VertexFormat {
    u32 mDxgi;
    u32 mComponents;
    u32 mGlType;
    u32 mBytes;
    u8 mClass;  // component type of the shader input it feeds: 1 uint, 2 sint, 3 float
    bool mNormalised;
};

constexpr u8 kUint = 1, kSint = 2, kFloat = 3;

const VertexFormat kVertexFormats[] = {
    {2, 4, GL_FLOAT, 16, kFloat, false},          {3, 4, GL_UNSIGNED_INT, 16, kUint, false},
    {4, 4, GL_INT, 16, kSint, false},             {6, 3, GL_FLOAT, 12, kFloat, false},
    {7, 3, GL_UNSIGNED_INT, 12, kUint, false},    {8, 3, GL_INT, 12, kSint, false},
    {10, 4, GL_HALF_FLOAT, 8, kFloat, false},     {11, 4, GL_UNSIGNED_SHORT, 8, kFloat, true},
    {12, 4, GL_UNSIGNED_SHORT, 8, kUint, false},  {13, 4, GL_SHORT, 8, kFloat, true},
    {14, 4, GL_SHORT, 8, kSint, false},           {16, 2, GL_FLOAT, 8, kFloat, false},
    {17, 2, GL_UNSIGNED_INT, 8, kUint, false},    {18, 2, GL_INT, 8, kSint, false},
    {24, 4, GL_UNSIGNED_INT_2_10_10_10_REV, 4, kFloat, true},
    {28, 4, GL_UNSIGNED_BYTE, 4, kFloat, true},   {30, 4, GL_UNSIGNED_BYTE, 4, kUint, false},
    {31, 4, GL_BYTE, 4, kFloat, true},            {32, 4, GL_BYTE, 4, kSint, false},
    {34, 2, GL_HALF_FLOAT, 4, kFloat, false},     {35, 2, GL_UNSIGNED_SHORT, 4, kFloat, true},
    {36, 2, GL_UNSIGNED_SHORT, 4, kUint, false},  {37, 2, GL_SHORT, 4, kFloat, true},
    {38, 2, GL_SHORT, 4, kSint, false},           {41, 1, GL_FLOAT, 4, kFloat, false},
    {42, 1, GL_UNSIGNED_INT, 4, kUint, false},    {43, 1, GL_INT, 4, kSint, false},
    {49, 2, GL_UNSIGNED_BYTE, 2, kFloat, true},   {50, 2, GL_UNSIGNED_BYTE, 2, kUint, false},
    {51, 2, GL_BYTE, 2, kFloat, true},            {52, 2, GL_BYTE, 2, kSint, false},
    {54, 1, GL_HALF_FLOAT, 2, kFloat, false},     {56, 1, GL_UNSIGNED_SHORT, 2, kFloat, true},
    {57, 1, GL_UNSIGNED_SHORT, 2, kUint, false},  {58, 1, GL_SHORT, 2, kFloat, true},
    {59, 1, GL_SHORT, 2, kSint, false},           {61, 1, GL_UNSIGNED_BYTE, 1, kFloat, true},
    {62, 1, GL_UNSIGNED_BYTE, 1, kUint, false},   {63, 1, GL_BYTE, 1, kFloat, true},
    {64, 1, GL_BYTE, 1, kSint, false},            {87, GL_BGRA, GL_UNSIGNED_BYTE, 4, kFloat, true},
};

const VertexFormat* findVertexFormat(u32 dxgi) {
    for (const VertexFormat& format : kVertexFormats) {
        if (format.mDxgi == dxgi) return &format;
    }
    return nullptr;
}

GLenum glStage(Stage stage) {
    static const GLenum kStages[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER,
                                     GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER};
    return kStages[u32(stage)];
}

const InputElementDesc* findElement(const InputElementDesc* elements, u32 count, const SignatureParameterDesc& input) {
    for (u32 i = 0; i < count; ++i) {
        if (strcasecmp(elements[i].mpSemanticName, input.mSemanticName.c_str()) == 0 &&
            elements[i].mSemanticIndex == input.mSemanticIndex) {
            return &elements[i];
        }
    }
    return nullptr;
}

}  // namespace

template <class T, class Desc>
Result Device::makeState(u32 kind, const char* call, const Desc* desc, const char* (*check)(const Desc&), T** state) {
    if (state != nullptr) *state = nullptr;
    if (desc == nullptr || state == nullptr) return refuse(call, "null argument");
    if (const char* why = check(*desc)) return refuse(call, why);
    Desc copy = *desc;
    if constexpr (requires { copy.mPadding; }) std::memset(copy.mPadding, 0, sizeof(copy.mPadding));
    if constexpr (requires { copy.mRenderTarget; }) {
        for (auto& target : copy.mRenderTarget) std::memset(target.mPadding, 0, sizeof(target.mPadding));
    }
    bool made = false;
    Object* object = mStates.obtain(kind, descriptorBytes(copy), [&] { return new T(*this, nextId(), copy); }, &made);
    if (object == nullptr) {
        mLog.addf("%s D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS", call);
        return kTooManyUniqueStateObjects;
    }
    T* result = static_cast<T*>(object);
    mLog.trace("%s #%u%s", call, result->id(), made ? "" : " (existing)");
    if constexpr (std::is_same_v<T, SamplerState>) {
        if (made) {
            mQueue.push([result] {
                glCreateSamplers(1, &result->mGlName);
                configureSampler(result->mGlName, result->mDesc);
            });
        }
    }
    *state = result;
    return kOk;
}

Result Device::createBlendState(const BlendDesc* desc, BlendState** state) {
    return makeState(kKindBlend, "CreateBlendState", desc, checkBlendDesc, state);
}

Result Device::createRasterizerState(const RasterizerDesc* desc, RasterizerState** state) {
    return makeState(kKindRasterizer, "CreateRasterizerState", desc, checkRasterizerDesc, state);
}

Result Device::createDepthStencilState(const DepthStencilDesc* desc, DepthStencilState** state) {
    return makeState(kKindDepthStencil, "CreateDepthStencilState", desc, checkDepthStencilDesc, state);
}

Result Device::createSamplerState(const SamplerDesc* desc, SamplerState** state) {
    return makeState(kKindSampler, "CreateSamplerState", desc, checkSamplerDesc, state);
}

template <class T>
Result Device::makeShader(Stage stage, const void* blob, size_t size, T** shader) {
    static const char* const kCalls[] = {"CreateVertexShader", "CreatePixelShader",  "CreateGeometryShader",
                                         "CreateHullShader",   "CreateDomainShader", "CreateComputeShader"};
    const char* call = kCalls[u32(stage)];
    if (shader != nullptr) *shader = nullptr;
    if (shader == nullptr) return refuse(call, "null argument");
    ShaderReflection reflection;
    const char* why = nullptr;
    if (failed(parseShaderBlob(blob, size, &reflection, &why))) return refuse(call, why);
    if (reflection.mDesc.mStage != u32(stage)) return refuse(call, "blob of another stage");
    T* made = new T(*this, nextId(), stage);
    made->mReflection = std::move(reflection);
    std::string infoLog;
    bool linked = false;
    mQueue.waitFor(mQueue.push([made, stage, &infoLog, &linked] {
        const char* source = made->mReflection.mSource.c_str();
        const GLuint program = glCreateShaderProgramv(glStage(stage), 1, &source);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        linked = status == GL_TRUE;
        if (linked) {
            made->mProgram = program;
            return;
        }
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        infoLog.resize(size_t(std::max(length, 1)));
        glGetProgramInfoLog(program, GLsizei(infoLog.size()), nullptr, infoLog.data());
        infoLog.resize(std::strlen(infoLog.c_str()));
        glDeleteProgram(program);
    }));
    if (!linked) {
        delete made;  // never queued: nothing on the device thread knows it
        mLog.addf("%s info log: %s", call, infoLog.c_str());
        return refuse(call, "source does not compile");
    }
    mLog.trace("%s #%u", call, made->id());
    *shader = made;
    return kOk;
}

Result Device::createVertexShader(const void* blob, size_t size, void*, VertexShader** shader) {
    return makeShader(Stage::Vertex, blob, size, shader);
}
Result Device::createPixelShader(const void* blob, size_t size, void*, PixelShader** shader) {
    return makeShader(Stage::Pixel, blob, size, shader);
}
Result Device::createGeometryShader(const void* blob, size_t size, void*, GeometryShader** shader) {
    return makeShader(Stage::Geometry, blob, size, shader);
}
Result Device::createHullShader(const void* blob, size_t size, void*, HullShader** shader) {
    return makeShader(Stage::Hull, blob, size, shader);
}
Result Device::createDomainShader(const void* blob, size_t size, void*, DomainShader** shader) {
    return makeShader(Stage::Domain, blob, size, shader);
}
Result Device::createComputeShader(const void* blob, size_t size, void*, ComputeShader** shader) {
    return makeShader(Stage::Compute, blob, size, shader);
}

Result Device::createInputLayout(const InputElementDesc* elements, u32 count, const void* vertexBlob, size_t size,
                                 InputLayout** layout) {
    const char* call = "CreateInputLayout";
    if (layout != nullptr) *layout = nullptr;
    if (layout == nullptr || (count > 0 && elements == nullptr)) return refuse(call, "null argument");
    if (count > 32) return refuse(call, "more than 32 elements");
    ShaderReflection reflection;
    const char* why = nullptr;
    if (failed(parseShaderBlob(vertexBlob, size, &reflection, &why))) return refuse(call, why);
    if (reflection.mDesc.mStage != u32(Stage::Vertex)) return refuse(call, "not a vertex blob");
    std::vector<VertexAttribute> attributes;
    u32 slotEnds[kVertexSlots] = {};
    s32 slotClasses[kVertexSlots];
    std::fill(std::begin(slotClasses), std::end(slotClasses), -1);
    for (u32 i = 0; i < count; ++i) {
        const InputElementDesc& element = elements[i];
        if (element.mpSemanticName == nullptr) return refuse(call, "element without a semantic");
        const VertexFormat* format = findVertexFormat(element.mFormat);
        if (format == nullptr) return refuse(call, "element format");
        if (element.mInputSlot >= kVertexSlots || element.mInputSlotClass > kPerInstanceData) {
            return refuse(call, "element slot or class");
        }
        s32& slotClass = slotClasses[element.mInputSlot];
        if (slotClass >= 0 && u32(slotClass) != element.mInputSlotClass) return refuse(call, "input classes differ in one slot");
        slotClass = s32(element.mInputSlotClass);
        const u32 offset = element.mAlignedByteOffset == kAppendAlignedElement ? slotEnds[element.mInputSlot]
                                                                              : element.mAlignedByteOffset;
        if (u64(offset) + format->mBytes > 2048) return refuse(call, "element beyond 2,048 bytes");
        slotEnds[element.mInputSlot] = offset + format->mBytes;
        const s32 location = semanticLocation(element.mpSemanticName, element.mSemanticIndex);
        if (location < 0) continue;  // no attribute reads it
        VertexAttribute attribute;
        attribute.mLocation = u32(location);
        attribute.mSlot = element.mInputSlot;
        attribute.mOffset = offset;
        attribute.mComponents = format->mComponents;
        attribute.mGlType = format->mGlType;
        attribute.mNormalised = format->mNormalised;
        attribute.mInteger = format->mClass != kFloat;
        attribute.mDivisor = element.mInputSlotClass == kPerInstanceData ? std::max(element.mInstanceDataStepRate, 1u) : 0;
        attributes.push_back(attribute);
    }
    for (const SignatureParameterDesc& input : reflection.mInputs) {
        if (strncasecmp(input.mSemanticName.c_str(), "SV_", 3) == 0) continue;
        const InputElementDesc* element = findElement(elements, count, input);
        if (element == nullptr) return refuse(call, "an input of the vertex blob has no element");
        if (findVertexFormat(element->mFormat)->mClass != input.mComponentType) return refuse(call, "element class differs from the input's");
        if (semanticLocation(element->mpSemanticName, element->mSemanticIndex) < 0) return refuse(call, "input semantic has no location");
    }
    InputLayout* made = new InputLayout(*this, nextId());
    made->mAttributes = std::move(attributes);
    mLog.trace("%s #%u elements=%u", call, made->id(), count);
    mQueue.push([made] {
        glCreateVertexArrays(1, &made->mVertexArray);
        const GLuint array = made->mVertexArray;
        for (const VertexAttribute& attribute : made->mAttributes) {
            glEnableVertexArrayAttrib(array, attribute.mLocation);
            if (attribute.mInteger) {
                glVertexArrayAttribIFormat(array, attribute.mLocation, GLint(attribute.mComponents), attribute.mGlType,
                                           attribute.mOffset);
            } else {
                glVertexArrayAttribFormat(array, attribute.mLocation, GLint(attribute.mComponents), attribute.mGlType,
                                          attribute.mNormalised ? GL_TRUE : GL_FALSE, attribute.mOffset);
            }
            glVertexArrayAttribBinding(array, attribute.mLocation, attribute.mSlot);
            glVertexArrayBindingDivisor(array, attribute.mSlot, attribute.mDivisor);
        }
    });
    *layout = made;
    return kOk;
}

Result Device::createQuery(const QueryDesc* desc, Query** query) {
    if (query != nullptr) *query = nullptr;
    if (desc == nullptr || query == nullptr) return refuse("CreateQuery", "null argument");
    if (desc->mQuery > kQueryTimestampDisjoint) return refuse("CreateQuery", "query type");
    Query* made = new Query(*this, nextId(), *desc);
    mLog.trace("CreateQuery #%u type=%u", made->id(), desc->mQuery);
    *query = made;
    return kOk;
}

void Query::destroyOnDevice() {
    if (mGlName != 0) glDeleteQueries(1, &mGlName);
    delete this;
}

void Device::runOnDeviceThread(const std::function<void()>& calls) { mQueue.waitFor(mQueue.push(calls)); }

}  // namespace nGpu
