// Program keys and resolution: the 32-bit words a request reduces to, their
// two hashes, the cache-file path of a key, the reference-target
// substitution and the search of the compiled packages.
#include <cstdio>

#include "render/shader/rShaderPackage.h"

#include "app/resource/sResource.h"
#include "core/system/KxThread.h"
#include "render/shader/cProgramMemo.h"
#include "render/shader/rShaderCache.h"

#include "core/math/KxCrc32.h"
#include "render/shader/sShader2.h"

using namespace nShader;

u32* sShader2::collectKeyWords(u32 identity, const Slot* slots, u32* out, u32* end) const {
    u32 visits = 0;
    return collectKeyWordsAt(identity, slots, out, end, 0, visits);
}

u32* sShader2::collectKeyWordsAt(u32 identity, const Slot* slots, u32* out, u32* end, u32 depth, u32& visits) const {
    if (out == nullptr || depth > KEY_DEPTH_MAX || ++visits > KEY_VISIT_MAX) return nullptr;
    if (identity >= SLOT_NUM) {
        if (out == end) return nullptr;
        *out++ = identity & ~0xFFFu;
    }
    const u32 slot = identity & 0xFFF;
    if (slot >= mObjectNum || mpObjectIndex == nullptr) return out;
    const IndexRecord& record = mpObjectIndex[slot];
    const u32 functions = record.getFunctionChildNum();
    const u32 total = functions + record.getOtherChildNum();
    for (u32 i = 0; i < total && out != nullptr; ++i) {
        const u32 child = record.mpChildren[i];
        if (i < functions) {
            out = collectKeyWordsAt(slots[child].mWord, slots, out, end, depth + 1, visits);
        } else if (slots[child].mWord != 0) {
            if (out == end) return nullptr;
            *out++ = slots[child].mWord;
        }
    }
    return out;
}

s32 sShader2::buildKeyWords(const Pass& pass, const Slot* slots, const u32 layouts[STREAM_NUM], u32 encoding,
                            u32 (&words)[KEY_WORD_MAX]) const {
    u32* out = words;
    u32* const end = words + KEY_WORD_MAX;
    for (u32 stream = 0; stream < STREAM_NUM; ++stream) {
        if (layouts[stream] != 0) *out++ = (layouts[stream] & ~0xFFFu) | stream;
    }
    *out++ = encoding;
    // The pass record lists vertex, pixel, geometry, hull, domain, compute.
    static constexpr u32 kKeyOrder[6] = {0, 3, 4, 2, 1, 5};
    for (u32 stage : kKeyOrder) {
        if (pass.mStages[stage] == 0) continue;
        out = collectKeyWords(pass.mStages[stage], slots, out, end);
        if (out == nullptr) return -1;
    }
    return static_cast<s32>(out - words);
}

u32 sShader2::hashKeyWordsFnv(const u32* words, u32 count) {
    u32 h = 0x811C9DC5u;
    for (u32 i = 0; i < count; ++i) {
        const u32 x = words[i] ^ 0x14DA14DAu;
        for (u32 shift = 0; shift < 32; shift += 8) h = (h * 0x01000193u) ^ (x >> shift & 0xFF);
    }
    return h;
}

u32 sShader2::hashKeyWordsCrc(const u32* words, u32 count) {
    u32 crc = 0xFFFFFFFFu;
    for (u32 i = 0; i < count; ++i) {
        for (s32 shift = 24; shift >= 0; shift -= 8) {
            crc = kxCrc32Table[(crc ^ (words[i] >> shift)) & 0xFF] ^ (crc >> 8);
        }
    }
    return crc;
}

sShader2::ProgramKey sShader2::computeProgramKey(const Pass& pass, const Slot* slots, const u32 layouts[STREAM_NUM],
                                                 u32 encoding, bool withCrc) const {
    u32 words[KEY_WORD_MAX];
    const s32 count = buildKeyWords(pass, slots, layouts, encoding, words);
    if (count < 0) return ProgramKey{false, 0, 0};
    const u32 n = static_cast<u32>(count);
    return ProgramKey{true, hashKeyWordsFnv(words, n), withCrc ? hashKeyWordsCrc(words, n) : 0};
}

void sShader2::makeCachePath(char* text, u32 size, const char* area, u64 key) {
    std::snprintf(text, size, "sc\\%s\\%s\\%08x%08x", getPlatformName(-1), area != nullptr ? area : "root",
                  static_cast<u32>(key >> 32), static_cast<u32>(key));
}

void sShader2::applyReferenceTargets(Slot* slots, Slot (&save)[REFERENCE_TARGET_NUM]) const {
    for (u32 i = 0; i < REFERENCE_TARGET_NUM; ++i) save[i] = Slot{nullptr, 0, 0};
    for (u32 i = 0; i < mReferenceTargetNum; ++i) {
        const ReferenceTarget& entry = mReferenceTargets[i];
        Slot& slot = slots[entry.mSlot];
        if (slot.mWord != entry.mMatch.mWord) continue;
        save[i] = slot;
        slot.mpValue = entry.mReplace.mpValue;
        slot.mWord = entry.mReplace.mWord;
    }
}

void sShader2::undoReferenceTargets(Slot* slots, const Slot (&save)[REFERENCE_TARGET_NUM]) const {
    for (u32 i = 0; i < mReferenceTargetNum; ++i) {
        if (save[i].mWord != 0) slots[mReferenceTargets[i].mSlot] = save[i];
    }
}

// ---- Resolution ----

const Pass* sShader2::findPass(u32 technique, u32 pass) const {
    const Object* object = getObject(technique & 0xFFF);
    if (object == nullptr || object->getKind() != KIND_TECHNIQUE) return nullptr;
    const Technique* record = static_cast<const Technique*>(object);
    return pass < record->getPassCount() ? &record->getPasses()[pass] : nullptr;
}

bool sShader2::isConflict(u32 key) const {
    for (u32 i = 0; i < mConflictSIDNum; ++i) {
        if (mConflictSID[i] == key) return true;
    }
    return false;
}

const KxShaderProgram* sShader2::findProgramInPackages(u64 key) const {
    for (const cResource* package : mpPackages) {
        if (package == nullptr) continue;
        if (const KxShaderProgram* program = static_cast<const rShaderPackage*>(package)->findByKey64(key)) return program;
    }
    return nullptr;
}

const KxShaderProgram* sShader2::findProgramInPackages32(u32 key) const {
    for (const cResource* package : mpPackages) {
        if (package == nullptr) continue;
        if (const KxShaderProgram* program = static_cast<const rShaderPackage*>(package)->findByKey32(key)) return program;
    }
    return nullptr;
}

// The program of the key the reference targets make, when it differs from `key`.
const KxShaderProgram* sShader2::findWithReferenceTargets(const Pass& pass, Slot* slots, const u32 layouts[STREAM_NUM],
                                                          u32 encoding, u64 key) const {
    if (!mUseReferenceShader || mReferenceTargetNum == 0) return nullptr;
    Slot save[REFERENCE_TARGET_NUM];
    applyReferenceTargets(slots, save);
    const ProgramKey reference = computeProgramKey(pass, slots, layouts, encoding, true);
    undoReferenceTargets(slots, save);
    return reference.mValid && reference.whole() != key ? findProgramInPackages(reference.whole()) : nullptr;
}

const KxShaderProgram* sShader2::searchPackages(cProgramMemo* memo, u64 key, bool whole) const {
    if (memo != nullptr) {
        if (const KxShaderProgram* program = memo->find(key, whole)) return program;
    }
    const KxShaderProgram* program = whole ? findProgramInPackages(key) : findProgramInPackages32(u32(key));
    if (memo != nullptr) memo->keep(key, whole, program);
    return program;
}

const KxShaderProgram* sShader2::resolveProgram(u32 technique, u32 passIndex, Slot* slots,
                                                const u32 layouts[STREAM_NUM], u32 encoding, u32 fallback,
                                                cProgramMemo* memo) {
    if (slots == nullptr) return nullptr;
    if (mDynamicShaderLoading) return resolveDynamic(technique, passIndex, slots, layouts, encoding, fallback);
    if (const Pass* pass = findPass(technique, passIndex)) {
        const ProgramKey fnv = computeProgramKey(*pass, slots, layouts, encoding, false);
        if (fnv.mValid && !isConflict(fnv.mFnv)) {
            if (const KxShaderProgram* program = searchPackages(memo, fnv.mFnv, false)) return program;
        }
        const ProgramKey own = computeProgramKey(*pass, slots, layouts, encoding, true);
        if (own.mValid) {
            if (const KxShaderProgram* program = searchPackages(memo, own.whole(), true)) return program;
            if (const KxShaderProgram* program = findWithReferenceTargets(*pass, slots, layouts, encoding, own.whole())) {
                return program;
            }
        }
    }
    const Pass* fallbackPass = fallback != 0 ? findPass(fallback, 0) : nullptr;
    if (fallbackPass == nullptr) return nullptr;
    const ProgramKey key = computeProgramKey(*fallbackPass, slots, layouts, encoding, true);
    return key.mValid ? findProgramInPackages(key.whole()) : nullptr;
}

// ---- Dynamic loading ----

const KxShaderProgram* sShader2::findBuiltProgram(u64 key) const {
    if (key == 0) return nullptr;
    for (u32 i = 0; i < mShaderNum; ++i) {
        if (mPrograms[i].mKey == key) return mPrograms[i].mpProgram;
    }
    return nullptr;
}

// Packages, then programs built before, then the cache file of the
// request (or of the fallback technique's first pass when one is given).
const KxShaderProgram* sShader2::resolveDynamic(u32 technique, u32 passIndex, Slot* slots,
                                                const u32 layouts[STREAM_NUM], u32 encoding, u32 fallback) {
    u64 key = 0;
    const Technique* owner = nullptr;
    if (const Pass* pass = findPass(technique, passIndex)) {
        const ProgramKey own = computeProgramKey(*pass, slots, layouts, encoding, true);
        if (own.mValid) {
            if (const KxShaderProgram* program = findProgramInPackages(own.whole())) return program;
            if (const KxShaderProgram* program = findBuiltProgram(own.whole())) return program;
            if (const KxShaderProgram* program = findWithReferenceTargets(*pass, slots, layouts, encoding, own.whole())) {
                return program;
            }
            key = own.whole();
            owner = static_cast<const Technique*>(getObject(technique & 0xFFF));
            if (fallback != 0) logMissingRequest(key, technique, passIndex, slots, layouts, encoding);
        }
    }
    if (fallback != 0) {
        const Pass* fallbackPass = findPass(fallback, 0);
        const ProgramKey other = fallbackPass != nullptr ? computeProgramKey(*fallbackPass, slots, layouts, encoding, true)
                                                         : ProgramKey{false, 0, 0};
        if (!other.mValid) return nullptr;
        if (const KxShaderProgram* program = findProgramInPackages(other.whole())) return program;
        key = other.whole();
        owner = static_cast<const Technique*>(getObject(fallback & 0xFFF));
        technique = fallback;
        passIndex = 0;
    }
    if (owner == nullptr) return nullptr;
    char path[AREA_NAME_SIZE + 64];
    makeCachePath(path, sizeof(path), owner->hasAreaBit() ? mAreaName : nullptr, key);
    lock();
    const KxShaderProgram* program = findProgramInPackages(key);
    if (program == nullptr) program = findBuiltProgram(key);
    if (program == nullptr) program = loadFromCache(*owner, key, path);
    unlock();
    if (program == nullptr) logMissingRequest(key, technique, passIndex, slots, layouts, encoding);
    return program;
}

// Builds the program of a cache file; null when the file is missing or
// fails its checks, or the program list is full.
const KxShaderProgram* sShader2::loadFromCache(const Technique& technique, u64 key, const char* path) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr || mShaderNum >= PROGRAM_NUM) return nullptr;
    cResource* resource = manager->getResource(&rShaderCache::DTI, path, sResource::OPTION_SYNC);
    if (resource == nullptr) return nullptr;
    while (!resource->isLoaded() && !resource->isDead()) KxThread::sleep(1);
    KxShaderProgram* program = nullptr;
    if (resource->isLoaded()) {
        const rShaderCache* cache = static_cast<const rShaderCache*>(resource);
        auto code = [&](u32 stage) {
            const CodeRecord* record = cache->getCodeRecord(stage);
            return record != nullptr && record->hasCode() ? record : nullptr;
        };
        program = buildProgram(cache->getDataWord(), code(KxShaderProgram::STAGE_VERTEX),
                               code(KxShaderProgram::STAGE_GEOMETRY), code(KxShaderProgram::STAGE_PIXEL),
                               cache->getLayoutBlock(), code(KxShaderProgram::STAGE_HULL),
                               code(KxShaderProgram::STAGE_DOMAIN), code(KxShaderProgram::STAGE_COMPUTE),
                               technique.hasAreaBit());
        if (program != nullptr) mPrograms[mShaderNum - 1].mKey = key;
    }
    manager->release(resource);
    return program;
}

// The development switch: each missing program's request line, once.
void sShader2::logMissingRequest(u64 key, u32 technique, u32 pass, const Slot* slots, const u32 layouts[STREAM_NUM],
                                 u32 encoding) {
    if (mRequestLog.empty()) return;
    for (u64 logged : mLoggedRequests) {
        if (logged == key) return;
    }
    if (mLoggedRequests.size() < PROGRAM_NUM) mLoggedRequests.push_back(key);
    ProgramRequest* request = buildRequest(key, technique, pass, slots, layouts, encoding);
    if (request == nullptr) return;
    const std::string line = formatRequestText(*request, "missing") + "\n";
    freeRequest(request);
    if (FILE* file = std::fopen(mRequestLog.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}
