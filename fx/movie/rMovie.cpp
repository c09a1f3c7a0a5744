#include "fx/movie/rMovie.h"

#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(rMovie, cResource, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(rMovieOnDisk, rMovie, 0);
KX_DEFINE_CLASS(rMovieOnDiskInterMediate, rMovieOnDisk, 0);
KX_DEFINE_CLASS(rMovieOnMemory, rMovie, 0);
KX_DEFINE_CLASS(rMovieOnMemoryInterMediate, rMovieOnMemory, 0);

bool rMovie::load(KxStream& stream) {
    (void)stream;
    return false;
}

bool rMovieOnDisk::load(KxStream& stream) {
    release();
    if (!stream.isKindOf(&KxFileStream::DTI)) return false;
    const KxFile* file = static_cast<KxFileStream&>(stream).getFile();
    if (file == nullptr) return false;
    mFilePath = file->getPath();
    return true;
}

void rMovieOnDisk::release() { mFilePath.release(); }

const char* rMovieOnDisk::getFilePath() const { return mFilePath.text(); }

bool rMovieOnMemory::load(KxStream& stream) {
    release();
    const u32 size = stream.getSize();
    mDataSize = size;
    // Instances of the InterMediate class share this class's allocator.
    KxAllocator* allocator = kxAllocatorOf(&rMovieOnMemory::DTI);
    if (allocator == nullptr || size == 0) return false;
    mpData = static_cast<u8*>(allocator->alloc(size, 16));
    if (mpData == nullptr) return false;
    if (stream.read(mpData, size) != size) {
        release();
        return false;
    }
    return true;
}

void rMovieOnMemory::release() {
    if (mpData != nullptr) kxAllocatorOf(&rMovieOnMemory::DTI)->free(mpData);
    mpData = nullptr;
}
