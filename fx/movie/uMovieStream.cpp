#include "fx/movie/uMovieStream.h"

void uMovie::MovieStream::openMemory(const void* bytes, u32 size) {
    close();
    mMemory.attach(bytes, size);
    mMemoryMode = bytes != nullptr;
}

bool uMovie::MovieStream::openFile(const char* path) {
    close();
    if (path == nullptr || !mFile.open(path, KxFile::MODE_READ)) return false;
    mFileStream.setFile(&mFile);
    mFileOpen = true;
    return true;
}

void uMovie::MovieStream::close() {
    if (mFileOpen) {
        mFileStream.setFile(nullptr);
        mFile.close();
    }
    mFileOpen = false;
    mMemoryMode = false;
    mMemory.attach(nullptr, 0);
}

u32 uMovie::MovieStream::read(void* buffer, u32 count, u32* pRead) {
    if (mMemoryMode) return mMemory.read(buffer, count, pRead);
    const u32 got = mFileOpen ? mFileStream.read(buffer, count) : 0;
    if (pRead != nullptr) *pRead = got;
    return got == 0 ? nMedia::RESULT_FALSE : nMedia::RESULT_OK;
}

u32 uMovie::MovieStream::seek(s64 move, u32 origin, u64* pNewPosition) {
    if (mMemoryMode) return mMemory.seek(move, origin, pNewPosition);
    if (!mFileOpen) return nMedia::RESULT_FAIL;
    const u32 whence = origin <= nMedia::SEEK_FROM_END ? origin : nMedia::SEEK_FROM_START;
    mFileStream.seek(static_cast<s32>(static_cast<u32>(move)), whence);
    if (pNewPosition != nullptr) *pNewPosition = mFileStream.tell();
    return nMedia::RESULT_OK;
}

u32 uMovie::MovieStream::stat(nMedia::StreamStat* pStat, u32 flag) {
    if (mMemoryMode) return mMemory.stat(pStat, flag);
    if (pStat == nullptr) return nMedia::RESULT_INVALID_POINTER;
    if (flag != nMedia::STAT_NO_NAME) return nMedia::RESULT_INVALID_ARG;
    if (!mFileOpen) return nMedia::RESULT_UNEXPECTED;
    *pStat = nMedia::StreamStat{nMedia::STAT_TYPE_STREAM, mFileStream.getSize()};
    return nMedia::RESULT_OK;
}
