// Draw emission on the draw context: resolving a draw's state into state
// records, handing out vertex and index memory with their draw commands,
// the copies into the scene's extra passes and into scene target 2, and
// multi-pass materials replayed from the state log.
#include <algorithm>
#include <cstring>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawInputLayout.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/KxShaderProgram.h"

namespace {

using namespace nDraw;

constexpr u32 kAlphaSlot = 1114;
constexpr u32 kCoverageSlot = 1124;
constexpr u32 kAlphaByComparison[8] = {1116, 1119, 1121, 1120, 1117, 1122, 1118, 1114};
constexpr u32 kSceneSlot = 1559;
constexpr u32 kEncodingNone = 13;
// Slots the extra pass binds to shader-system defaults: slot, default.
constexpr u32 kExtraPassDefaults[16][2] = {{1470, 1470}, {1429, 1470}, {1480, 1480}, {1914, 1914},
                                           {1462, 1462}, {1539, 1539}, {1493, 1493}, {1533, 1533},
                                           {1543, 1543}, {1323, 1323}, {1303, 1303}, {1330, 1330},
                                           {1553, 1553}, {1488, 1488}, {1526, 1526}, {1522, 1522}};

f32 alphaReference(u32 drawState) { return f32((drawState >> 11) & 0xFF) / 255.0f; }

// The frame's commands reach the buffers only through this record, and the
// render thread executes them after the game thread may have released their
// owner (a place change frees the old stage's models): stamped, a released
// buffer waits in the deferred list until no frame in flight uses it.
void stampBuffers(const VertexBinding& binding) {
    for (VertexBuffer* stream : binding.mpStreams) {
        if (stream != nullptr) stream->stamp();
    }
    if (binding.mpIndices != nullptr) binding.mpIndices->stamp();
}

}  // namespace

// ---- Draw state setters ----

void cDraw::setTechnique(u32 identity, u32 pass) {
    const u32 passIndex = pass == 255 ? 0 : pass & 0xFFFF;
    const u32 word = (identity & 0xFFF) | passIndex << 16;
    if (mState.mTechnique == identity && mState.mPassWord == word && mState.mPassIndex == u8(pass)) return;
    mState.mTechnique = identity;
    mState.mPassIndex = u8(pass);
    mState.mPassWord = word;
    mState.mDrawState |= DS_REBIND | DS_RESOLVE;
}

void cDraw::setShaderParameter(u32 bits) {
    if (mState.mShaderParameter == bits) return;
    mState.mShaderParameter = bits;
    mState.mDrawState |= DS_REBIND | DS_RESOLVE;
}

void cDraw::setTopology(u32 code) {
    const u32 word = (mState.mDrawState & ~(0xFFu << 21)) | (code & 0xFF) << 21;
    if (word != mState.mDrawState) mState.mDrawState = word | DS_REBIND;
}

void cDraw::setBlendState(BlendState* state) {
    if (mState.mFixed.mpBlend == state) return;
    mState.mFixed.mpBlend = state;
    markFixedChanged();
}

void cDraw::setDepthStencilState(DepthStencilState* state) {
    if (mState.mFixed.mpDepthStencil == state) return;
    mState.mFixed.mpDepthStencil = state;
    markFixedChanged();
}

void cDraw::setRasterizerState(RasterizerState* state) {
    if (mState.mFixed.mpRasterizer == state) return;
    mState.mFixed.mpRasterizer = state;
    markFixedChanged();
}

void cDraw::setStencilReference(u8 reference) {
    u32& raster = mState.mFixed.mRasterWord;
    if ((raster & 0xFF) == reference) return;
    raster = (raster & ~0xFFu) | reference;
    markFixedChanged();
}

void cDraw::setAlphaTest(bool on, u32 comparison, u32 reference) {
    const u32 fields = (comparison & 0xFF) << 3 | (reference & 0xFF) << 11 | (on ? DS_ALPHA_TEST : 0);
    const u32 mask = 0xFFu << 3 | 0xFFu << 11 | DS_ALPHA_TEST;
    const u32 word = (mState.mDrawState & ~mask) | fields;
    if (word != mState.mDrawState) mState.mDrawState = word | DS_REBIND;
}

// ---- Resolving a draw ----

const nShader::Technique* cDraw::currentTechnique() const {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Object* object = shader != nullptr ? shader->getObject(mState.mTechnique & 0xFFF) : nullptr;
    return object != nullptr && object->getKind() == nShader::KIND_TECHNIQUE
               ? static_cast<const nShader::Technique*>(object)
               : nullptr;
}

void cDraw::applyPassState(const nShader::Technique* technique, u32 pass) {
    if (technique == nullptr || pass >= technique->getPassCount()) return;
    const u32 word = technique->getPasses()[pass].mStateWord;
    const Slot* slots = mpStore->mSlots;
    if (word >= 0x100000) {
        setDepthStencilState(static_cast<DepthStencilState*>(const_cast<void*>(slots[word >> 20].mpValue)));
    }
    if ((word & 0x3FF) != 0) setBlendState(static_cast<BlendState*>(const_cast<void*>(slots[word & 0x3FF].mpValue)));
    if (((word >> 10) & 0x3FF) != 0) {
        setRasterizerState(static_cast<RasterizerState*>(const_cast<void*>(slots[(word >> 10) & 0x3FF].mpValue)));
    }
}

void cDraw::forgetExtraRecords() {
    mState.mpExtraFixed = nullptr;
    mState.mpExtraShader = nullptr;
    mState.mpCopyFixed = nullptr;
    mState.mpCopyShader = nullptr;
}

void cDraw::forgetTargetCopies() {
    mState.mpExtraTargets = nullptr;
    mState.mpCopyTargets = nullptr;
}

void cDraw::bindAlphaSlot(bool forced, u32 drawState) {
    u32 source = kAlphaSlot;
    if ((drawState & DS_ALPHA_TO_COVERAGE) != 0) {
        source = kCoverageSlot;
    } else if (forced || (drawState & DS_ALPHA_TEST) != 0) {
        const u32 comparison = (drawState >> 3) & 0xFF;
        source = comparison < 8 ? kAlphaByComparison[comparison] : kAlphaSlot;
    }
    bindDefault(kAlphaSlot, source);
}

void cDraw::writeOpacityBlock(f32 reference, f32 stencil, f32 alphaScale) {
    f32* block = newBlock(SLOT_OPACITY, 5, true);
    if (block == nullptr) return;
    block[0] = reference;
    block[1] = stencil;
    block[2] = 0.0f;
    block[3] = alphaScale;
    block[4] = mState.mOpacity;
    pointSlotAt(SLOT_OPACITY, block);
}

const KxShaderProgram* cDraw::resolveProgram(u32 encoding) {
    sShader2* shader = sShader2::getInstance();
    if (shader == nullptr) return nullptr;
    const u32 fallback = (mRecordFlags & REC_CAPTURING) != 0 ? 0 : mState.mFallback;
    return shader->resolveProgram(mState.mTechnique, mState.mPassWord >> 16, mpStore->mSlots, mState.mLayouts,
                                  encoding, fallback, &mpStore->mProgramMemo);
}

const ShaderBinding* cDraw::writeShaderRecord(const KxShaderProgram* program, const ShaderBinding* previous) {
    const u32 count = program->mpObjects != nullptr ? program->mObjectCount : 0;
    const u32 drawState = mState.mDrawState & ~DS_RESET;
    const Slot* slots = mpStore->mSlots;
    if (previous != nullptr && previous->mpProgram == program && previous->mDrawState == drawState &&
        previous->mPass == mState.mPassWord) {
        bool same = true;
        for (u32 i = 0; same && i < count; ++i) same = previous->values()[i] == slots[program->mpObjects[i] & 0xFFF].mpValue;
        if (same) return previous;
    }
    ShaderBinding* record = allocRecord<ShaderBinding>(8 * count);
    if (record == nullptr) return nullptr;
    record->mDrawState = drawState;
    record->mPass = mState.mPassWord;
    record->mpProgram = program;
    for (u32 i = 0; i < count; ++i) record->values()[i] = slots[program->mpObjects[i] & 0xFFF].mpValue;
    return record;
}

bool cDraw::resolveDrawState(const nShader::Technique* technique, u32 pass) {
    if (rangeRejects()) return false;
    FixedDrawState& state = mState;
    if (state.mCallerChanged != 0) {
        VertexBinding* record = allocRecord<VertexBinding>();
        if (record != nullptr) {
            *record = state.mCallerBinding;
            state.mpCallerRecord = record;
            state.mCallerChanged = 0;
            stampBuffers(*record);
        }
    }
    if (state.mpCallerRecord != nullptr) {
        VertexBinding* record = const_cast<VertexBinding*>(state.mpCallerRecord);
        for (u32 i = 0; i < 4; ++i) {
            const u32 layout = state.mLayouts[i];
            const InputLayout* object =
                layout != 0 && mpDefaults != nullptr ? static_cast<const InputLayout*>(mpDefaults[layout & 0xFFF].mpValue) : nullptr;
            record->mStreamFlags[i] = object != nullptr && object->mInstanced != 0 ? 1 : 0;
        }
    }
    applyPassState(technique, pass);
    FixedState& fixed = state.mFixed;
    if ((fixed.mRasterWord & RASTER_REWRITE) != 0) {
        FixedState* record = allocRecord<FixedState>();
        if (record == nullptr) return false;
        fixed.mRasterWord &= ~0xE000u;
        *record = fixed;
        state.mpFixedRecord = record;
        forgetExtraRecords();
    }
    const u32 coverage = fixed.mpBlend != nullptr && (fixed.mpBlend->mKey.mColour & 1) != 0 ? DS_ALPHA_TO_COVERAGE : 0;
    if ((state.mDrawState & DS_ALPHA_TO_COVERAGE) != coverage) {
        state.mDrawState = (state.mDrawState & ~DS_ALPHA_TO_COVERAGE) | coverage | DS_REBIND;
    }
    const bool culls = fixed.mpRasterizer != nullptr && ((fixed.mpRasterizer->mKey.mFlags >> 3) & 7) != 0;
    bindDefault(1060, culls || (fixed.mRasterWord & RASTER_MIRRORED) != 0 ? 1060 : 1061);
    if ((state.mTargets.mFlags & TARGET_CHANGED) != 0) {
        RenderTargetState* record = allocRecord<RenderTargetState>();
        if (record == nullptr) return false;
        state.mTargets.mFlags &= ~TARGET_CHANGED;
        *record = state.mTargets;
        state.mpTargetRecord = record;
        forgetTargetCopies();
    }
    if ((state.mDrawState & DS_REBIND) != 0) {
        if ((state.mDrawState & DS_ALPHA_TEST) != 0) {
            const f32 reference = alphaReference(state.mDrawState);
            const f32 scale = 1.0f / (1.001f - reference);
            bindAlphaSlot(false, state.mDrawState);
            const f32* block = static_cast<const f32*>(getSlot(SLOT_OPACITY).mpValue);
            if (block == nullptr || block[0] != reference ||
                ((state.mDrawState & DS_ALPHA_TO_COVERAGE) != 0 && block[3] != scale)) {
                writeOpacityBlock(reference, 0.0f, scale);
            }
        } else {
            bindDefault(kAlphaSlot, kAlphaSlot);
        }
        if ((state.mDrawState & DS_RESOLVE) != 0) {
            state.mDrawState &= ~DS_RESOLVE;
            state.mpProgram = resolveProgram(state.mOutputEncoding);
        }
        if (state.mpProgram == nullptr) {
            state.mContextFlags |= CTX_NO_SHADER;
            return false;
        }
        state.mDrawState &= ~DS_REBIND;
        const ShaderBinding* record = writeShaderRecord(state.mpProgram, state.mpShaderRecord);
        if (record == nullptr) {
            state.mDrawState |= DS_REBIND;
            return false;
        }
        if (record != state.mpShaderRecord) {
            state.mpShaderRecord = record;
            state.mpExtraShader = nullptr;
        }
    }
    return state.mpShaderRecord != nullptr && state.mpTargetRecord != nullptr && state.mpFixedRecord != nullptr;
}

// ---- Opening and closing a draw ----

void cDraw::beginDraw() {
    if ((mRecordFlags & REC_SUPPRESSED) != 0) return;
    const u32 pass = mState.mPassIndex == 255 ? 0 : mState.mPassIndex;
    mDrawFirst = mTagNum;
    const bool drawable = resolveDrawState(currentTechnique(), pass);
    mRecordFlags = (mRecordFlags & ~(REC_HAS_SHADER | REC_NO_SHADER)) | (drawable ? REC_HAS_SHADER : REC_NO_SHADER);
}

DrawCommand* cDraw::writeDraw(u32 kind, u32 size) {
    DrawCommand* command = static_cast<DrawCommand*>(allocCommand(size));
    if (command == nullptr) return nullptr;
    command->mWord = nextCommandWord(kind);
    command->mpTargets = mState.mpTargetRecord;
    command->mpFixed = mState.mpFixedRecord;
    command->mpShader = mState.mpShaderRecord;
    command->mpVertices = mpRingRecord;
    return command;
}

u8* cDraw::takeVertices(u32 count, u32 stride) {
    if ((mRecordFlags & (REC_NO_SHADER | REC_SUPPRESSED)) != 0) return nullptr;
    // Strides are kept in one byte per stream.
    if (stride == 0 || stride > 255) return nullptr;
    const u64 bytes = u64(count) * stride;
    if (bytes >= 0x80000000ull) return nullptr;
    if (mpVertexCursor == nullptr || u64(mpVertexEnd - mpVertexCursor) < bytes) {
        if (!newVertexPage(u32(bytes))) return nullptr;
    }
    u8* vertices = mpVertexCursor;
    if (stride != mRing.mStrides[0] || mpRingRecord == nullptr) {
        VertexBinding* record = allocRecord<VertexBinding>();
        if (record == nullptr) return nullptr;
        mRing.mStrides[0] = u8(stride);
        mRing.mOffsets[0] = u32(vertices - mpVertexBase);
        *record = mRing;
        mpRingRecord = record;
        mVertexCount = 0;
    }
    mpVertexCursor += bytes;
    return vertices;
}

void* cDraw::allocVertices(u32 count, u32 stride) {
    u8* vertices = takeVertices(count, stride);
    if (vertices == nullptr) return nullptr;
    DrawCommand* command = writeDraw(kCommandDraw, kDrawCommandBytes[kCommandDraw]);
    if (command == nullptr) return nullptr;
    command->mArgs[0] = count;
    command->mArgs[1] = mVertexCount;
    mVertexCount += count;
    addItem(getCurrentKey(), command);
    return vertices;
}

void* cDraw::allocIndexedVertices(u32 baseVertex, u32 count, u32 indexCount, u32 stride, u16** indices) {
    if (indices != nullptr) *indices = nullptr;
    u8* vertices = takeVertices(count, stride);
    if (vertices == nullptr) return nullptr;
    if (mpIndexCursor == nullptr || u64(mpIndexEnd - mpIndexCursor) < indexCount) {
        sRender* render = sRender::getInstance();
        const u32 rounded = (std::max(indexCount, 1u) + INDEX_PAGE - 1) / INDEX_PAGE * INDEX_PAGE;
        mpIndexCursor = render != nullptr ? render->allocIndexMemory(rounded) : nullptr;
        mpIndexEnd = mpIndexCursor != nullptr ? mpIndexCursor + rounded : nullptr;
        // The vertices stay taken; the counter keeps them out of later draws.
        if (mpIndexCursor == nullptr) {
            mVertexCount += count;
            return nullptr;
        }
    }
    DrawCommand* command = writeDraw(kCommandDrawIndexed, kDrawCommandBytes[kCommandDrawIndexed]);
    if (command == nullptr) return nullptr;
    u16* taken = mpIndexCursor;
    mpIndexCursor += indexCount;
    command->mArgs[0] = indexCount;
    command->mArgs[1] = u32(taken - mpIndexBase);
    command->mArgs[2] = baseVertex + mVertexCount;
    mVertexCount += count;
    addItem(getCurrentKey(), command);
    if (indices != nullptr) *indices = taken;
    return vertices;
}

void cDraw::setVertexBuffer(VertexBuffer* buffer, u32 stride, u32 offset) { setVertexStream(0, buffer, stride, offset); }

void cDraw::setVertexStream(u32 stream, VertexBuffer* buffer, u32 stride, u32 offset) {
    VertexBinding& binding = mState.mCallerBinding;
    const u32 i = stream & 3;
    if (binding.mpStreams[i] == buffer && binding.mStrides[i] == stride && binding.mOffsets[i] == offset) return;
    binding.mpStreams[i] = buffer;
    binding.mStrides[i] = u8(stride <= 255 ? stride : 0);
    binding.mOffsets[i] = offset;
    mState.mCallerChanged = 1;
}

void cDraw::setIndexBuffer(IndexBuffer* buffer) {
    if (mState.mCallerBinding.mpIndices == buffer) return;
    mState.mCallerBinding.mpIndices = buffer;
    mState.mCallerChanged = 1;
}

bool cDraw::drawVertices(u32 count, u32 first) {
    if ((mRecordFlags & (REC_NO_SHADER | REC_SUPPRESSED)) != 0 || count == 0) return false;
    const VertexBinding* binding = mState.mpCallerRecord;
    if (binding == nullptr || binding->mpStreams[0] == nullptr || binding->mStrides[0] == 0) return false;
    DrawCommand* command = writeDraw(kCommandDraw, kDrawCommandBytes[kCommandDraw]);
    if (command == nullptr) return false;
    command->mpVertices = binding;
    command->mArgs[0] = count;
    command->mArgs[1] = first;
    return addItem(getCurrentKey(), command);
}

bool cDraw::drawIndices(u32 count, u32 first, s32 baseVertex) {
    if ((mRecordFlags & (REC_NO_SHADER | REC_SUPPRESSED)) != 0 || count == 0) return false;
    const VertexBinding* binding = mState.mpCallerRecord;
    if (binding == nullptr || binding->mpStreams[0] == nullptr || binding->mpIndices == nullptr) return false;
    DrawCommand* command = writeDraw(kCommandDrawIndexed, kDrawCommandBytes[kCommandDrawIndexed]);
    if (command == nullptr) return false;
    command->mpVertices = binding;
    command->mArgs[0] = count;
    command->mArgs[1] = first;
    command->mArgs[2] = u32(baseVertex);
    return addItem(getCurrentKey(), command);
}

bool cDraw::drawInstanced(u32 count, u32 first, u32 instances, u32 firstInstance) {
    if ((mRecordFlags & (REC_NO_SHADER | REC_SUPPRESSED)) != 0 || count == 0 || instances == 0) return false;
    const VertexBinding* binding = mState.mpCallerRecord;
    if (binding == nullptr || binding->mpStreams[0] == nullptr || binding->mStrides[0] == 0) return false;
    DrawCommand* command = writeDraw(kCommandDrawInstanced, kDrawCommandBytes[kCommandDrawInstanced]);
    if (command == nullptr) return false;
    command->mpVertices = binding;
    command->mArgs[0] = count;
    command->mArgs[1] = first;
    command->mArgs[2] = instances;
    command->mArgs[3] = firstInstance;
    return addItem(getCurrentKey(), command);
}

bool cDraw::dispatch(u32 x, u32 y, u32 z) {
    if ((mRecordFlags & (REC_NO_SHADER | REC_SUPPRESSED)) != 0 || x == 0 || y == 0 || z == 0) return false;
    DrawCommand* command = writeDraw(kCommandDispatch, u32(sizeof(DrawCommand)));
    if (command == nullptr) return false;
    command->mpVertices = nullptr;
    command->mArgs[0] = x;
    command->mArgs[1] = y;
    command->mArgs[2] = z;
    return addItem(getCurrentKey(), command);
}

void cDraw::endDraw() {
    if ((mRecordFlags & REC_SUPPRESSED) != 0) return;
    if ((mRecordFlags & REC_NO_SHADER) != 0) {
        mRecordFlags &= ~REC_NO_SHADER;
        return;
    }
    mRecordFlags &= ~REC_HAS_SHADER;
    if (mState.mPassMask == 0x8000) return;
    if ((mState.mTargets.mFlags & (TARGET_DUPLICATE << 4)) != 0) duplicateIntoSceneTarget2();
    if (mState.mpScene != nullptr || mState.mpMainDepth != nullptr) addExtraPass();
}

// ---- Copies of a draw ----

u32 cDraw::encodingOf(const RenderTargetState& targets) const {
    const u32 count = targets.getColourCount();
    if (count == 0 || targets.mpColour[0] == nullptr) return kEncodingNone;
    u32 encoding = 0;
    for (u32 i = 0; i < count && i < 4; ++i) {
        const RenderTargetView* view = targets.mpColour[i];
        encoding |= (view != nullptr ? (view->mFlags >> 20) & 0xF : kEncodingNone) << (4 * i);
    }
    return encoding;
}

const RenderTargetState* cDraw::sceneTargetRecord(u32 sceneIndex) {
    RenderTargetView* colour = nullptr;
    DepthStencilView* depth = nullptr;
    if (const Scene* scene = mState.mpScene) {
        if (scene->mColorTargets[sceneIndex][0] != nullptr) colour = scene->mColorTargets[sceneIndex][0]->getRenderTargetView(0);
        if (scene->mDepthTargets[sceneIndex] != nullptr) depth = scene->mDepthTargets[sceneIndex]->getDepthStencilView(0);
    } else {
        colour = mState.mpMainColour;
        depth = mState.mpMainDepth;
    }
    if (depth == nullptr) return nullptr;
    RenderTargetState* record = allocRecord<RenderTargetState>();
    if (record == nullptr) return nullptr;
    *record = mState.mTargets;
    std::fill(record->mpColour, record->mpColour + 4, nullptr);
    record->mpColour[0] = colour;
    record->mpDepth = depth;
    record->mFlags = (record->mFlags & ~(7u | TARGET_CHANGED)) | 1;
    if (colour != nullptr) colour->stamp();
    depth->stamp();
    return record;
}

void cDraw::copyDraws(u32 first, u32 end, u32 sceneIndex, bool keepPriority, const RenderTargetState* targets,
                      const FixedState* fixed, const ShaderBinding* shader) {
    for (u32 i = first; i < end; ++i) {
        const SortItem item = mpItems[i];
        const u32 kind = commandKindOf(*static_cast<const u32*>(item.mpCommand));
        if (!isDrawCommandKind(kind)) continue;
        DrawCommand* copy = static_cast<DrawCommand*>(allocCommand(kDrawCommandBytes[kind]));
        if (copy == nullptr) return;
        std::memcpy(copy, item.mpCommand, kDrawCommandBytes[kind]);
        copy->mpTargets = targets;
        copy->mpFixed = fixed;
        copy->mpShader = shader;
        const u32 priority = keepPriority ? item.mKey : (mState.mPriorityWord >> 5) + (item.mKey >> 5);
        if (!addItem(sceneIndex << 27 | (priority & 0x7FFFFFF), copy)) return;
    }
}

// Binds what the copy's pixel stage reads, resolves its program for
// `encoding`, writes its shader binding and puts the slots back as they were.
const ShaderBinding* cDraw::extraShaderBinding(u32 encoding, bool duplicate) {
    Slot* slots = mpStore->mSlots;
    const u32 drawState = mState.mDrawState;
    Slot saved[16];
    for (u32 i = 0; i < 16; ++i) saved[i] = slots[kExtraPassDefaults[i][0]];
    const Slot savedAlpha = slots[kAlphaSlot];
    const Slot savedScene = slots[kSceneSlot];
    const u32 savedLog = mRecordFlags & REC_LOGGING;
    mRecordFlags &= ~REC_LOGGING;
    bindAlphaSlot(duplicate, drawState);
    if (!duplicate) {
        if (slots[1562].mpValue == defaultValue(1565) &&
            slots[1562].mWord == (identityOf(1565) ^ (identityOf(1562) & ~0xFFFu))) {
            bindDefault(kSceneSlot, 1561);
        }
        for (const auto& pair : kExtraPassDefaults) bindDefault(pair[0], pair[1]);
    }
    const KxShaderProgram* program = resolveProgram(encoding);
    mState.mDrawState = drawState & ~(DS_REBIND | DS_RESOLVE);
    const ShaderBinding* record = program != nullptr ? writeShaderRecord(program, nullptr) : nullptr;
    mState.mDrawState = drawState;
    slots[kAlphaSlot] = savedAlpha;
    if (!duplicate) {
        for (u32 i = 0; i < 16; ++i) slots[kExtraPassDefaults[i][0]] = saved[i];
        slots[kSceneSlot] = savedScene;
        bindDefault(kSceneSlot, kSceneSlot);
    }
    mRecordFlags |= savedLog;
    if (program == nullptr) mState.mContextFlags |= CTX_NO_SHADER;
    return record;
}

void cDraw::addExtraPass() {
    const u32 index = getSceneTargetIndex();
    u32 needed = 0, extraIndex = 0, source = 0;
    if (index == 12 || index == 13) {
        needed = TARGET_MAIN_PAIR, extraIndex = 3, source = 3;
    } else if (index == 16) {
        needed = TARGET_EXTRA_LIGHT, extraIndex = 16, source = 18;
    } else if (index == 17 || (index == 21 && (getSceneSettings().mFlagByte & 0x80) != 0)) {
        needed = TARGET_EXTRA_LIGHT, extraIndex = 18, source = 18;
    } else {
        return;
    }
    const DepthStencilState* depthState = mState.mFixed.mpDepthStencil;
    if ((mState.mTargets.mFlags & (needed << 4)) == 0 || (mState.mContextFlags & CTX_EXTRA_PASSES) == 0 ||
        depthState == nullptr || (depthState->mKey.mDepth & 3) != 3) {
        return;
    }
    if (index == 17) bindDefault(kSceneSlot, kSceneSlot);
    if (mState.mpExtraTargets == nullptr) mState.mpExtraTargets = sceneTargetRecord(source);
    if (mState.mpExtraTargets == nullptr) return;
    if (mState.mpExtraFixed == nullptr) mState.mpExtraFixed = extraFixedRecord(index, extraIndex);
    if (mState.mpExtraFixed == nullptr) return;
    if (mState.mpExtraShader == nullptr) {
        const f32 reference = alphaReference(mState.mDrawState);
        const f32 stencil = f32(mState.mpExtraFixed->mRasterWord & 0xFF) / 255.0f;
        const f32* block = static_cast<const f32*>(getSlot(SLOT_OPACITY).mpValue);
        const f32 scale = 1.0f / (1.001f - reference);
        if (block == nullptr || block[0] != reference || block[1] != stencil || block[2] != 0.0f || block[3] != scale ||
            block[4] != mState.mOpacity) {
            writeOpacityBlock(reference, stencil, scale);
        }
        mState.mpExtraShader = extraShaderBinding(encodingOf(*mState.mpExtraTargets), false);
    }
    if (mState.mpExtraShader == nullptr) return;
    copyDraws(mDrawFirst, mTagNum, extraIndex, false, mState.mpExtraTargets, mState.mpExtraFixed, mState.mpExtraShader);
}

const FixedState* cDraw::extraFixedRecord(u32 index, u32 extraIndex) {
    const FixedState& fixed = mState.mFixed;
    const DepthStencilState* depthState = fixed.mpDepthStencil;
    u32 blendSlot = 413;
    s32 stencil = -1;
    const DepthStencilKey& key = depthState->mKey;
    if ((key.mDepth & 0x40) != 0 && ((key.mDepth >> 15) & 0xFF) != 0) {
        switch (key.mStencil & 0xF) {
        case 1: blendSlot = 414; break;
        case 2: blendSlot = 399; break;
        case 3:
        case 6: blendSlot = 415, stencil = 1; break;
        case 4:
        case 7: blendSlot = 416, stencil = 1; break;
        case 5: blendSlot = 417, stencil = 255; break;
        default: blendSlot = 418; break;
        }
    }
    FixedState* record = allocRecord<FixedState>();
    if (record == nullptr) return nullptr;
    *record = fixed;
    record->mRasterWord &= ~0xE000u;
    if (stencil >= 0) record->mRasterWord = (record->mRasterWord & ~0xFFu) | u32(stencil);
    record->mpBlend = static_cast<BlendState*>(const_cast<void*>(defaultValue(blendSlot)));
    if (index == 21) record->mpDepthStencil = static_cast<DepthStencilState*>(const_cast<void*>(defaultValue(460)));
    if (extraIndex == 3) {
        static constexpr u32 kMap[4][2] = {{452, 451}, {455, 451}, {459, 458}, {461, 460}};
        for (const auto& pair : kMap) {
            if (depthState == defaultValue(pair[0])) {
                record->mpDepthStencil = static_cast<DepthStencilState*>(const_cast<void*>(defaultValue(pair[1])));
            }
        }
    }
    return record;
}

void cDraw::duplicateIntoSceneTarget2() {
    if (mState.mpScene == nullptr) return;
    if (mState.mpCopyTargets == nullptr) mState.mpCopyTargets = sceneTargetRecord(2);
    if (mState.mpCopyTargets == nullptr) return;
    if (mState.mpCopyFixed == nullptr) {
        FixedState* record = allocRecord<FixedState>();
        if (record == nullptr) return;
        *record = mState.mFixed;
        record->mRasterWord = (record->mRasterWord & ~0xE000u) ^ RASTER_MIRRORED;
        record->mpBlend = static_cast<BlendState*>(const_cast<void*>(defaultValue(413)));
        mState.mpCopyFixed = record;
    }
    if (mState.mpCopyShader == nullptr) {
        const f32 reference = alphaReference(mState.mDrawState);
        const f32 scale = reference < 1.0f ? 1.1f / (1.0f - reference) : 0.0f;
        const f32* block = static_cast<const f32*>(getSlot(SLOT_OPACITY).mpValue);
        if (block == nullptr || block[0] != reference || block[1] != 0.0f || block[2] != 0.0f || block[3] != scale) {
            writeOpacityBlock(reference, 0.0f, scale);
        }
        mState.mpCopyShader = extraShaderBinding(encodingOf(*mState.mpCopyTargets), true);
    }
    if (mState.mpCopyShader == nullptr) return;
    copyDraws(mDrawFirst, mTagNum, 2, true, mState.mpCopyTargets, mState.mpCopyFixed, mState.mpCopyShader);
}

const void* cDraw::defaultValue(u32 slot) const { return mpDefaults != nullptr ? mpDefaults[slot & 0xFFF].mpValue : nullptr; }

// ---- Materials ----

void cDraw::beginMaterial(Material* material) {
    const u32 passes = material != nullptr ? material->begin(this, mState.mPriorityWord & 31) : 1;
    mRecordFlags &= ~(REC_ONE_PASS | REC_SUPPRESSED | REC_LOGGING);
    mRecordFlags |= passes == 0 ? REC_SUPPRESSED : passes == 1 ? REC_ONE_PASS : REC_LOGGING;
    mMaterialFirst = mTagNum;
    mpMaterial = material;
    mMaterialPassNum = passes;
    mLogNum = 0;
}

void cDraw::endMaterial() {
    if (mpMaterial != nullptr && mMaterialPassNum >= 2) {
        // The replay restores slots from the log; it must not log itself.
        mRecordFlags &= ~REC_LOGGING;
        const u32 count = mTagNum - mMaterialFirst;
        for (u32 pass = 0; pass + 1 < mMaterialPassNum; ++pass) {
            if (!mpMaterial->beginExtraPass(this, pass)) continue;
            replayMaterialPass(currentTechnique(), count);
            mpMaterial->endExtraPass(this, pass);
        }
    }
    mpMaterial = nullptr;
    mLogNum = 0;
    mRecordFlags &= ~(REC_ONE_PASS | REC_SUPPRESSED | REC_LOGGING);
}

void cDraw::replayMaterialPass(const nShader::Technique* technique, u32 count) {
    if (u64(mTagNum) + count > mMaxTag) {
        noteLimit();
        return;
    }
    // A full level keeps the state at the end of the material, so every
    // pass walks the log back from the same state.
    if (!pushState(true)) return;
    const u32 passIndex = mState.mPassIndex == 255 ? 0 : mState.mPassIndex;
    u32 logEnd = mLogNum;
    u32 lastPosition = ~0u;
    bool resolved = false;
    for (u32 k = count; k-- > 0;) {
        const SortItem item = mpItems[mMaterialFirst + k];
        const u32 word = *static_cast<const u32*>(item.mpCommand);
        const u32 position = word >> 20;
        while (logEnd > position) restoreLogEntry(--logEnd);
        if (position != lastPosition) {
            if ((item.mKey >> 27) == 3 && isDrawCommandKind(commandKindOf(word))) {
                mapDepthStencilForPass3(static_cast<const DrawCommand*>(item.mpCommand)->mpFixed);
            }
            resolved = resolveDrawState(technique, passIndex);
            lastPosition = position;
        }
        const void* command = nullptr;
        const u32 kind = commandKindOf(word);
        if (resolved && isDrawCommandKind(kind)) {
            DrawCommand* copy = static_cast<DrawCommand*>(allocCommand(kDrawCommandBytes[kind]));
            if (copy != nullptr) {
                std::memcpy(copy, item.mpCommand, kDrawCommandBytes[kind]);
                copy->mpTargets = mState.mpTargetRecord;
                copy->mpFixed = mState.mpFixedRecord;
                copy->mpShader = mState.mpShaderRecord;
                command = copy;
            }
        }
        if (command == nullptr) {
            u32* placeholder = static_cast<u32*>(allocCommand(16));
            if (placeholder != nullptr) *placeholder = nextCommandWord(kCommandPlaceholder);
            command = placeholder;
        }
        mpItems[mTagNum + k] = SortItem{getSceneTargetIndex() << 27 | (item.mKey & 0x7FFFFFF), command};
    }
    popState(true);
    mTagNum += count;
}

void cDraw::restoreLogEntry(u32 index) {
    const LogEntry& entry = mpStore->mLog[index];
    if ((entry.mTarget & 0x80000000u) != 0) {
        mState.mLayouts[entry.mTarget & 3] = entry.mSaved.mSpare;
    } else {
        keepSlot(entry.mTarget);
        mpStore->mSlots[entry.mTarget & 0xFFF] = entry.mSaved;
    }
    mState.mDrawState |= DS_REBIND | DS_RESOLVE;
}

void cDraw::mapDepthStencilForPass3(const FixedState* commandFixed) {
    static constexpr u32 kMap[4][2] = {{451, 452}, {454, 452}, {458, 459}, {460, 461}};
    for (const auto& pair : kMap) {
        if (mState.mFixed.mpDepthStencil == defaultValue(pair[0])) {
            setDepthStencilState(static_cast<DepthStencilState*>(const_cast<void*>(defaultValue(pair[1]))));
            break;
        }
    }
    if (commandFixed != nullptr) setStencilReference(u8(commandFixed->mRasterWord & 0xFF));
}
