#include "core/io/KxFileStream.h"

#include "core/io/KxFile.h"

KX_DEFINE_CLASS(KxFileStream, KxStream, 0);

KxFileStream::KxFileStream()
    : KxFileStream(nullptr)
{
}

KxFileStream::KxFileStream(KxFile* pFile)
    : mpFile(pFile)
{
}

bool KxFileStream::canRead() const
{
    return mpFile != nullptr && mpFile->canRead();
}

bool KxFileStream::canWrite() const
{
    return mpFile != nullptr && mpFile->canWrite();
}

bool KxFileStream::canSeek() const
{
    return canRead() || canWrite();
}

bool KxFileStream::isAsync() const
{
    return mpFile != nullptr && mpFile->isAsync();
}

u32 KxFileStream::tell() const
{
    return mpFile != nullptr ? mpFile->tell() : 0;
}

void KxFileStream::close()
{
    if (mpFile != nullptr)
        mpFile->close();
    mpFile = nullptr;
}

u32 KxFileStream::read(void* pBuffer, u32 size)
{
    return canRead() ? mpFile->read(pBuffer, size) : 0;
}

u32 KxFileStream::readAsync(void* pBuffer, u32 size)
{
    return mpFile != nullptr ? mpFile->readAsync(pBuffer, size) : 0;
}

void KxFileStream::waitAsync()
{
    if (mpFile != nullptr)
        mpFile->waitAsync();
}

bool KxFileStream::isBusy() const
{
    return mpFile != nullptr && mpFile->isBusy();
}

u32 KxFileStream::write(const void* pBuffer, u32 size)
{
    return canWrite() ? mpFile->write(pBuffer, size) : 0;
}

u32 KxFileStream::getSize() const
{
    return mpFile != nullptr ? mpFile->getSize() : 0;
}

u32 KxFileStream::seek(s32 offset, u32 whence)
{
    if (mpFile == nullptr || whence > FROM_END)
        return 0;
    static_assert(KxFile::FROM_START == FROM_START + 1 && KxFile::FROM_CURRENT == FROM_CURRENT + 1 &&
                  KxFile::FROM_END == FROM_END + 1);
    return mpFile->seek(offset, whence + 1);
}

void KxFileStream::setFile(KxFile* pFile)
{
    mpFile = pFile;
}
