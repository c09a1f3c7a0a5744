// Program requests: what a draw asked for beyond the defaults, checked
// against the loaded package by its recomputed key and by the digest of the
// stamps of every object it depends on, built from a draw's slot table and
// spelled as a text line for the request list.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/io/KxCipherContext.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/sShader2.h"

using namespace nShader;

namespace {

const char* const kDigestBuffers[3] = {"CBHDRFactor", "CBScreen", "CBROPTest"};

void appendBigEndian(std::string& out, u32 word) {
    for (s32 shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(word >> shift & 0xFF));
}

}  // namespace

void sShader2::applyRequestEntries(const ProgramRequest& request, Slot* slots) const {
    const RequestEntry* entries = request.getEntries();
    for (u32 i = 0; i < request.mEntryNum; ++i) {
        const RequestEntry& entry = entries[i];
        const u32 slot = entry.mIdentity & 0xFFF;
        const Object* object = getObject(slot);
        if (object == nullptr) continue;
        if (object->getKind() == KIND_PARAMETER) {
            slots[slot].mWord = entry.getWord();
        } else if (object->getKind() == KIND_FUNCTION) {
            const u32 bound = entry.getWord();
            slots[slot].mpValue = mDefaultSlots[bound & 0xFFF].mpValue;
            slots[slot].mWord = bound ^ (entry.mIdentity & ~0xFFFu);
        }
    }
}

u32 sShader2::validateRequest(const ProgramRequest& request) const {
    for (u32 layout : request.mLayouts) {
        if (layout != 0 && mDefaultSlots[layout & 0xFFF].mpValue == nullptr) return 0;
    }
    const Pass* pass = findPass(request.mTechnique, request.mPass);
    if (pass == nullptr) return 0;
    std::vector<Slot> slots(mDefaultSlots, mDefaultSlots + SLOT_NUM);
    applyRequestEntries(request, slots.data());
    const ProgramKey key = computeProgramKey(*pass, slots.data(), request.mLayouts, request.mEncoding, true);
    return key.mValid && key.whole() == request.mKey ? 1 : 0;
}

// A function's dependencies first (a dependency that is a function through
// the slot table's binding), then the object's own stamp.
bool sShader2::collectStamps(const Object* object, const Slot* slots, std::string& stamps, u32 depth) const {
    if (object == nullptr) return true;
    if (depth > KEY_DEPTH_MAX || stamps.size() >= 4ull * STAMP_MAX) return false;
    if (object->getKind() == KIND_FUNCTION) {
        const Function* function = static_cast<const Function*>(object);
        for (u32 i = 0; i < function->getDependencyCount() && function->mpDependencies != nullptr; ++i) {
            const u32 slot = function->mpDependencies[i];
            const Object* dependency = getObject(slot);
            if (dependency != nullptr && dependency->getKind() == KIND_FUNCTION && slots[slot].mpValue != nullptr) {
                dependency = static_cast<const Object*>(slots[slot].mpValue);
            }
            if (!collectStamps(dependency, slots, stamps, depth + 1)) return false;
        }
    }
    appendBigEndian(stamps, object->mStamp);
    return true;
}

bool sShader2::digestRequest(const ProgramRequest& request, u8 (&digest)[DIGEST_SIZE], u32 platform) const {
    std::memset(digest, 0, sizeof(digest));
    const Pass* pass = findPass(request.mTechnique, request.mPass);
    if (pass == nullptr) return false;
    std::vector<Slot> slots(mDefaultSlots, mDefaultSlots + SLOT_NUM);
    applyRequestEntries(request, slots.data());
    std::string stamps;
    bool fits = true;
    auto visit = [&](const Object* object) { fits = fits && collectStamps(object, slots.data(), stamps, 0); };
    auto stage = [&](u32 index) {
        if (pass->mStages[index] != 0) visit(getObject(pass->mStages[index] & 0xFFF));
    };
    for (u32 encoding = request.mEncoding; encoding != 0; encoding >>= 4) {
        if ((encoding & 0xF) != 0) visit(getObject(getOutputEncodeSlot(encoding & 0xF)));
    }
    for (const char* name : kDigestBuffers) {
        const Object* last = nullptr;
        for (u32 slot = 1; slot < mObjectNum; ++slot) {
            const Object* object = mpObjectTable[slot];
            if (object != nullptr && object->getKind() == KIND_CONSTANT_BUFFER && object->mpName != nullptr &&
                strcasecmp(object->mpName, name) == 0) {
                last = object;
            }
        }
        visit(last);
    }
    stage(KxShaderProgram::STAGE_VERTEX);
    if (platform == 5 || platform == 11 || platform == 12) {
        stage(KxShaderProgram::STAGE_HULL);
        stage(KxShaderProgram::STAGE_DOMAIN);
    }
    if ((platform >= 3 && platform <= 5) || platform == 11 || platform == 12) {
        stage(KxShaderProgram::STAGE_GEOMETRY);
        stage(KxShaderProgram::STAGE_COMPUTE);
    }
    stage(KxShaderProgram::STAGE_PIXEL);
    for (u32 layout : request.mLayouts) {
        if (layout != 0) visit(getObject(findObjectById(layout) & 0xFFF));
    }
    stage(KxShaderProgram::STAGE_VERTEX);
    stage(KxShaderProgram::STAGE_PIXEL);
    if (!fits) return false;
    kxCipherDigest(static_cast<const KxCipherContext*>(nullptr), stamps.data(), static_cast<s32>(stamps.size()), digest);
    return true;
}

// ---- Building requests ----

u32 sShader2::countRequestEntries(u32 identity, const Slot* slots) const {
    u32 visits = 0;
    return countRequestEntriesAt(identity, slots, 0, visits);
}

u32 sShader2::countRequestEntriesAt(u32 identity, const Slot* slots, u32 depth, u32& visits) const {
    const u32 slot = identity & 0xFFF;
    if (depth > KEY_DEPTH_MAX || ++visits > KEY_VISIT_MAX || slot >= mObjectNum || mpObjectIndex == nullptr) return 0;
    const IndexRecord& record = mpObjectIndex[slot];
    const u32 functions = record.getFunctionChildNum();
    u32 count = functions + record.getOtherChildNum();
    for (u32 i = 0; i < functions; ++i) {
        count += countRequestEntriesAt(slots[record.mpChildren[i]].mWord, slots, depth + 1, visits);
    }
    return count;
}

void sShader2::collectRequestEntries(u32 identity, const Slot* slots, ProgramRequest& request, u32 capacity) const {
    u32 visits = 0;
    collectRequestEntriesAt(identity, slots, request, capacity, 0, visits);
}

void sShader2::collectRequestEntriesAt(u32 identity, const Slot* slots, ProgramRequest& request, u32 capacity,
                                       u32 depth, u32& visits) const {
    const u32 slot = identity & 0xFFF;
    if (depth > KEY_DEPTH_MAX || ++visits > KEY_VISIT_MAX || slot >= mObjectNum || mpObjectIndex == nullptr) return;
    RequestEntry* entries = request.getEntries();
    auto add = [&](u32 child, u32 word) {
        const u32 id = getIdentity(child);
        for (u32 i = 0; i < request.mEntryNum; ++i) {
            if (entries[i].mIdentity == id) return;
        }
        if (request.mEntryNum < capacity) entries[request.mEntryNum++] = RequestEntry{id, 0, word};
    };
    const IndexRecord& record = mpObjectIndex[slot];
    const u32 functions = record.getFunctionChildNum();
    const u32 total = functions + record.getOtherChildNum();
    for (u32 i = 0; i < total; ++i) {
        const u32 child = record.mpChildren[i];
        const u32 word = slots[child].mWord;
        if (i < functions) {
            const u32 bound = word & 0xFFF;
            if (word >= SLOT_NUM && bound < mObjectNum && mpObjectIndex[bound].getHash() != mpObjectIndex[child].getHash()) {
                add(child, getIdentity(bound));
            }
            collectRequestEntriesAt(word, slots, request, capacity, depth + 1, visits);
        } else if (word != 0 && getObject(child)->getKind() == KIND_PARAMETER) {
            add(child, word);
        }
    }
}

ProgramRequest* sShader2::buildRequest(u64 key, u32 technique, u32 passIndex, const Slot* slots,
                                       const u32 layouts[STREAM_NUM], u32 encoding) const {
    const Pass* pass = findPass(technique, passIndex);
    KxAllocator* allocator = kxAllocatorOf(&sShader2::DTI);
    if (pass == nullptr || slots == nullptr || allocator == nullptr) return nullptr;
    // Pixel, hull, domain, geometry, vertex, compute.
    static constexpr u32 kOrder[6] = {1, 3, 4, 2, 0, 5};
    u32 count = 0;
    for (u32 stage : kOrder) {
        if (pass->mStages[stage] != 0) count += countRequestEntries(pass->mStages[stage], slots);
    }
    count = count < 0xFFFF ? count : 0xFFFF;
    const u32 size = ProgramRequest::sizeFor(count);
    auto* request = static_cast<ProgramRequest*>(allocator->alloc(size, 16));
    if (request == nullptr) return nullptr;
    std::memset(static_cast<void*>(request), 0, size);
    request->mKey = key;
    request->mKind = ProgramRequest::KIND;
    request->mTechnique = technique;
    request->mPass = static_cast<u16>(passIndex);
    std::memcpy(request->mLayouts, layouts, sizeof(request->mLayouts));
    request->mEncoding = encoding;
    for (u32 stage : kOrder) {
        if (pass->mStages[stage] != 0) collectRequestEntries(pass->mStages[stage], slots, *request, count);
    }
    request->mSize = ProgramRequest::sizeFor(request->mEntryNum);
    return request;
}

void sShader2::freeRequest(ProgramRequest* request) {
    if (request != nullptr) kxAllocatorOf(&sShader2::DTI)->free(request);
}

std::string sShader2::formatRequestText(const ProgramRequest& request, const char* name) {
    std::vector<char> buffer(4ull * request.mSize + 512);
    const Object* technique = getObject(request.mTechnique & 0xFFF);
    const char* techniqueName = technique != nullptr && technique->mpName != nullptr ? technique->mpName : "";
    s32 at = std::snprintf(buffer.data(), buffer.size(),
                           "[SHADERKEY]:%s\\%s:%08x%08x-%04x-%04x-%04x:%s-%d:%08x-%08x-%08x-%08x:%08x",
                           getPlatformName(-1), name != nullptr ? name : "", static_cast<u32>(request.mKey >> 32),
                           static_cast<u32>(request.mKey), request.mKind, request.mSize, u32{request.mEntryNum},
                           techniqueName, s32{request.mPass}, request.mLayouts[0] & ~0xFFFu,
                           request.mLayouts[1] & ~0xFFFu, request.mLayouts[2] & ~0xFFFu,
                           request.mLayouts[3] & ~0xFFFu, request.mEncoding);
    const RequestEntry* entries = request.getEntries();
    for (u32 i = 0; i < request.mEntryNum && at >= 0 && static_cast<size_t>(at) < buffer.size(); ++i) {
        const Object* object = getObject(entries[i].mIdentity & 0xFFF);
        at += std::snprintf(buffer.data() + at, buffer.size() - at, ":%08x", entries[i].mIdentity & ~0xFFFu);
        if (object == nullptr || static_cast<size_t>(at) >= buffer.size()) continue;
        if (object->getKind() == KIND_PARAMETER) {
            at += std::snprintf(buffer.data() + at, buffer.size() - at, "-%08x", entries[i].getWord());
        } else if (object->getKind() == KIND_FUNCTION) {
            at += std::snprintf(buffer.data() + at, buffer.size() - at, "-%08x", entries[i].getWord() & ~0xFFFu);
        }
    }
    return std::string(buffer.data());
}
