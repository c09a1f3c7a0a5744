#include "core/io/KxStream.h"

KX_DEFINE_CLASS(KxStream, KxObject, 0);

namespace {

constexpr u32 kSkipChunk = 1024;

} // namespace

bool KxStream::canRead() const
{
    return false;
}

bool KxStream::canWrite() const
{
    return false;
}

bool KxStream::canSeek() const
{
    return false;
}

bool KxStream::isAsync() const
{
    return false;
}

u32 KxStream::tell() const
{
    return 0;
}

void KxStream::close()
{
}

bool KxStream::flush()
{
    return true;
}

u32 KxStream::read(void*, u32)
{
    return 0;
}

u32 KxStream::readAsync(void*, u32)
{
    return 0;
}

void KxStream::waitAsync()
{
}

bool KxStream::isBusy() const
{
    return false;
}

u32 KxStream::write(const void*, u32)
{
    return 0;
}

void KxStream::setSize(u32)
{
}

u32 KxStream::getSize() const
{
    return 0;
}

u32 KxStream::seek(s32, u32)
{
    return 0;
}

void KxStream::skip(s32 count)
{
    if (count <= 0)
        return;
    if (canSeek()) {
        seek(count, FROM_CURRENT);
        return;
    }
    // The reads' results are not looked at: at the end of the stream the loop still
    // runs until the count is used up, which bounds it.
    u8 scratch[kSkipChunk] = {};
    for (s32 left = count; left > 0; left -= s32(kSkipChunk))
        read(scratch, left < s32(kSkipChunk) ? u32(left) : kSkipChunk);
}

bool KxStream::isValid() const
{
    return true;
}

u32 KxStream::seekWithin(u32& position, u32 size, s32 offset, u32 whence)
{
    u32 target;
    switch (whence) {
    case FROM_START:
        target = u32(offset);
        break;
    case FROM_CURRENT:
        target = position + u32(offset);
        break;
    case FROM_END:
        target = offset < 0 ? size : s64(offset) > s64(size) ? 0 : size - u32(offset);
        break;
    default:
        return 0;
    }
    position = target < size ? target : size;
    return position;
}
