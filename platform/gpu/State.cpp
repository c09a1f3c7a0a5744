#include "platform/gpu/State.h"

#include <epoxy/gl.h>

#include "platform/gpu/Device.h"

namespace nGpu {

namespace {

bool isBlend(u32 blend) { return (blend >= kBlendZero && blend <= kBlendSrcAlphaSat) || (blend >= kBlendFactor && blend <= kBlendInvSrc1Alpha); }
bool isColourFactor(u32 blend) {
    return blend == kBlendSrcColor || blend == kBlendInvSrcColor || blend == kBlendDestColor ||
           blend == kBlendInvDestColor || blend == kBlendSrc1Color || blend == kBlendInvSrc1Color;
}
bool isBlendOp(u32 op) { return op >= kBlendOpAdd && op <= kBlendOpMax; }
bool isComparison(u32 comparison) { return comparison >= kCompareNever && comparison <= kCompareAlways; }
bool isStencilOp(u32 op) { return op >= kStencilKeep && op <= kStencilDecr; }
bool isAddress(u32 mode) { return mode >= kAddressWrap && mode <= kAddressMirrorOnce; }
bool isStencilFace(const DepthStencilOpDesc& face) {
    return isStencilOp(face.mStencilFailOp) && isStencilOp(face.mStencilDepthFailOp) &&
           isStencilOp(face.mStencilPassOp) && isComparison(face.mStencilFunc);
}

// Filters: bit 0 mip linear, bit 2 mag linear, bit 4 min linear, 0x55
// anisotropic, bit 7 comparison; the minimum and maximum reductions (0x100,
// 0x180) are not offered.
bool isFilter(u32 filter) {
    const u32 base = filter & ~0x80u;
    return filter <= 0xFF && ((base & ~0x15u) == 0 || base == kFilterAnisotropic);
}

}  // namespace

const char* checkBlendDesc(const BlendDesc& desc) {
    for (const RenderTargetBlendDesc& target : desc.mRenderTarget) {
        if (!isBlend(target.mSrcBlend) || !isBlend(target.mDestBlend) || !isBlend(target.mSrcBlendAlpha) ||
            !isBlend(target.mDestBlendAlpha) || !isBlendOp(target.mBlendOp) || !isBlendOp(target.mBlendOpAlpha)) {
            return "blend value out of range";
        }
        if (isColourFactor(target.mSrcBlendAlpha) || isColourFactor(target.mDestBlendAlpha)) {
            return "colour factor in an alpha slot";
        }
        if (target.mRenderTargetWriteMask > 0x0F) return "write mask";
    }
    return nullptr;
}

const char* checkRasterizerDesc(const RasterizerDesc& desc) {
    if (desc.mFillMode != kFillWireframe && desc.mFillMode != kFillSolid) return "fill mode";
    if (desc.mCullMode < kCullNone || desc.mCullMode > kCullBack) return "cull mode";
    return nullptr;
}

const char* checkDepthStencilDesc(const DepthStencilDesc& desc) {
    if (desc.mDepthWriteMask > 1) return "depth write mask";
    if (!isComparison(desc.mDepthFunc)) return "depth function";
    if (!isStencilFace(desc.mFrontFace) || !isStencilFace(desc.mBackFace)) return "stencil operation";
    return nullptr;
}

const char* checkSamplerDesc(const SamplerDesc& desc) {
    if (!isFilter(desc.mFilter)) return "filter";
    if (!isAddress(desc.mAddressU) || !isAddress(desc.mAddressV) || !isAddress(desc.mAddressW)) return "address mode";
    if (desc.mMaxAnisotropy > 16) return "anisotropy above 16";
    if (!isComparison(desc.mComparisonFunc)) return "comparison";
    return nullptr;
}

u32 glFactorOf(u32 blend) {
    static const u32 kFactors[] = {
        GL_ZERO, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE,
        GL_ZERO, GL_ZERO, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_SRC1_COLOR, GL_ONE_MINUS_SRC1_COLOR,
        GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA,
    };
    return blend < sizeof(kFactors) / sizeof(kFactors[0]) ? kFactors[blend] : GL_ZERO;
}

u32 glEquationOf(u32 op) {
    static const u32 kOps[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return op < 6 ? kOps[op] : GL_FUNC_ADD;
}

u32 glCompareOf(u32 comparison) {
    static const u32 kFunctions[] = {GL_NEVER, GL_NEVER, GL_LESS,   GL_EQUAL,  GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return comparison < 9 ? kFunctions[comparison] : GL_ALWAYS;
}

// Direct3D's INCR and DECR wrap; its _SAT forms are GL's INCR and DECR.
u32 glStencilOpOf(u32 op) {
    static const u32 kOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op < 9 ? kOps[op] : GL_KEEP;
}

u32 glWrapOf(u32 mode) {
    static const u32 kModes[] = {GL_REPEAT, GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                 GL_MIRROR_CLAMP_TO_EDGE};
    return mode < 6 ? kModes[mode] : GL_REPEAT;
}

void configureSampler(u32 sampler, const SamplerDesc& desc) {
    const u32 base = desc.mFilter & ~0x80u;
    const bool anisotropic = base == kFilterAnisotropic;
    const bool mipLinear = anisotropic || (base & 0x01) != 0;
    const bool magLinear = anisotropic || (base & 0x04) != 0;
    const bool minLinear = anisotropic || (base & 0x10) != 0;
    const GLint minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(glWrapOf(desc.mAddressU)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(glWrapOf(desc.mAddressV)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(glWrapOf(desc.mAddressW)));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, desc.mMipLodBias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, desc.mMinLod);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, desc.mMaxLod);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, desc.mBorderColor);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, anisotropic ? f32(desc.mMaxAnisotropy < 1 ? 1 : desc.mMaxAnisotropy) : 1.0f);
    const bool comparison = (desc.mFilter & 0x80) != 0;
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, comparison ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GLint(glCompareOf(desc.mComparisonFunc)));
}

BlendState::BlendState(Device& device, u32 id, const BlendDesc& desc) : StateObject(device, id, desc) {
    for (u32 i = 0; i < 8; ++i) {
        // Independent blending off: target 0's whole record applies to all.
        const RenderTargetBlendDesc& from = desc.mRenderTarget[desc.mIndependentBlendEnable != 0 ? i : 0];
        GlBlendTarget& to = mTargets[i];
        to.mEnable = from.mBlendEnable != 0;
        to.mSrc = glFactorOf(from.mSrcBlend);
        to.mDst = glFactorOf(from.mDestBlend);
        to.mOp = glEquationOf(from.mBlendOp);
        to.mSrcAlpha = glFactorOf(from.mSrcBlendAlpha);
        to.mDstAlpha = glFactorOf(from.mDestBlendAlpha);
        to.mOpAlpha = glEquationOf(from.mBlendOpAlpha);
        to.mMask = from.mRenderTargetWriteMask;
    }
}

void BlendState::destroyOnDevice() {
    mDevice.mStates.erase(0, descriptorBytes(mDesc), this);
    delete this;
}

void RasterizerState::destroyOnDevice() {
    mDevice.mStates.erase(1, descriptorBytes(mDesc), this);
    delete this;
}

void DepthStencilState::destroyOnDevice() {
    mDevice.mStates.erase(2, descriptorBytes(mDesc), this);
    delete this;
}

void SamplerState::destroyOnDevice() {
    mDevice.mStates.erase(3, descriptorBytes(mDesc), this);
    mDevice.mPipeline.forget(id());
    if (mGlName != 0) glDeleteSamplers(1, &mGlName);
    delete this;
}

Object* StateCache::obtain(u32 kind, const std::string& bytes, const std::function<Object*()>& make, bool* made) {
    std::lock_guard<std::mutex> lock(mMutex);
    *made = false;
    auto& objects = mObjects[kind];
    const auto found = objects.find(bytes);
    if (found != objects.end() && found->second->tryAddRef()) return found->second;
    // A dying object of the same bytes still counts until it is gone.
    if (found == objects.end() && objects.size() >= kMaxUniqueStates) return nullptr;
    Object* object = make();
    objects[bytes] = object;
    *made = true;
    return object;
}

void StateCache::erase(u32 kind, const std::string& bytes, const Object* object) {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mObjects[kind].find(bytes);
    if (found != mObjects[kind].end() && found->second == object) mObjects[kind].erase(found);
}

}  // namespace nGpu
