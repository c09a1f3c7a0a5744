#include "platform/gpu/Pipeline.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>

namespace nGpu {

namespace {

constexpr GLint kMinTextureUnits = 96;   // 16 per stage
constexpr GLint kMinUniformBindings = 84;  // 14 per stage
constexpr u32 kZeroBufferSize = 65536;

// Releases what a slot held and keeps `next`, which already has a reference.
template <class T>
void hold(T*& slot, T* next) {
    if (slot == next) {
        if (next != nullptr) next->release();
        return;
    }
    if (slot != nullptr) slot->release();
    slot = next;
}

const Stage kGraphicsStages[] = {Stage::Vertex, Stage::Hull, Stage::Domain, Stage::Geometry, Stage::Pixel};
const GLbitfield kStageBits[] = {GL_VERTEX_SHADER_BIT, GL_FRAGMENT_SHADER_BIT, GL_GEOMETRY_SHADER_BIT,
                                 GL_TESS_CONTROL_SHADER_BIT, GL_TESS_EVALUATION_SHADER_BIT, GL_COMPUTE_SHADER_BIT};

GLenum glMode(u32 topology) {
    switch (topology) {
    case kTopologyLineList: return GL_LINES;
    case kTopologyLineStrip: return GL_LINE_STRIP;
    case kTopologyTriangleList: return GL_TRIANGLES;
    case kTopologyTriangleStrip: return GL_TRIANGLE_STRIP;
    case 10: return GL_LINES_ADJACENCY;
    case 11: return GL_LINE_STRIP_ADJACENCY;
    case 12: return GL_TRIANGLES_ADJACENCY;
    case 13: return GL_TRIANGLE_STRIP_ADJACENCY;
    default: break;
    }
    if (topology >= kTopologyPatchList1 && topology <= kTopologyPatchList32) return GL_PATCHES;
    return GL_POINTS;
}

// Direct3D's SRV dimensions to the GL target of an empty slot's texture.
GLenum zeroTarget(u32 dimension) {
    switch (dimension) {
    case 2: return GL_TEXTURE_1D;
    case 3: return GL_TEXTURE_1D_ARRAY;
    case 5: return GL_TEXTURE_2D_ARRAY;
    case 6: return GL_TEXTURE_2D_MULTISAMPLE;
    case 7: return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    case 8: return GL_TEXTURE_3D;
    case 9: return GL_TEXTURE_CUBE_MAP;
    case 10: return GL_TEXTURE_CUBE_MAP_ARRAY;
    default: return GL_TEXTURE_2D;
    }
}

u32 viewTexture(const View& view) { return view.glView() != 0 ? view.glView() : view.resource().glName(); }

const ShaderInputBindDesc* findResource(const ShaderReflection& reflection, u32 type, u32 bindPoint) {
    for (const ShaderInputBindDesc& resource : reflection.mResources) {
        if (resource.mType == type && bindPoint >= resource.mBindPoint &&
            bindPoint < resource.mBindPoint + resource.mBindCount) {
            return &resource;
        }
    }
    return nullptr;
}

}  // namespace

void attachView(u32 framebuffer, const View& view, u32 attachment) {
    const Resource& resource = view.resource();
    const auto layered = [](u32 target) {
        return target == GL_TEXTURE_1D_ARRAY || target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY ||
               target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_CUBE_MAP_ARRAY;
    };
    // A texture view starts at the view's level and slice.
    const bool own = view.glView() == 0;
    const u32 texture = own ? resource.glName() : view.glView();
    const GLint level = own ? GLint(view.desc().mMostDetailedMip) : 0;
    const bool depthSlices = resource.dimension() == Dimension::Texture3D;
    const GLint layer = own || depthSlices ? GLint(view.desc().mFirstArraySlice) : 0;
    if (layered(own ? resource.glTarget() : view.glTarget())) {
        glNamedFramebufferTextureLayer(framebuffer, attachment, texture, level, layer);
    } else {
        glNamedFramebufferTexture(framebuffer, attachment, texture, level);
    }
}

bool Pipeline::start() {
    GLint units = 0;
    GLint bindings = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &bindings);
    if (units < kMinTextureUnits || bindings < kMinUniformBindings) {
        mLog.addf("Driver refused: %d texture units, %d uniform-buffer bindings", units, bindings);
        return false;
    }
    // Direct3D's conventions: no flip anywhere but the present.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glCreateBuffers(1, &mZeroBuffer);
    const std::vector<u8> zeros(kZeroBufferSize, 0);
    glNamedBufferStorage(mZeroBuffer, kZeroBufferSize, zeros.data(), 0);
    glCreateSamplers(1, &mDefaultSampler);
    configureSampler(mDefaultSampler, SamplerDesc{});
    glCreateVertexArrays(1, &mEmptyVertexArray);
    return true;
}

void Pipeline::shutDown() {
    clear();
    for (PendingQuery& pending : mPendingQueries) pending.mpQuery->release();
    mPendingQueries.clear();
}

void Pipeline::stop() {
    for (const auto& [target, name] : mZeroTextures) glDeleteTextures(1, &name);
    for (const auto& [key, name] : mFramebuffers) glDeleteFramebuffers(1, &name);
    for (const auto& [key, name] : mProgramPipelines) glDeleteProgramPipelines(1, &name);
    mZeroTextures.clear();
    mFramebuffers.clear();
    mProgramPipelines.clear();
    glDeleteBuffers(1, &mZeroBuffer);
    glDeleteSamplers(1, &mDefaultSampler);
    glDeleteVertexArrays(1, &mEmptyVertexArray);
}

bool Pipeline::isTarget(const Resource& resource) const {
    for (u32 i = 0; i < mColourCount; ++i) {
        if (mColour[i] != nullptr && &mColour[i]->resource() == &resource) return true;
    }
    return mpDepth != nullptr && &mpDepth->resource() == &resource;
}

// A resource bound as a target is unbound from every shader-resource slot,
// as Direct3D unbinds it.
void Pipeline::dropHazards() {
    for (u32 stage = 0; stage < kStageCount; ++stage) {
        for (u32 slot = 0; slot < kTextureSlots; ++slot) {
            View*& view = mStages[stage].mViews[slot];
            if (view == nullptr || !isTarget(view->resource())) continue;
            mLog.addf("Hazard: #%u unbound from stage %u slot %u, bound as a target", view->resource().id(), stage, slot);
            hold(view, static_cast<View*>(nullptr));
            mStages[stage].mDirty = true;
        }
    }
}

void Pipeline::setTargets(u32 count, View* const* colour, View* depth) {
    for (u32 i = 0; i < kTargetSlots; ++i) hold(mColour[i], i < count ? colour[i] : nullptr);
    hold(mpDepth, depth);
    mColourCount = count;
    mTargetsDirty = true;
    dropHazards();
}

void Pipeline::setBlend(BlendState* state, const std::array<f32, 4>& factor, u32 sampleMask) {
    hold(mpBlend, state);
    mBlendFactor = factor;
    mSampleMask = sampleMask;
    mBlendDirty = true;
}

void Pipeline::setDepthStencil(DepthStencilState* state, u32 reference) {
    hold(mpDepthStencil, state);
    mStencilRef = reference;
    mDepthStencilDirty = true;
}

void Pipeline::setRasterizer(RasterizerState* state) {
    hold(mpRasterizer, state);
    mRasterizerDirty = true;
}

void Pipeline::setViewports(u32 count, const Viewport* viewports) {
    mViewports.assign(viewports, viewports + count);
    mViewportsDirty = true;
}

void Pipeline::setScissors(u32 count, const Rect* rects) {
    mScissors.assign(rects, rects + count);
    mViewportsDirty = true;
}

void Pipeline::setInputLayout(InputLayout* layout) {
    hold(mpLayout, layout);
    mVertexDirty = true;
}

void Pipeline::setVertexBuffers(u32 start, u32 count, Buffer* const* buffers, const u32* strides, const u32* offsets) {
    for (u32 i = 0; i < count; ++i) {
        VertexStream& stream = mStreams[start + i];
        hold(stream.mpBuffer, buffers[i]);
        stream.mStride = strides[i];
        stream.mOffset = offsets[i];
    }
    mVertexDirty = true;
}

void Pipeline::setIndexBuffer(Buffer* buffer, u32 format, u32 offset) {
    hold(mpIndexBuffer, buffer);
    mIndexFormat = format;
    mIndexOffset = offset;
    mVertexDirty = true;
}

void Pipeline::setShader(Stage stage, Shader* shader) {
    StageBindings& bindings = mStages[u32(stage)];
    if (bindings.mpShader == shader) {
        hold(bindings.mpShader, shader);
        return;
    }
    hold(bindings.mpShader, shader);
    bindings.mDirty = true;
    mProgramDirty = true;
    // Colour writes follow whether a pixel shader is bound.
    if (stage == Stage::Pixel && (shader == nullptr) != mColourMasked) mBlendDirty = true;
    if (stage == Stage::Compute) mUavsDirty = true;
}

void Pipeline::setSamplers(Stage stage, u32 start, u32 count, SamplerState* const* samplers) {
    StageBindings& bindings = mStages[u32(stage)];
    for (u32 i = 0; i < count; ++i) hold(bindings.mSamplers[start + i], samplers[i]);
    bindings.mDirty = true;
}

void Pipeline::setShaderResources(Stage stage, u32 start, u32 count, View* const* views) {
    StageBindings& bindings = mStages[u32(stage)];
    for (u32 i = 0; i < count; ++i) {
        View* view = views[i];
        if (view != nullptr && isTarget(view->resource())) {
            mLog.addf("Hazard: #%u not bound to stage %u slot %u, bound as a target", view->resource().id(),
                      u32(stage), start + i);
            view->release();
            view = nullptr;
        }
        hold(bindings.mViews[start + i], view);
    }
    bindings.mDirty = true;
}

void Pipeline::setConstantBuffers(Stage stage, u32 start, u32 count, Buffer* const* buffers) {
    StageBindings& bindings = mStages[u32(stage)];
    for (u32 i = 0; i < count; ++i) hold(bindings.mBuffers[start + i], buffers[i]);
    bindings.mDirty = true;
}

void Pipeline::setUnorderedAccessViews(u32 start, u32 count, View* const* views) {
    for (u32 i = 0; i < count; ++i) hold(mUavs[start + i], views[i]);
    mUavsDirty = true;
}

void Pipeline::clear() {
    setTargets(0, nullptr, nullptr);
    setBlend(nullptr, {1, 1, 1, 1}, ~0u);
    setDepthStencil(nullptr, 0);
    setRasterizer(nullptr);
    mViewports.clear();
    mScissors.clear();
    mViewportsDirty = true;
    setInputLayout(nullptr);
    for (VertexStream& stream : mStreams) {
        hold(stream.mpBuffer, static_cast<Buffer*>(nullptr));
        stream.mStride = 0;
        stream.mOffset = 0;
    }
    setIndexBuffer(nullptr, 0, 0);
    mTopology = kTopologyUndefined;
    for (u32 stage = 0; stage < kStageCount; ++stage) {
        StageBindings& bindings = mStages[stage];
        setShader(Stage(stage), nullptr);
        for (auto& sampler : bindings.mSamplers) hold(sampler, static_cast<SamplerState*>(nullptr));
        for (auto& view : bindings.mViews) hold(view, static_cast<View*>(nullptr));
        for (auto& buffer : bindings.mBuffers) hold(buffer, static_cast<Buffer*>(nullptr));
        bindings.mDirty = true;
    }
    for (auto& view : mUavs) hold(view, static_cast<View*>(nullptr));
    mUavsDirty = true;
}

u32 Pipeline::framebufferFor() {
    std::array<u32, 9> key{};
    for (u32 i = 0; i < mColourCount; ++i) key[i] = mColour[i] != nullptr ? mColour[i]->id() : 0;
    key[8] = mpDepth != nullptr ? mpDepth->id() : 0;
    if (key == std::array<u32, 9>{}) return 0;
    const auto found = mFramebuffers.find(key);
    if (found != mFramebuffers.end()) return found->second;
    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    GLenum drawBuffers[kTargetSlots];
    u32 used = 0;
    for (u32 i = 0; i < kTargetSlots; ++i) {
        drawBuffers[i] = GL_NONE;
        if (i >= mColourCount || mColour[i] == nullptr) continue;
        attachView(framebuffer, *mColour[i], GL_COLOR_ATTACHMENT0 + i);
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        used = i + 1;
    }
    if (mpDepth != nullptr) {
        const bool stencil = mpDepth->resource().format()->mTransfer == GL_DEPTH_STENCIL;
        attachView(framebuffer, *mpDepth, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT);
    }
    if (used == 0) glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
    else glNamedFramebufferDrawBuffers(framebuffer, GLsizei(used), drawBuffers);
    mFramebuffers[key] = framebuffer;
    return framebuffer;
}

void Pipeline::forget(u32 id) {
    // GL reuses the names of deleted objects, and deleting one unbinds it:
    // what is known to be bound no longer holds.
    mUnitTextures.fill(~0u);
    mUnitSamplers.fill(~0u);
    for (StageBindings& bindings : mStages) bindings.mDirty = true;
    mBoundVertexArray = ~0u;
    mVertexDirty = true;
    for (auto it = mFramebuffers.begin(); it != mFramebuffers.end();) {
        if (std::find(it->first.begin(), it->first.end(), id) == it->first.end()) {
            ++it;
            continue;
        }
        if (mBoundFramebuffer == it->second) mBoundFramebuffer = ~0u;
        glDeleteFramebuffers(1, &it->second);
        it = mFramebuffers.erase(it);
    }
    for (auto it = mProgramPipelines.begin(); it != mProgramPipelines.end();) {
        if (std::find(it->first.begin(), it->first.end(), id) == it->first.end()) {
            ++it;
            continue;
        }
        if (mBoundProgramPipeline == it->second) mBoundProgramPipeline = ~0u;
        glDeleteProgramPipelines(1, &it->second);
        it = mProgramPipelines.erase(it);
    }
}

void Pipeline::applyTargets() {
    const u32 framebuffer = framebufferFor();
    if (framebuffer != mBoundFramebuffer) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    mBoundFramebuffer = framebuffer;
    mTargetsDirty = false;
}

void Pipeline::applyBlend() {
    static const BlendState* const kDefault = nullptr;
    const bool noPixelShader = mStages[u32(Stage::Pixel)].mpShader == nullptr;
    for (u32 i = 0; i < kTargetSlots; ++i) {
        GlBlendTarget target;
        if (mpBlend != kDefault) target = mpBlend->target(i);
        else target = GlBlendTarget{false, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_ONE, GL_ZERO, GL_FUNC_ADD, 0x0F};
        if (target.mEnable) glEnablei(GL_BLEND, i);
        else glDisablei(GL_BLEND, i);
        glBlendFuncSeparatei(i, target.mSrc, target.mDst, target.mSrcAlpha, target.mDstAlpha);
        glBlendEquationSeparatei(i, target.mOp, target.mOpAlpha);
        // Without a pixel shader only depth and stencil are written.
        const u8 mask = noPixelShader ? 0 : target.mMask;
        glColorMaski(i, (mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    glBlendColor(mBlendFactor[0], mBlendFactor[1], mBlendFactor[2], mBlendFactor[3]);
    if (mpBlend != nullptr && mpBlend->alphaToCoverage()) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (mSampleMask != ~0u) glEnable(GL_SAMPLE_MASK);
    else glDisable(GL_SAMPLE_MASK);
    glSampleMaski(0, mSampleMask);
    mColourMasked = noPixelShader;
    mBlendDirty = false;
}

void Pipeline::applyDepthStencil() {
    const DepthStencilDesc desc = mpDepthStencil != nullptr ? mpDepthStencil->getDesc() : DepthStencilDesc{};
    if (desc.mDepthEnable != 0) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(glCompareOf(desc.mDepthFunc));
    glDepthMask(desc.mDepthWriteMask != 0 ? GL_TRUE : GL_FALSE);
    if (desc.mStencilEnable != 0) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    const auto face = [&](GLenum side, const DepthStencilOpDesc& op) {
        glStencilFuncSeparate(side, glCompareOf(op.mStencilFunc), GLint(mStencilRef & 0xFF), desc.mStencilReadMask);
        glStencilOpSeparate(side, glStencilOpOf(op.mStencilFailOp), glStencilOpOf(op.mStencilDepthFailOp),
                            glStencilOpOf(op.mStencilPassOp));
    };
    face(GL_FRONT, desc.mFrontFace);
    face(GL_BACK, desc.mBackFace);
    glStencilMask(desc.mStencilWriteMask);
    mDepthStencilDirty = false;
}

void Pipeline::applyRasterizer() {
    const RasterizerDesc desc = mpRasterizer != nullptr ? mpRasterizer->getDesc() : RasterizerDesc{};
    glPolygonMode(GL_FRONT_AND_BACK, desc.mFillMode == kFillWireframe ? GL_LINE : GL_FILL);
    if (desc.mCullMode == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(desc.mCullMode == kCullFront ? GL_FRONT : GL_BACK);
    }
    // Measured: with the upper-left clip origin, Direct3D's clockwise front is GL_CW.
    glFrontFace(desc.mFrontCounterClockwise != 0 ? GL_CCW : GL_CW);
    const bool bias = desc.mDepthBias != 0 || desc.mSlopeScaledDepthBias != 0;
    for (const GLenum mode : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT}) {
        if (bias) glEnable(mode);
        else glDisable(mode);
    }
    if (bias) glPolygonOffsetClamp(desc.mSlopeScaledDepthBias, f32(desc.mDepthBias), desc.mDepthBiasClamp);
    if (desc.mDepthClipEnable != 0) glDisable(GL_DEPTH_CLAMP);
    else glEnable(GL_DEPTH_CLAMP);
    if (desc.mScissorEnable != 0) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
    mRasterizerDirty = false;
}

void Pipeline::applyViewports() {
    for (u32 i = 0; i < mViewports.size() && i < kViewportSlots; ++i) {
        const Viewport& v = mViewports[i];
        glViewportIndexedf(i, v.mTopLeftX, v.mTopLeftY, v.mWidth, v.mHeight);
        glDepthRangeIndexed(i, v.mMinDepth, v.mMaxDepth);
    }
    for (u32 i = 0; i < mScissors.size() && i < kViewportSlots; ++i) {
        const Rect& r = mScissors[i];
        glScissorIndexed(i, r.mLeft, r.mTop, std::max(r.mRight - r.mLeft, 0), std::max(r.mBottom - r.mTop, 0));
    }
    mViewportsDirty = false;
}

void Pipeline::applyGraphicsProgram() {
    std::array<u32, 5> key{};
    for (u32 i = 0; i < 5; ++i) {
        const Shader* shader = mStages[u32(kGraphicsStages[i])].mpShader;
        key[i] = shader != nullptr ? shader->id() : 0;
    }
    auto found = mProgramPipelines.find(key);
    if (found == mProgramPipelines.end()) {
        GLuint pipeline = 0;
        glCreateProgramPipelines(1, &pipeline);
        for (const Stage stage : kGraphicsStages) {
            const Shader* shader = mStages[u32(stage)].mpShader;
            if (shader != nullptr) glUseProgramStages(pipeline, kStageBits[u32(stage)], shader->glProgram());
        }
        found = mProgramPipelines.emplace(key, pipeline).first;
    }
    if (found->second != mBoundProgramPipeline) glBindProgramPipeline(found->second);
    mBoundProgramPipeline = found->second;
    applyClipDistances();
    mProgramDirty = false;
}

// As on the other API, the clip distances a program writes clip: the last
// stage before the rasteriser declares them among its outputs, and only
// those are enabled (an enabled distance no stage writes is undefined).
void Pipeline::applyClipDistances() {
    const Shader* last = nullptr;
    for (const Stage stage : {Stage::Vertex, Stage::Domain, Stage::Geometry}) {
        if (mStages[u32(stage)].mpShader != nullptr) last = mStages[u32(stage)].mpShader;
    }
    u32 count = 0;
    if (last != nullptr) {
        for (const SignatureParameterDesc& output : last->reflection().mOutputs) {
            if (output.mSemanticName == kClipDistanceSemantic) count += u32(std::popcount(output.mMask & 0xFu));
        }
    }
    count = std::min(count, kClipDistanceMax);
    for (u32 i = std::min(count, mClipDistances); i < std::max(count, mClipDistances); ++i) {
        if (i < count) glEnable(GL_CLIP_DISTANCE0 + i);
        else glDisable(GL_CLIP_DISTANCE0 + i);
    }
    mClipDistances = count;
}

u32 Pipeline::zeroTexture(u32 dimension) {
    const GLenum target = zeroTarget(dimension);
    const auto found = mZeroTextures.find(target);
    if (found != mZeroTextures.end()) return found->second;
    GLuint texture = 0;
    glCreateTextures(target, 1, &texture);
    const u32 zero = 0;
    switch (target) {
    case GL_TEXTURE_1D:
        glTextureStorage1D(texture, 1, GL_RGBA8, 1);
        break;
    case GL_TEXTURE_1D_ARRAY:
    case GL_TEXTURE_2D:
        glTextureStorage2D(texture, 1, GL_RGBA8, 1, 1);
        break;
    case GL_TEXTURE_CUBE_MAP:
        glTextureStorage2D(texture, 1, GL_RGBA8, 1, 1);
        for (GLint face = 0; face < 6; ++face) glTextureSubImage3D(texture, 0, 0, 0, face, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &zero);
        break;
    case GL_TEXTURE_2D_MULTISAMPLE:
        glTextureStorage2DMultisample(texture, 4, GL_RGBA8, 1, 1, GL_TRUE);
        break;
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
        glTextureStorage3DMultisample(texture, 4, GL_RGBA8, 1, 1, 1, GL_TRUE);
        break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        glTextureStorage3D(texture, 1, GL_RGBA8, 1, 1, 6);
        break;
    default:
        glTextureStorage3D(texture, 1, GL_RGBA8, 1, 1, 1);
        break;
    }
    if (target == GL_TEXTURE_1D) glTextureSubImage1D(texture, 0, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, &zero);
    else if (target == GL_TEXTURE_2D || target == GL_TEXTURE_1D_ARRAY) glTextureSubImage2D(texture, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &zero);
    else if (target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY) glTextureSubImage3D(texture, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &zero);
    else if (target == GL_TEXTURE_CUBE_MAP_ARRAY) {
        const u32 faces[6] = {};
        glTextureSubImage3D(texture, 0, 0, 0, 0, 1, 1, 6, GL_RGBA, GL_UNSIGNED_BYTE, faces);
    }
    mZeroTextures[target] = texture;
    return texture;
}

void Pipeline::applyStage(Stage stage) {
    StageBindings& bindings = mStages[u32(stage)];
    bindings.mDirty = false;
    if (bindings.mpShader == nullptr) return;
    const ShaderReflection& reflection = bindings.mpShader->reflection();
    // Sixteen units a graphics stage; the compute stage, which never runs
    // with them, takes the vertex stage's (units past 79 do not exist).
    const u32 stageIndex = stage == Stage::Compute ? 0 : u32(stage);
    for (const SamplerPair& pair : reflection.mPairs) {
        const u32 unit = kTextureSlots * stageIndex + pair.mUnit;
        const View* view = bindings.mViews[pair.mTexture];
        u32 texture = 0;
        if (view != nullptr && view->resource().dimension() != Dimension::Buffer) {
            texture = viewTexture(*view);
        } else {
            const ShaderInputBindDesc* resource = findResource(reflection, kInputTexture, pair.mTexture);
            texture = zeroTexture(resource != nullptr ? resource->mDimension : 4);
        }
        u32 sampler = 0;
        if (pair.mSampler != 0xFF) {
            const SamplerState* state = bindings.mSamplers[pair.mSampler];
            sampler = state != nullptr ? state->glName() : mDefaultSampler;
        }
        if (mUnitTextures[unit] != texture) glBindTextureUnit(unit, texture);
        if (mUnitSamplers[unit] != sampler) glBindSampler(unit, sampler);
        mUnitTextures[unit] = texture;
        mUnitSamplers[unit] = sampler;
    }
    for (const ShaderInputBindDesc& resource : reflection.mResources) {
        if (resource.mType != kInputConstantBuffer) continue;
        for (u32 slot = resource.mBindPoint; slot < resource.mBindPoint + resource.mBindCount; ++slot) {
            const Buffer* buffer = bindings.mBuffers[slot];
            u32 name = mZeroBuffer;
            if (buffer != nullptr && buffer->width(0) >= resource.mSize) {
                name = buffer->glName();
            } else if (buffer != nullptr) {
                mLog.addf("Hazard: constant buffer #%u of %u bytes below block \"%s\" of %u bytes; a zero buffer is bound",
                          buffer->id(), buffer->width(0), resource.mName.c_str(), resource.mSize);
            }
            glBindBufferBase(GL_UNIFORM_BUFFER, kConstantBufferSlots * stageIndex + slot, name);
        }
    }
}

void Pipeline::applyVertexInput() {
    const u32 vertexArray = mpLayout != nullptr ? mpLayout->glVertexArray() : mEmptyVertexArray;
    if (vertexArray != mBoundVertexArray) glBindVertexArray(vertexArray);
    mBoundVertexArray = vertexArray;
    if (mpLayout != nullptr) {
        u32 applied = 0;  // slots, as bits
        for (const VertexAttribute& attribute : mpLayout->attributes()) {
            if ((applied & (1u << attribute.mSlot)) != 0) continue;
            applied |= 1u << attribute.mSlot;
            const VertexStream& stream = mStreams[attribute.mSlot];
            // An empty stream reads zeros.
            if (stream.mpBuffer != nullptr) {
                glVertexArrayVertexBuffer(vertexArray, attribute.mSlot, stream.mpBuffer->glName(), stream.mOffset,
                                          GLsizei(stream.mStride));
            } else {
                glVertexArrayVertexBuffer(vertexArray, attribute.mSlot, mZeroBuffer, 0, 0);
            }
        }
    }
    glVertexArrayElementBuffer(vertexArray, mpIndexBuffer != nullptr ? mpIndexBuffer->glName() : 0);
    mVertexDirty = false;
}

bool Pipeline::prepareDraw() {
    if (mStages[u32(Stage::Vertex)].mpShader == nullptr) {
        mLog.add("Draw dropped: no vertex shader");
        return false;
    }
    if (mTargetsDirty || mBoundFramebuffer == ~0u) applyTargets();
    if (mBlendDirty) applyBlend();
    if (mDepthStencilDirty) applyDepthStencil();
    if (mRasterizerDirty) applyRasterizer();
    if (mViewportsDirty) applyViewports();
    if (mProgramDirty || mBoundProgramPipeline == ~0u) applyGraphicsProgram();
    for (const Stage stage : kGraphicsStages) {
        if (mStages[u32(stage)].mDirty) applyStage(stage);
    }
    if (mVertexDirty) applyVertexInput();
    if (glMode(mTopology) == GL_PATCHES) {
        const u32 vertices = mTopology - kTopologyPatchList1 + 1;
        if (vertices != mPatchVertices) glPatchParameteri(GL_PATCH_VERTICES, GLint(vertices));
        mPatchVertices = vertices;
    }
    return true;
}

void Pipeline::draw(const DrawCall& call) {
    if (!prepareDraw()) return;
    const GLenum mode = glMode(mTopology);
    if (!call.mIndexed) {
        if (call.mInstances == 1 && call.mFirstInstance == 0) {
            glDrawArrays(mode, GLint(call.mFirst), GLsizei(call.mCount));
        } else {
            glDrawArraysInstancedBaseInstance(mode, GLint(call.mFirst), GLsizei(call.mCount), GLsizei(call.mInstances),
                                              call.mFirstInstance);
        }
        return;
    }
    if (mpIndexBuffer == nullptr) {
        mLog.add("DrawIndexed dropped: no index buffer");
        return;
    }
    const bool wide = mIndexFormat == 42;  // R32_UINT; else R16_UINT
    const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const void* offset = reinterpret_cast<const void*>(uintptr_t(mIndexOffset) + uintptr_t(call.mFirst) * (wide ? 4 : 2));
    if (call.mInstances == 1 && call.mFirstInstance == 0) {
        glDrawElementsBaseVertex(mode, GLsizei(call.mCount), type, offset, call.mBaseVertex);
    } else {
        glDrawElementsInstancedBaseVertexBaseInstance(mode, GLsizei(call.mCount), type, offset,
                                                      GLsizei(call.mInstances), call.mBaseVertex, call.mFirstInstance);
    }
}

void Pipeline::dispatch(u32 x, u32 y, u32 z) {
    StageBindings& compute = mStages[u32(Stage::Compute)];
    if (compute.mpShader == nullptr) {
        mLog.add("Dispatch dropped: no compute shader");
        return;
    }
    const std::array<u32, 5> key{compute.mpShader->id(), ~0u, ~0u, ~0u, ~0u};
    auto found = mProgramPipelines.find(key);
    if (found == mProgramPipelines.end()) {
        GLuint pipeline = 0;
        glCreateProgramPipelines(1, &pipeline);
        glUseProgramStages(pipeline, GL_COMPUTE_SHADER_BIT, compute.mpShader->glProgram());
        found = mProgramPipelines.emplace(key, pipeline).first;
    }
    if (found->second != mBoundProgramPipeline) glBindProgramPipeline(found->second);
    mBoundProgramPipeline = found->second;
    mProgramDirty = true;  // the next draw binds its graphics pipeline again
    if (compute.mDirty) applyStage(Stage::Compute);
    // The vertex stage binds its units again before the next draw.
    mStages[u32(Stage::Vertex)].mDirty = true;
    if (mUavsDirty) {
        for (u32 unit = 0; unit < kUavSlots; ++unit) {
            const View* view = mUavs[unit];
            if (view == nullptr) {
                glBindImageTexture(unit, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA8);
                glBindBufferBase(GL_SHADER_STORAGE_BUFFER, unit, 0);
            } else if (view->resource().dimension() == Dimension::Buffer) {
                glBindBufferBase(GL_SHADER_STORAGE_BUFFER, unit, view->resource().glName());
            } else {
                // One slice binds that layer alone; several (or a whole 3D level) bind layered.
                const Resource& resource = view->resource();
                const ViewDesc& range = view->desc();
                const bool own = view->glView() == 0;
                const bool layered = range.mArraySize > 1 || resource.dimension() == Dimension::Texture3D;
                glBindImageTexture(unit, viewTexture(*view), own ? GLint(range.mMostDetailedMip) : 0,
                                   layered ? GL_TRUE : GL_FALSE, own ? GLint(range.mFirstArraySlice) : 0, GL_READ_WRITE,
                                   view->format()->mInternal);
            }
        }
        mUavsDirty = false;
    }
    glDispatchCompute(x, y, z);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
}

void Pipeline::begin(Query& query) {
    if (query.mDesc.mQuery != kQueryOcclusion) return;
    if (query.mGlName == 0) glCreateQueries(GL_SAMPLES_PASSED, 1, &query.mGlName);
    glBeginQuery(GL_SAMPLES_PASSED, query.mGlName);
}

void Pipeline::end(Query& query, u64 issue) {
    switch (query.mDesc.mQuery) {
    case kQueryOcclusion:
        if (query.mGlName == 0) break;
        glEndQuery(GL_SAMPLES_PASSED);
        mPendingQueries.push_back({&query, issue});
        return;
    case kQueryTimestamp:
        if (query.mGlName == 0) glCreateQueries(GL_TIMESTAMP, 1, &query.mGlName);
        glQueryCounter(query.mGlName, GL_TIMESTAMP);
        mPendingQueries.push_back({&query, issue});
        return;
    default:
        break;
    }
    // Events and the disjoint record are ready once the device thread is here.
    query.mResult = query.mDesc.mQuery == kQueryEvent ? 1 : 0;
    query.mPublished = issue;
    query.release();
}

void Pipeline::poll() {
    for (auto it = mPendingQueries.begin(); it != mPendingQueries.end();) {
        Query& query = *it->mpQuery;
        GLuint available = GL_FALSE;
        glGetQueryObjectuiv(query.mGlName, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available == GL_FALSE) {
            ++it;
            continue;
        }
        GLuint64 value = 0;
        glGetQueryObjectui64v(query.mGlName, GL_QUERY_RESULT, &value);
        // A later end of the same query supersedes this one.
        if (query.mIssued.load() == it->mIssue) {
            query.mResult = value;
            query.mPublished = it->mIssue;
        }
        query.release();
        it = mPendingQueries.erase(it);
    }
}

}  // namespace nGpu
