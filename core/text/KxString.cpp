#include "core/text/KxString.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/system/KxStartupOrder.h"
#include "core/text/KxStringBufferCache.h"

static_assert(sizeof(KxStringBuffer) == 8, "the characters follow the count and the length");
static_assert(std::atomic<s32>::is_always_lock_free, "buffers are shared without locks");

namespace {

constexpr u32 kStringBufferAlignment = 16;

// Stands in for the string heap once the heaps are gone. Buffers it is asked
// to free belong to a deleted heap, so it leaves them alone; strings made
// during the rest of the exit still work, from the static default allocator.
class RetiredStringAllocator final : public KxAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        return kxStaticDefaultAllocator.allocEx(size, alignment, tag, info);
    }
    void free(void*) override {}
    u64 sizeOf(const void*) override { return 0; }
};

KX_STARTUP_ALLOCATOR RetiredStringAllocator retiredStringAllocator;

// Whether `length` characters fit a buffer's 32-bit length.
bool fitsLength(u64 length) { return length <= UINT32_MAX; }

// A buffer of count 1 with `first` followed by `second`; both lengths > 0
// together, and their sum within 32 bits.
KxStringBuffer* joinedBuffer(const char* first, u32 firstLength, const char* second, u32 secondLength) {
    const u32 length = firstLength + secondLength;
    void* block = kxStringBlockTake(length);
    if (block == nullptr) {
        return nullptr;
    }
    auto* buffer = ::new (block) KxStringBuffer{};
    buffer->mRefCount.store(1, std::memory_order_relaxed);
    buffer->mLength = length;
    std::memcpy(buffer->text(), first, firstLength);
    std::memcpy(buffer->text() + firstLength, second, secondLength);
    buffer->text()[length] = '\0';
    return buffer;
}

// ASCII letters in upper case; every other byte as it is.
u8 foldCase(char c) {
    const u8 byte = static_cast<u8>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<u8>(byte - ('a' - 'A')) : byte;
}

}  // namespace

constinit KxAllocator* kxStringAllocator = &kxStaticDefaultAllocator;

void kxStringAllocatorShutdown() {
    if (kxStringAllocator != &kxStaticDefaultAllocator) {
        kxStringBlocksFlush(kxStringAllocator);
        kxStringAllocator = &retiredStringAllocator;
    }
}

KxStringBuffer* KxStringBuffer::make(const char* text, u32 length) {
    return length != 0 ? joinedBuffer(text, length, "", 0) : nullptr;
}

void KxStringBuffer::release() {
    // A count of 1 seen by the releasing handle is the last sharer: no other
    // handle exists that could add one, so the decrement is not needed. The
    // decrement that sees 1 is the last too. Either way every other sharer is
    // gone, and acquire makes their reads happen before the free.
    if (mRefCount.load(std::memory_order_acquire) == 1 ||
        mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        kxStringBlockGive(this, mLength);
    }
}

KxStringBuffer* kxStringConcat(const KxStringBuffer* a, const KxStringBuffer* b) {
    if (!fitsLength(u64{a->mLength} + b->mLength)) {
        return nullptr;
    }
    return joinedBuffer(a->text(), a->mLength, b->text(), b->mLength);
}

s32 kxStringCompare(const KxStringBuffer* a, const KxStringBuffer* b) {
    // b's NUL differs from every character of a, so a shorter b ends the walk
    // at its terminator.
    const u8* left = reinterpret_cast<const u8*>(a->text());
    const u8* right = reinterpret_cast<const u8*>(b->text());
    for (u32 i = 0; i < a->mLength; ++i) {
        if (left[i] != right[i]) {
            return s32{left[i]} - s32{right[i]};
        }
    }
    return 0;
}

KxString::KxString(const char* text) {
    if (text != nullptr) {
        const size_t length = std::strlen(text);
        mpBuffer = fitsLength(length) ? KxStringBuffer::make(text, static_cast<u32>(length)) : nullptr;
    }
}

KxString::KxString(const char* text, u32 length)
    : mpBuffer(text != nullptr ? KxStringBuffer::make(text, static_cast<u32>(strnlen(text, length))) : nullptr) {}

KxString::KxString(const KxString& other) : mpBuffer(other.mpBuffer) {
    if (mpBuffer != nullptr) {
        mpBuffer->retain();
    }
}

KxString::KxString(KxString&& other) noexcept : mpBuffer(other.mpBuffer) { other.mpBuffer = nullptr; }

KxString& KxString::operator=(const KxString& other) {
    // Take the new reference first: `other` may be this very handle.
    KxStringBuffer* buffer = other.mpBuffer;
    if (buffer != nullptr) {
        buffer->retain();
    }
    release();
    mpBuffer = buffer;
    return *this;
}

KxString& KxString::operator=(KxString&& other) noexcept {
    if (this != &other) {
        release();
        mpBuffer = other.mpBuffer;
        other.mpBuffer = nullptr;
    }
    return *this;
}

KxString KxString::adopt(KxStringBuffer* buffer) {
    KxString string;
    string.mpBuffer = buffer;
    return string;
}

void KxString::release() {
    if (mpBuffer != nullptr) {
        mpBuffer->release();
        mpBuffer = nullptr;
    }
}

KxString& KxString::assign(const char* text) {
    if (text == this->text()) {
        return *this;
    }
    // Built before the old buffer goes: `text` may point into it.
    KxString replacement(text);
    *this = std::move(replacement);
    return *this;
}

KxString& KxString::append(const char* text) {
    if (text == nullptr || *text == '\0') {
        return *this;
    }
    const size_t addedLength = std::strlen(text);
    if (!fitsLength(u64{length()} + addedLength)) {
        return *this;
    }
    // `text` may lie in the current buffer, which stays alive until the new one is filled.
    KxStringBuffer* joined = joinedBuffer(this->text(), length(), text, static_cast<u32>(addedLength));
    if (joined != nullptr) {
        release();
        mpBuffer = joined;
    }
    return *this;
}

KxString& KxString::format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    formatV(format, arguments);
    va_end(arguments);
    return *this;
}

KxString& KxString::formatV(const char* format, va_list arguments) {
    KxAllocator* temporary = kxAllocatorSlots[KX_SLOT_TEMPORARY];
    char* block = temporary != nullptr ? static_cast<char*>(temporary->alloc(FORMAT_CAPACITY, kStringBufferAlignment))
                                       : nullptr;
    if (block == nullptr) {
        release();
        return *this;
    }
    // Formatted before the release, since the arguments may point into the
    // current text.
    if (format == nullptr || std::vsnprintf(block, FORMAT_CAPACITY, format, arguments) < 0) {
        block[0] = '\0';
    }
    release();
    mpBuffer = KxStringBuffer::make(block, static_cast<u32>(std::strlen(block)));
    temporary->free(block);
    return *this;
}

bool operator<(const KxString& a, const KxString& b) {
    if (a.mpBuffer == b.mpBuffer) {
        return false;
    }
    if (a.mpBuffer == nullptr || b.mpBuffer == nullptr) {
        return a.mpBuffer == nullptr;
    }
    if (a.mpBuffer->mLength != b.mpBuffer->mLength) {
        return a.mpBuffer->mLength < b.mpBuffer->mLength;
    }
    return kxStringCompare(a.mpBuffer, b.mpBuffer) < 0;
}

bool operator==(const KxString& a, const KxString& b) {
    if (a.mpBuffer == b.mpBuffer) {
        return true;
    }
    return a.mpBuffer != nullptr && b.mpBuffer != nullptr && a.mpBuffer->mLength == b.mpBuffer->mLength &&
           kxStringCompare(a.mpBuffer, b.mpBuffer) == 0;
}

const char* kxFindTextNoCase(const char* text, const char* needle) {
    if (text == nullptr || needle == nullptr || *needle == '\0') {
        return nullptr;
    }
    for (const char* start = text; *start != '\0'; ++start) {
        const char* at = start;
        const char* wanted = needle;
        while (*wanted != '\0' && *at != '\0' && foldCase(*at) == foldCase(*wanted)) {
            ++at;
            ++wanted;
        }
        if (*wanted == '\0') {
            return start;
        }
    }
    return nullptr;
}

bool kxEqualsNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    for (; *a != '\0' && foldCase(*a) == foldCase(*b); ++a, ++b) {
    }
    return foldCase(*a) == foldCase(*b);
}
