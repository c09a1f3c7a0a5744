#include "render/shader/rShader2.h"

#include <cstring>

#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "render/shader/ShaderImage.h"

KX_DEFINE_CLASS(rShader2, cResource, 0);

rShader2::rShader2() { mAttr = ATTRIBUTES; }

rShader2::~rShader2() { freeImage(); }

u32 rShader2::getPackageId() const {
    u32 id = 0;
    if (mpImage != nullptr) std::memcpy(&id, mpImage + 8, 4);
    return id;
}

bool rShader2::load(KxStream& stream) {
    freeImage();
    const u32 size = stream.getSize();
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (size == 0 || allocator == nullptr) return false;
    mpImage = static_cast<u8*>(allocator->alloc(size, 16));
    if (mpImage == nullptr) return false;
    u32 got = 0;
    while (got < size) {
        const u32 read = stream.read(mpImage + got, size - got);
        if (read == 0) return false;
        got += read;
    }
    if (!nShader::hasImageHeader(mpImage, size) || !nShader::checkImage(mpImage, size)) return false;
    nShader::convertImage(mpImage, size);
    std::memcpy(&mObjectNum, mpImage + 12, 4);
    mpObjectTable = reinterpret_cast<nShader::Object**>(mpImage + nShader::IMAGE_HEADER_SIZE);
    return true;
}

void rShader2::unload() { freeImage(); }

void rShader2::freeImage() {
    if (mpImage != nullptr) kxAllocatorOf(&DTI)->free(mpImage);
    mpImage = nullptr;
    mpObjectTable = nullptr;
    mObjectNum = 0;
}
