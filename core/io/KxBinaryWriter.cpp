#include "core/io/KxBinaryWriter.h"

#include <cstring>

#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/math/KxVector.h"
#include "core/object/KxDTI.h"

namespace {

constexpr u32 kBinaryWriterBufferAlignment = 16;
constexpr u32 kMaxBitFields = 32;

void putOrdered(u8* p, u64 value, u32 width, bool bigEndian)
{
    for (u32 i = 0; i < width; ++i) {
        u32 shift = 8 * (bigEndian ? width - 1 - i : i);
        p[i] = u8(value >> shift);
    }
}

template <typename T> T loadField(const u8* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

KxBinaryWriter::KxBinaryWriter(KxStream* pStream, u32 bufferSize, u32 referenceCapacity)
    : mpStream(pStream),
      mpBuffer(static_cast<u8*>(kxTemporaryAlloc(bufferSize, kBinaryWriterBufferAlignment))),
      mLength(0),
      mLimit(bufferSize),
      mCapacity(bufferSize),
      mScopes{},
      mpScope(&mScopes[0]),
      mDepth(0),
      mpReferences(static_cast<Reference*>(
          kxTemporaryAlloc(u64(referenceCapacity) * sizeof(Reference), kBinaryWriterBufferAlignment))),
      mReferenceCapacity(referenceCapacity),
      mFailed(false)
{
    if (mpBuffer == nullptr || mpReferences == nullptr) {
        mLimit = mCapacity = 0;
        mReferenceCapacity = 0;
        mFailed = true;
    }
}

KxBinaryWriter::~KxBinaryWriter()
{
    if (mpBuffer != nullptr)
        flush();
    kxTemporaryFree(mpBuffer);
    kxTemporaryFree(mpReferences);
    mpBuffer = nullptr;
    mpReferences = nullptr;
    mLength = 0;
}

bool KxBinaryWriter::writeToStream(const void* pData, u32 size)
{
    if (mpStream == nullptr || mpStream->write(pData, size) != size) {
        mFailed = true;
        return false;
    }
    return true;
}

bool KxBinaryWriter::flush()
{
    if (mLength != 0) {
        writeToStream(mpBuffer, mLength);
        mLength = 0;
    }
    return !mFailed;
}

u8* KxBinaryWriter::room(u32 width)
{
    if (mLength + width > mLimit)
        flush();
    if (width > mLimit) {
        mFailed = true;
        return nullptr;
    }
    u8* p = mpBuffer + mLength;
    mLength += width;
    return p;
}

void KxBinaryWriter::writeOrdered(u64 value, u32 width, bool bigEndian)
{
    if (u8* p = room(width))
        putOrdered(p, value, width, bigEndian);
}

void KxBinaryWriter::writeU8(u8 value)
{
    writeOrdered(value, 1, false);
}

void KxBinaryWriter::writeU16(u16 value)
{
    writeOrdered(value, 2, false);
}

void KxBinaryWriter::writeU32(u32 value)
{
    writeOrdered(value, 4, false);
}

void KxBinaryWriter::writeU64(u64 value)
{
    writeOrdered(value, 8, false);
}

void KxBinaryWriter::writeS16(s16 value)
{
    writeU16(u16(value));
}

void KxBinaryWriter::writeS32(s32 value)
{
    writeU32(u32(value));
}

void KxBinaryWriter::writeS64(s64 value)
{
    writeU64(u64(value));
}

void KxBinaryWriter::writeF32(f32 value)
{
    u32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(bits);
}

void KxBinaryWriter::writeF64(f64 value)
{
    u64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU64(bits);
}

void KxBinaryWriter::writePointer(u64 value)
{
    writeU64(value);
}

void KxBinaryWriter::writeSignedPointer(s64 value)
{
    writeS64(value);
}

void KxBinaryWriter::writeVector3(const KxVector3& value)
{
    writeF32(value.x);
    writeF32(value.y);
    writeF32(value.z);
}

void KxBinaryWriter::writeString(const char* pText)
{
    writeBytes(pText, u32(std::strlen(pText)) + 1);
}

u32 KxBinaryWriter::writeBytes(const void* pData, u32 size)
{
    if (mLength + size >= mLimit)
        flush();
    if (size < mLimit) {
        std::memcpy(mpBuffer + mLength, pData, size);
        mLength += size;
        return size;
    }
    if (mpStream == nullptr) {
        mFailed = true;
        return 0;
    }
    u32 written = mpStream->write(pData, size);
    if (written != size)
        mFailed = true;
    return written;
}

const char* KxBinaryWriter::writeBitFields(const u8* pField, const char* pFormat)
{
    u32 widths[kMaxBitFields];
    u32 count = 0;
    while (*pFormat != '\0' && *pFormat != '}') {
        if (!isDigit(*pFormat)) {
            ++pFormat;
            continue;
        }
        u32 width = 0;
        for (; isDigit(*pFormat); ++pFormat)
            width = width > 32 ? width : width * 10 + u32(*pFormat - '0');
        if (count < kMaxBitFields)
            widths[count++] = width;
    }
    writeU32(packBitFields(loadField<u32>(pField), widths, count));
    return *pFormat == '}' ? pFormat + 1 : pFormat;
}

u32 KxBinaryWriter::packBitFields(u32 word, const u32*, u32) const
{
    return word;
}

void KxBinaryWriter::writeStruct(const void* pData, const char* format, u32 count)
{
    const u8* pField = static_cast<const u8*>(pData);
    for (u32 record = 0; record < count; ++record) {
        const char* p = format;
        while (*p != '\0') {
            switch (*p++) {
            case 'B': case 'b':
                writeU8(*pField);
                pField += 1;
                break;
            case 'W': case 'w':
                writeU16(loadField<u16>(pField));
                pField += 2;
                break;
            case 'D': case 'd':
                writeU32(loadField<u32>(pField));
                pField += 4;
                break;
            case 'Q': case 'q':
                writeU64(loadField<u64>(pField));
                pField += 8;
                break;
            case 'L': case 'l':
                writeReference(loadField<const void*>(pField));
                pField += sizeof(const void*);
                break;
            case '{':
                p = writeBitFields(pField, p);
                pField += 4;
                break;
            default:
                break;
            }
        }
    }
}

u32 KxBinaryWriter::tell() const
{
    return (mpStream != nullptr ? mpStream->tell() : 0) + mLength;
}

u32 KxBinaryWriter::seek(s32 offset, u32 origin)
{
    flush();
    return mpStream != nullptr ? mpStream->seek(offset, origin) : 0;
}

u32 KxBinaryWriter::getStreamSize() const
{
    return mpStream != nullptr ? mpStream->getSize() : 0;
}

bool KxBinaryWriter::patchOrdered(u32 index, u64 value, u32 width, bool bigEndian)
{
    if (index > mLength || mLength - index < width)
        return false;
    putOrdered(mpBuffer + index, value, width, bigEndian);
    return true;
}

bool KxBinaryWriter::patchU32(u32 index, u32 value)
{
    return patchOrdered(index, value, 4, false);
}

bool KxBinaryWriter::patchU64(u32 index, u64 value)
{
    return patchOrdered(index, value, 8, false);
}

bool KxBinaryWriter::writeReference(const void* pKey)
{
    for (u32 i = mpScope->mFirst; i < mpScope->mEnd; ++i) {
        const Reference& entry = mpReferences[i];
        if (entry.mpKey == pKey && (entry.mWord & PENDING) == 0) {
            writeU64(entry.mWord);
            return true;
        }
    }
    bool recorded = mpScope->mEnd < mReferenceCapacity;
    if (recorded)
        mpReferences[mpScope->mEnd++] = {pKey, tell() | PENDING};
    else
        mFailed = true;
    writeU64(0);
    return recorded;
}

bool KxBinaryWriter::patchPlaceholder(u32 placeholder, u32 offset, u32 current)
{
    u32 streamPosition = mpStream != nullptr ? mpStream->tell() : 0;
    if (placeholder >= streamPosition)
        return patchU64(placeholder - streamPosition, offset);
    // The placeholder already reached the stream: write it there and come back.
    if (!mpStream->canSeek() || seek(s32(placeholder), KxStream::FROM_START) != placeholder) {
        mFailed = true;
        return false;
    }
    writeU64(offset);
    if (seek(s32(current), KxStream::FROM_START) != current) {
        mFailed = true;
        return false;
    }
    return true;
}

bool KxBinaryWriter::defineReference(const void* pKey)
{
    if (pKey == nullptr)
        return false;
    u32 current = tell();
    u32 offset = current - mpScope->mBase;
    bool found = false;
    bool patched = false;
    for (u32 i = mpScope->mFirst; i < mpScope->mEnd; ++i) {
        Reference& entry = mpReferences[i];
        if (entry.mpKey != pKey)
            continue;
        found = true;
        if ((entry.mWord & PENDING) == 0)
            continue;
        patchPlaceholder(entry.mWord & ~PENDING, offset, current);
        entry.mWord = offset & ~PENDING;
        patched = true;
    }
    if (found)
        return patched;
    if (mpScope->mEnd >= mReferenceCapacity) {
        // Later references to the key could not be resolved.
        mFailed = true;
        return false;
    }
    mpReferences[mpScope->mEnd++] = {pKey, offset & ~PENDING};
    return true;
}

bool KxBinaryWriter::pushScope()
{
    if (mDepth + 1 >= s32(SCOPE_CAPACITY)) {
        mFailed = true;
        return false;
    }
    u32 end = mpScope->mEnd;
    ++mDepth;
    mpScope = &mScopes[mDepth];
    *mpScope = {end, end, tell()};
    return true;
}

bool KxBinaryWriter::popScope()
{
    if (mDepth == 0)
        return false;
    --mDepth;
    mpScope = &mScopes[mDepth];
    return true;
}

void KxBinaryWriter::align(u32 boundary)
{
    if (boundary == 0)
        return;
    u32 misalignment = tell() & (boundary - 1);
    if (misalignment == 0)
        return;
    for (u32 i = misalignment; i < boundary; ++i)
        writeU8(0);
}

KxBinaryWriterBE::KxBinaryWriterBE(KxStream* pStream, u32 bufferSize, u32 referenceCapacity)
    : KxBinaryWriter(pStream, bufferSize, referenceCapacity)
{
}

void KxBinaryWriterBE::writeU16(u16 value)
{
    writeOrdered(value, 2, true);
}

void KxBinaryWriterBE::writeU32(u32 value)
{
    writeOrdered(value, 4, true);
}

void KxBinaryWriterBE::writeU64(u64 value)
{
    writeOrdered(value, 8, true);
}

bool KxBinaryWriterBE::patchU32(u32 index, u32 value)
{
    return patchOrdered(index, value, 4, true);
}

bool KxBinaryWriterBE::patchU64(u32 index, u64 value)
{
    return patchOrdered(index, value, 8, true);
}

u32 KxBinaryWriterBE::packBitFields(u32 word, const u32* pWidths, u32 widthCount) const
{
    u32 packed = 0;
    u32 used = 0;
    for (u32 i = 0; i < widthCount && used < 32; ++i) {
        u32 width = pWidths[i] < 32 - used ? pWidths[i] : 32 - used;
        if (width == 0)
            continue;
        u32 mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        packed |= ((word >> used) & mask) << (32 - used - width);
        used += width;
    }
    return packed;
}

bool KxBinaryWriter::writeClassRef(const KxDTI* pRecord) {
    writeU32(pRecord != nullptr ? pRecord->getId() : 0);
    return true;
}
