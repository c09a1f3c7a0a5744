#pragma once
// KxString: the engine's string value, one pointer to a shared, immutable,
// reference-counted text buffer. Copies share the buffer; every change builds
// a new one. The null handle is the empty string and owns no buffer, and no
// buffer ever holds an empty text.
//
// Handles that share a buffer may be copied and released on different threads
// at once (the count changes atomically and buffers never change after they
// are filled); one handle is not to be assigned on one thread while another
// reads it.
#include <atomic>
#include <cstdarg>

#include "platform/types.h"

class KxAllocator;

// The shared buffer: count, length, then the characters and their NUL. A
// buffer of length n is one block of n + 12 bytes, aligned to 16, or for a
// short text from an allocator that tells block sizes the block of its class
// in the calling thread's cache (KxStringBufferCache).
struct KxStringBuffer {
    std::atomic<s32> mRefCount;  // handles sharing the buffer; 1 when made
    u32 mLength;                 // characters, without the NUL

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }

    // A buffer of count 1 holding the `length` bytes at `text` and a NUL;
    // null when `length` is 0 or the string allocator has no memory. The
    // bytes are taken as they are: callers pass text without NUL bytes.
    static KxStringBuffer* make(const char* text, u32 length);
    // Adds a sharer.
    void retain() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops a sharer; the last one parks the block in the thread's cache or
    // frees it through kxStringAllocator.
    void release();
};

class KxString {
public:
    KxString() = default;
    // A copy of NUL-terminated text; null or empty text gives the null handle.
    KxString(const char* text);
    // The first `length` bytes of `text`, or fewer when a NUL comes first.
    KxString(const char* text, u32 length);
    KxString(const KxString& other);
    KxString(KxString&& other) noexcept;
    ~KxString() { release(); }

    KxString& operator=(const KxString& other);
    KxString& operator=(KxString&& other) noexcept;
    KxString& operator=(const char* text) { return assign(text); }

    // Takes over a buffer with one reference the caller owns (as
    // kxStringConcat returns); null gives the null handle.
    static KxString adopt(KxStringBuffer* buffer);

    // Replaces the text. Given the very pointer of its own current text (the
    // static empty text for the null handle) nothing happens.
    KxString& assign(const char* text);
    // Appends NUL-terminated text into a fresh buffer (also when the handle
    // was the only owner); null or empty text changes nothing. Other handles
    // that shared the old buffer keep the old text.
    KxString& append(const char* text);
    // printf-style: the result replaces the text, cut to 1,023 characters.
    // The arguments may point into the handle's own text.
    KxString& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    KxString& formatV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
    // Drops the buffer: the handle becomes the null handle.
    void release();

    // The characters, or the static empty text for the null handle.
    const char* text() const { return mpBuffer != nullptr ? mpBuffer->text() : kEmptyText; }
    u32 length() const { return mpBuffer != nullptr ? mpBuffer->mLength : 0; }
    bool isEmpty() const { return mpBuffer == nullptr; }
    // The shared buffer, or null.
    const KxStringBuffer* buffer() const { return mpBuffer; }

    // Map order: equal when both share one buffer or both are null; null
    // first; then the shorter; then by unsigned bytes.
    friend bool operator<(const KxString& a, const KxString& b);
    // Equal text.
    friend bool operator==(const KxString& a, const KxString& b);

    // The longest text format keeps, and the temporary block it formats into.
    static constexpr u32 FORMAT_CAPACITY = 1024;

private:
    static constexpr char kEmptyText[] = "";

    KxStringBuffer* mpBuffer = nullptr;
};

static_assert(sizeof(KxString) == sizeof(void*), "a string is one pointer");

// The allocator of every string buffer; the static default allocator until
// the application points it at its "STRING" heap, before any string exists.
extern KxAllocator* kxStringAllocator;

// Called by the allocator teardown: the heap the string allocator names is
// about to be deleted, so the blocks parked for it are freed, later releases
// free nothing and later strings take their buffers from the static default
// allocator. Left alone when it is the
// static default allocator, which survives the teardown.
void kxStringAllocatorShutdown();

// A new buffer of count 1 holding a's characters and then b's, which the
// caller owns; both must be buffers, not null. Null when the allocator has no
// memory or the length would not fit 32 bits.
KxStringBuffer* kxStringConcat(const KxStringBuffer* a, const KxStringBuffer* b);
// Compares a's length of bytes of two buffers (meant for equal lengths) as
// unsigned bytes: the difference of the first unequal pair, or 0.
s32 kxStringCompare(const KxStringBuffer* a, const KxStringBuffer* b);

// The first place in `text` where `needle` matches, ASCII letters compared
// without case and bytes of 0x80 and above exactly; null when there is none
// or either text is null or empty.
const char* kxFindTextNoCase(const char* text, const char* needle);
// Whether two texts are equal with ASCII letters compared without case and
// bytes of 0x80 and above exactly; null equals nothing.
bool kxEqualsNoCase(const char* a, const char* b);
