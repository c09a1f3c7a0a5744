// The draw-command cache: measuring and building the master buffer from a
// capture, the validation slots and their hash, and replays through the
// two per-parity buffers.
#include "render/device/DrawCommandCache.h"

#include <algorithm>
#include <cstring>

#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/shader/KxShaderProgram.h"

KX_DEFINE_CLASS(nDraw::CommandCache, nDraw::Resource, 0);

namespace nDraw {

namespace {

constexpr u32 TARGETS_BYTES = sizeof(RenderTargetState);
constexpr u32 VERTICES_BYTES = sizeof(VertexBinding);
constexpr u32 FIXED_BYTES = sizeof(FixedState);
constexpr u32 VALIDATION_DEPTH = 16;

constexpr u32 roundUp(u32 value, u32 unit) { return (value + unit - 1) / unit * unit; }

u32 valueCount(const ShaderBinding& binding) {
    const KxShaderProgram* program = binding.mpProgram;
    return program != nullptr && program->mpObjects != nullptr ? program->mObjectCount : 0;
}

u32 slotOfValue(const ShaderBinding& binding, u32 index) { return binding.mpProgram->mpObjects[index] & 0xFFF; }

u32 shaderBytes(const ShaderBinding& binding) { return u32(sizeof(ShaderBinding)) + 8 * valueCount(binding); }

const nShader::Object* objectAt(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    return shader != nullptr ? shader->getObject(slot) : nullptr;
}

u32 blockBytes(u32 slot) {
    const nShader::Object* object = objectAt(slot);
    return object != nullptr ? 4u * static_cast<const nShader::ConstantBuffer*>(object)->mSize : 0;
}

// The kept draw commands of a capture: kinds 0-3 without the skip bit.
const DrawCommand* keptCommand(const SortItem& item) {
    if (item.mpCommand == nullptr) return nullptr;
    const u32 word = *static_cast<const u32*>(item.mpCommand);
    if ((word & kCommandSkip) != 0 || !isDrawCommandKind(commandKindOf(word))) return nullptr;
    return static_cast<const DrawCommand*>(item.mpCommand);
}

// The four most recently counted records of one kind.
struct SeenRing {
    const void* mpSeen[CommandCache::RING] = {};
    u32 mNext = 0;

    // True when `record` is new (and now remembered).
    bool add(const void* record) {
        if (record == nullptr) return false;
        for (const void* seen : mpSeen) {
            if (seen == record) return false;
        }
        mpSeen[mNext] = record;
        mNext = (mNext + 1) % CommandCache::RING;
        return true;
    }
};

template <class T>
T* relocated(T* pointer, const u8* from, u8* to) {
    if (pointer == nullptr) return nullptr;
    return reinterpret_cast<T*>(to + (reinterpret_cast<const u8*>(pointer) - from));
}

}  // namespace

// ---- Construction ----

CommandCache::CommandCache(const SortItem* items, u32 count, const Slot* slots) { build(items, count, slots); }

CommandCache::~CommandCache() { freeBuffers(); }

CommandCache* CommandCache::create() { return allocate<CommandCache>(); }

void CommandCache::freeBuffers() {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    sRender* render = sRender::getInstance();
    for (u8* buffer : {mpMaster, mpReplay[0], mpReplay[1]}) {
        if (buffer == nullptr) continue;
        if (render != nullptr) render->unregisterCacheMemory(buffer);
        if (allocator != nullptr) allocator->free(buffer);
    }
    mpMaster = mpReplay[0] = mpReplay[1] = nullptr;
    mpItems = nullptr;
    mpEnabled = nullptr;
    mpFront = nullptr;
    mSize = mCursor = mCounts = mEnabledWords = 0;
    mKeptNum = 0;
    mReplayCopied[0] = mReplayCopied[1] = false;
}

// ---- Measuring ----

bool CommandCache::keptAsRecorded(u32 slot) {
    const nShader::Object* object = objectAt(slot);
    if (object == nullptr || object->mpSecond != nullptr) return true;
    return std::find(std::begin(KEPT_GROUPS), std::end(KEPT_GROUPS), object->mGroup) != std::end(KEPT_GROUPS);
}

bool CommandCache::isFrameBlock(u32 slot, const void* value) {
    const nShader::Object* object = objectAt(slot);
    const sRender* render = sRender::getInstance();
    return value != nullptr && object != nullptr && object->getKind() == nShader::KIND_CONSTANT_BUFFER &&
           render != nullptr && render->isFrameCommandMemory(value);
}

CommandCache::Plan CommandCache::plan(const SortItem* items, u32 count) const {
    Plan plan;
    SeenRing targets, vertices, fixed;
    const ShaderBinding* previous = nullptr;
    u32 bytes = 0;
    u32 serials = count;
    for (u32 i = 0; i < count; ++i) {
        const DrawCommand* command = keptCommand(items[i]);
        if (command == nullptr) continue;
        if (targets.add(command->mpTargets)) bytes += TARGETS_BYTES;
        if (vertices.add(command->mpVertices)) bytes += VERTICES_BYTES;
        if (fixed.add(command->mpFixed)) bytes += FIXED_BYTES;
        const ShaderBinding* binding = command->mpShader;
        if (binding != nullptr && binding != previous) {
            previous = binding;
            bytes += shaderBytes(*binding);
            for (u32 v = 0; v < valueCount(*binding); ++v) {
                const u32 slot = slotOfValue(*binding, v);
                if (keptAsRecorded(slot)) {
                    if (isFrameBlock(slot, binding->values()[v])) bytes += blockBytes(slot) + 16;
                    continue;
                }
                u32 entry = 0;
                while (entry < plan.mPatchNum && plan.mPatchSlots[entry] != slot) ++entry;
                if (entry == plan.mPatchNum) {
                    if (plan.mPatchNum == PATCH_MAX) {
                        plan.mOverflow = true;
                        continue;
                    }
                    plan.mPatchSlots[plan.mPatchNum++] = u16(slot);
                }
                ++plan.mPatchCounts[entry];
                ++plan.mLocations;
            }
        }
        bytes += kDrawCommandBytes[commandKindOf(command->mWord)];
        ++plan.mKept;
        // The enabled set is indexed by serial numbers, which can pass the count.
        serials = std::max(serials, commandSerialOf(command->mWord) + 1);
    }
    plan.mSetWords = (serials + 31) / 32;
    plan.mSize = roundUp(bytes + 8 * plan.mLocations + 16 * plan.mKept + 4 * plan.mSetWords, 16);
    if (plan.mKept > 0xFFFF) plan.mOverflow = true;
    return plan;
}

u32 CommandCache::measure(const SortItem* items, u32 count, const Slot*) {
    const Plan measured = plan(items, count);
    return measured.mOverflow ? 0 : measured.mSize;
}

// ---- Building ----

void* CommandCache::Ring::find(const void* source) const {
    for (u32 i = 0; i < RING; ++i) {
        if (mpSource[i] == source) return mpCopy[i];
    }
    return nullptr;
}

void CommandCache::Ring::add(const void* source, void* copy) {
    mpSource[mNext] = source;
    mpCopy[mNext] = copy;
    mNext = (mNext + 1) % RING;
}

// Records go from the end of the master downward; null when they would
// reach the item array, the enabled set or the location lists.
u8* CommandCache::takeFromEnd(u32 bytes, u32 alignment) {
    if (bytes > mCursor) return nullptr;
    const u32 at = (mCursor - bytes) / alignment * alignment;
    if (mpMaster + at < mpFront) return nullptr;
    mCursor = at;
    return mpMaster + at;
}

void* CommandCache::copyRecord(Ring& ring, const void* source, u32 bytes) {
    if (source == nullptr) return nullptr;
    if (void* copy = ring.find(source)) return copy;
    u8* copy = takeFromEnd(bytes, 8);
    if (copy == nullptr) {
        mFailed = true;
        return nullptr;
    }
    std::memcpy(copy, source, bytes);
    ring.add(source, copy);
    return copy;
}

const ShaderBinding* CommandCache::copyShaderRecord(const ShaderBinding& source, u32 (&filled)[PATCH_MAX]) {
    ShaderBinding* copy = reinterpret_cast<ShaderBinding*>(takeFromEnd(shaderBytes(source), 8));
    if (copy == nullptr) {
        mFailed = true;
        return nullptr;
    }
    std::memcpy(static_cast<void*>(copy), &source, shaderBytes(source));
    for (u32 v = 0; v < valueCount(source); ++v) {
        const u32 slot = slotOfValue(source, v);
        const void* value = source.values()[v];
        if (keptAsRecorded(slot)) {
            if (!isFrameBlock(slot, value)) continue;
            u8* block = takeFromEnd(blockBytes(slot), 16);
            if (block == nullptr) {
                mFailed = true;
                return nullptr;
            }
            std::memcpy(block, value, blockBytes(slot));
            copy->values()[v] = block;
            continue;
        }
        u32 entry = 0;
        while (entry < getPatchCount() && mPatches[entry].getSlot() != slot) ++entry;
        if (entry == getPatchCount() || filled[entry] >= mPatches[entry].getCount()) {
            mFailed = true;
            return nullptr;
        }
        const u8* cell = reinterpret_cast<const u8*>(&copy->values()[v]);
        mPatches[entry].mpLocations[filled[entry]++] = u32(cell - mpMaster) / 4;
        copy->values()[v] = nullptr;
    }
    return copy;
}

bool CommandCache::addValidation(u32 slot) {
    if (std::find(std::begin(UNVALIDATED), std::end(UNVALIDATED), slot) != std::end(UNVALIDATED)) return true;
    if (const nShader::Object* object = objectAt(slot)) {
        // A nonzero exclusion word (the common part's u16 at 0x14) or kind bit 18.
        if (object->mUnused0 != 0 || (object->mKindWord & (1u << 18)) != 0) return true;
    }
    const u32 count = getValidationCount();
    for (u32 i = 0; i < count; ++i) {
        if (mValidation[i] == slot) return true;
    }
    if (count == VALIDATION_MAX) return false;
    mValidation[count] = u16(slot);
    mCounts = (mCounts & ~0x3FFFFFFu) | (count + 1);
    return true;
}

// The function slot and, recursively, the function children of the object
// bound in it, as the program key walks them.
bool CommandCache::validateFunction(u32 slot, const Slot* slots, u32 depth) {
    if (!addValidation(slot)) return false;
    const sShader2* shader = sShader2::getInstance();
    const sShader2::IndexRecord* index = shader != nullptr ? shader->getObjectIndex() : nullptr;
    if (index == nullptr || depth >= VALIDATION_DEPTH) return true;
    const u32 bound = depth == 0 ? slot : slots[slot].mWord & 0xFFF;
    if (bound >= shader->getObjectNum()) return true;
    const sShader2::IndexRecord& record = index[bound];
    for (u32 i = 0; i < record.getFunctionChildNum(); ++i) {
        if (!validateFunction(record.mpChildren[i], slots, depth + 1)) return false;
    }
    return true;
}

bool CommandCache::validatePass(const ShaderBinding& binding, const Slot* slots) {
    const sShader2* shader = sShader2::getInstance();
    const nShader::Pass* pass = shader != nullptr ? shader->findPass(binding.mPass & 0xFFFF, binding.mPass >> 16) : nullptr;
    if (pass == nullptr) return true;
    for (u32 stage = 0; stage < 2; ++stage) {
        const u32 identity = pass->mStages[stage];
        if (identity != 0 && !validateFunction(identity & 0xFFF, slots, 0)) return false;
    }
    return true;
}

bool CommandCache::build(const SortItem* items, u32 count, const Slot* slots) {
    freeBuffers();
    mFailed = false;
    mCounts = 0;
    mCapturedNum = count;
    const Plan measured = plan(items, count);
    if (measured.mOverflow) return false;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator == nullptr) return false;
    const u32 size = std::max(measured.mSize, 16u);
    for (u8** buffer : {&mpMaster, &mpReplay[0], &mpReplay[1]}) {
        *buffer = static_cast<u8*>(allocator->allocTagged(size, 16, DTI.getId()));
        if (*buffer == nullptr) {
            freeBuffers();
            return false;
        }
        std::memset(*buffer, 0, size);
    }
    mSize = mCursor = size;
    mpItems = reinterpret_cast<SortItem*>(mpMaster);
    mpEnabled = reinterpret_cast<u32*>(mpMaster + 16 * measured.mKept);
    mEnabledWords = measured.mSetWords;
    std::fill(mpEnabled, mpEnabled + mEnabledWords, ~0u);
    u32* locations = mpEnabled + mEnabledWords;
    for (u32 i = 0; i < measured.mPatchNum; ++i) {
        mPatches[i] = Patch{u32(measured.mPatchSlots[i]) << 1 | measured.mPatchCounts[i] << 13, locations};
        locations += measured.mPatchCounts[i];
    }
    mCounts = measured.mPatchNum << 26;
    mpFront = reinterpret_cast<u8*>(locations);

    Ring targets, vertices, fixed;
    const ShaderBinding* previousSource = nullptr;
    const ShaderBinding* previousCopy = nullptr;
    u32 filled[PATCH_MAX] = {};
    u32 kept = 0;
    for (u32 i = 0; i < count && !mFailed; ++i) {
        const DrawCommand* command = keptCommand(items[i]);
        if (command == nullptr) continue;
        DrawCommand copy;
        std::memcpy(&copy, command, kDrawCommandBytes[commandKindOf(command->mWord)]);
        copy.mpTargets = static_cast<const RenderTargetState*>(copyRecord(targets, command->mpTargets, TARGETS_BYTES));
        copy.mpVertices = static_cast<const VertexBinding*>(copyRecord(vertices, command->mpVertices, VERTICES_BYTES));
        copy.mpFixed = static_cast<const FixedState*>(copyRecord(fixed, command->mpFixed, FIXED_BYTES));
        if (command->mpShader != nullptr && command->mpShader != previousSource) {
            if (!validatePass(*command->mpShader, slots)) mFailed = true;
            previousSource = command->mpShader;
            previousCopy = mFailed ? nullptr : copyShaderRecord(*command->mpShader, filled);
        }
        copy.mpShader = command->mpShader != nullptr ? previousCopy : nullptr;
        const u32 bytes = kDrawCommandBytes[commandKindOf(command->mWord)];
        u8* placed = takeFromEnd(bytes, 8);
        if (placed == nullptr) {
            mFailed = true;
            break;
        }
        std::memcpy(placed, &copy, bytes);
        mpItems[kept++] = SortItem{items[i].mKey, placed};
    }
    mKeptNum = u16(kept);
    if (mFailed || kept != measured.mKept || !checkRelocations()) {
        freeBuffers();
        return false;
    }
    mHash = computeHash(slots);
    if (sRender* render = sRender::getInstance()) {
        for (u8* buffer : {mpMaster, mpReplay[0], mpReplay[1]}) render->registerCacheMemory(buffer, mSize);
    }
    return true;
}

// ---- Checks ----

bool CommandCache::insideMaster(const void* pointer, u32 bytes) const {
    const u8* at = static_cast<const u8*>(pointer);
    return at >= mpMaster && bytes <= mSize && at <= mpMaster + (mSize - bytes);
}

bool CommandCache::checkRelocations() const {
    for (u32 i = 0; i < mKeptNum; ++i) {
        const void* placed = mpItems[i].mpCommand;
        if (!insideMaster(placed, 48)) return false;
        const DrawCommand& command = *static_cast<const DrawCommand*>(placed);
        if (!insideMaster(placed, kDrawCommandBytes[commandKindOf(command.mWord) & 3])) return false;
        if (command.mpTargets != nullptr && !insideMaster(command.mpTargets, TARGETS_BYTES)) return false;
        if (command.mpVertices != nullptr && !insideMaster(command.mpVertices, VERTICES_BYTES)) return false;
        if (command.mpFixed != nullptr && !insideMaster(command.mpFixed, FIXED_BYTES)) return false;
        if (command.mpShader != nullptr &&
            (!insideMaster(command.mpShader, sizeof(ShaderBinding)) ||
             !insideMaster(command.mpShader, shaderBytes(*command.mpShader)))) {
            return false;
        }
    }
    for (u32 p = 0; p < getPatchCount(); ++p) {
        const Patch& patch = mPatches[p];
        for (u32 k = 0; k < patch.getCount(); ++k) {
            if (u64(patch.mpLocations[k]) * 4 + 8 > mSize) return false;
        }
    }
    return true;
}

u32 CommandCache::computeHash(const Slot* slots) const {
    u32 crc = 0xFFFFFFFFu;
    for (u32 i = 0; i < getValidationCount(); ++i) {
        const u32 word = slots[mValidation[i]].mWord & ~0xFFFu;
        for (u32 shift = 0; shift < 32; shift += 8) crc = kxCrc32Table[(crc ^ (word >> shift)) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

bool CommandCache::isValid(const cDraw& context) const {
    return mHash == computeHash(&context.getSlot(0));
}

void CommandCache::setEnabled(u32 serial, bool enabled) {
    if (mpEnabled == nullptr || serial / 32 >= mEnabledWords) return;
    const u32 bit = 1u << (serial % 32);
    mpEnabled[serial / 32] = enabled ? mpEnabled[serial / 32] | bit : mpEnabled[serial / 32] & ~bit;
}

bool CommandCache::isEnabled(u32 serial) const {
    return mpEnabled != nullptr && serial / 32 < mEnabledWords && (mpEnabled[serial / 32] >> (serial % 32) & 1) != 0;
}

// ---- Replay ----

// Copies the master into `buffer` and points the copied commands at the
// state records copied with them; the targets are set by each replay.
void CommandCache::copyMaster(u8* buffer) const {
    std::memcpy(buffer, mpMaster, mSize);
    for (u32 i = 0; i < mKeptNum; ++i) {
        DrawCommand* command = relocated(static_cast<DrawCommand*>(const_cast<void*>(mpItems[i].mpCommand)), mpMaster, buffer);
        command->mpFixed = relocated(command->mpFixed, mpMaster, buffer);
        command->mpShader = relocated(command->mpShader, mpMaster, buffer);
        command->mpVertices = relocated(command->mpVertices, mpMaster, buffer);
    }
}

// The replay buffer of the frame's parity, copied from the master once
// after building: later replays only rewrite what a replay changes (the
// patched values and the targets). A second replay in the same frame would
// overwrite the patched values the first one's items point to, so it takes
// a copy in the context's frame memory instead.
u8* CommandCache::replayBuffer(cDraw& context) {
    const sRender* render = sRender::getInstance();
    const u32 parity = render != nullptr ? render->getParity() & 1 : 0;
    const s32 frame = sRender::getFrameNumber() + 1;
    if (mReplayFrame[parity] != frame) {
        mReplayFrame[parity] = frame;
        if (!mReplayCopied[parity]) copyMaster(mpReplay[parity]);
        mReplayCopied[parity] = true;
        return mpReplay[parity];
    }
    u8* copy = static_cast<u8*>(context.allocCommand(mSize));
    if (copy != nullptr) copyMaster(copy);
    return copy;
}

bool CommandCache::replay(cDraw& context) {
    if (!isBuilt()) return false;
    stamp();
    context.writeTargetRecord();
    // Patching precedes appending: a missing value appends nothing.
    for (u32 p = 0; p < getPatchCount(); ++p) {
        if (context.getSlot(mPatches[p].getSlot()).mpValue == nullptr) return false;
    }
    u8* buffer = replayBuffer(context);
    if (buffer == nullptr) return false;
    for (u32 p = 0; p < getPatchCount(); ++p) {
        const void* value = context.getSlot(mPatches[p].getSlot()).mpValue;
        for (u32 k = 0; k < mPatches[p].getCount(); ++k) {
            std::memcpy(buffer + u64(mPatches[p].mpLocations[k]) * 4, &value, sizeof(value));
        }
    }
    appendItems(context, buffer);
    return true;
}

// Without a scene every command draws into the context's current targets.
// Only a change of scene-target index can change them, so the target record
// is written once per run of equal index rather than once per command.
void CommandCache::appendItems(cDraw& context, u8* buffer) const {
    const bool scene = context.getScene() != nullptr;
    u32 targetIndex = ~0u;
    const RenderTargetState* targets = nullptr;
    for (u32 i = 0; i < mKeptNum; ++i) {
        const SortItem& item = mpItems[i];
        const DrawCommand* recorded = static_cast<const DrawCommand*>(item.mpCommand);
        DrawCommand* command = relocated(const_cast<DrawCommand*>(recorded), mpMaster, buffer);
        if ((command->mWord & kCommandSkip) != 0 || !isEnabled(commandSerialOf(command->mWord))) continue;
        if (scene) {
            command->mpTargets = relocated(recorded->mpTargets, mpMaster, buffer);
        } else {
            if (item.mKey >> 27 != targetIndex) {
                targetIndex = item.mKey >> 27;
                context.setSceneTarget(targetIndex, false);
                targets = context.writeTargetRecord();
            }
            command->mpTargets = targets;
        }
        if (!context.addItem(item.mKey, command)) break;
    }
}

}  // namespace nDraw
