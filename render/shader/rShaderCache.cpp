#include "render/shader/rShaderCache.h"

#include <cstring>

#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "render/shader/KxShaderProgram.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(rShaderCache, cResource, 0);

using namespace nShader;

rShaderCache::rShaderCache() { mAttr = ATTRIBUTES; }

rShaderCache::~rShaderCache() { freeImage(); }

void rShaderCache::unload() { freeImage(); }

void rShaderCache::freeImage() {
    if (mpImage != nullptr) kxAllocatorOf(&DTI)->free(mpImage);
    mpImage = nullptr;
}

u64 rShaderCache::getDataWord() const {
    u64 word = 0;
    if (mpImage != nullptr) std::memcpy(&word, mpImage + 8, 8);
    return word;
}

const u32* rShaderCache::getLayoutBlock() const {
    return mpImage != nullptr ? reinterpret_cast<const u32*>(mpImage + LAYOUTS) : nullptr;
}

const CodeRecord* rShaderCache::getCodeRecord(u32 stage) const {
    if (mpImage == nullptr || stage >= KxShaderProgram::STAGE_COUNT) return nullptr;
    return reinterpret_cast<const CodeRecord*>(mpImage + CODE_RECORDS) + stage;
}

const ProgramRequest* rShaderCache::getRequest() const {
    return mpImage != nullptr ? reinterpret_cast<const ProgramRequest*>(mpImage + REQUEST) : nullptr;
}

bool rShaderCache::load(KxStream& stream) {
    freeImage();
    const u32 size = stream.getSize();
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (size < REQUEST + sizeof(ProgramRequest) || allocator == nullptr || sShader2::getInstance() == nullptr) {
        return false;
    }
    mpImage = static_cast<u8*>(allocator->alloc(size, 16));
    if (mpImage == nullptr) return false;
    u32 got = 0;
    while (got < size) {
        const u32 read = stream.read(mpImage + got, size - got);
        if (read == 0) break;
        got += read;
    }
    if (got != size || !convert(size)) {
        freeImage();
        return false;
    }
    return true;
}

bool rShaderCache::convert(u32 size) {
    u32 magic = 0;
    u16 versions[2] = {};
    std::memcpy(&magic, mpImage, 4);
    std::memcpy(versions, mpImage + 4, 4);
    if (magic != MAGIC || versions[0] != VERSION || versions[1] != SECOND_VERSION) return false;
    // Code offsets count from the file's start; a range past its end refuses the file.
    for (u32 stage = 0; stage < KxShaderProgram::STAGE_COUNT; ++stage) {
        u8* at = mpImage + CODE_RECORDS + sizeof(CodeRecord) * stage;
        u32 sizeWord = 0;
        u64 offset = 0;
        std::memcpy(&sizeWord, at, 4);
        std::memcpy(&offset, at + 8, 8);
        const u64 codeSize = sizeWord >> 10;
        const void* code = nullptr;
        if (sizeWord >= 1024) {
            if (offset == 0 || offset > size || codeSize > size - offset) return false;
            code = mpImage + offset;
        }
        std::memcpy(at + 8, &code, sizeof(code));
    }
    const sShader2* shader = sShader2::getInstance();
    u32* layouts = reinterpret_cast<u32*>(mpImage + LAYOUTS);
    for (u32 i = 0; i < sShader2::STREAM_NUM; ++i) {
        if (layouts[i] != 0) layouts[i] = shader->findObjectById(layouts[i]);
    }
    if (!convertRequest(size)) return false;
    sShader2* system = sShader2::getInstance();
    const ProgramRequest& request = *getRequest();
    if (system->validateRequest(request) == 0) return false;
    u8 digest[sShader2::DIGEST_SIZE];
    if (!system->digestRequest(request, digest, system->getPlatformId())) return false;
    return std::memcmp(digest, mpImage + DIGEST, sizeof(digest)) == 0;
}

// The request's identities become those of the loaded package and its
// constant-buffer offsets pointers into the request.
bool rShaderCache::convertRequest(u32 size) {
    const sShader2* shader = sShader2::getInstance();
    auto* request = reinterpret_cast<ProgramRequest*>(mpImage + REQUEST);
    const u64 bytes = size - REQUEST;
    if (request->mKind != ProgramRequest::KIND || request->mSize != ProgramRequest::sizeFor(request->mEntryNum) ||
        sizeof(ProgramRequest) + sizeof(RequestEntry) * u64{request->mEntryNum} > bytes) {
        return false;
    }
    request->mTechnique = shader->findObjectById(request->mTechnique);
    const Object* technique = shader->getObject(request->mTechnique & 0xFFF);
    if (request->mTechnique == 0 || technique == nullptr || technique->getKind() != KIND_TECHNIQUE) return false;
    for (u32& layout : request->mLayouts) {
        if (layout != 0 && (layout = shader->findObjectById(layout)) == 0) return false;
    }
    RequestEntry* entries = request->getEntries();
    for (u32 i = 0; i < request->mEntryNum; ++i) {
        RequestEntry& entry = entries[i];
        entry.mIdentity = shader->findObjectById(entry.mIdentity);
        const Object* object = shader->getObject(entry.mIdentity & 0xFFF);
        if (entry.mIdentity == 0 || object == nullptr) return false;
        switch (object->getKind()) {
        case KIND_CONSTANT_BUFFER: {
            const u64 need = 4ull * static_cast<const ConstantBuffer*>(object)->mSize;
            if (entry.mValue != 0 && (entry.mValue > bytes || need > bytes - entry.mValue)) return false;
            if (entry.mValue != 0) entry.mValue = reinterpret_cast<uintptr_t>(mpImage + REQUEST + entry.mValue);
            break;
        }
        case KIND_PARAMETER: break;
        case KIND_FUNCTION: {
            const u32 bound = shader->findObjectById(entry.getWord());
            if (bound == 0) return false;
            entry.setWord(bound);
            break;
        }
        default: return false;
        }
    }
    return true;
}
