#pragma once
// Streams over a std::string for tests: a source that hands out at most
// chunk bytes per read, and a sink that records every write and can refuse
// bytes past a limit.
#include "core/io/KxStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class TestSourceStream : public KxStream {
public:
    explicit TestSourceStream(std::string bytes, u32 chunk = 4096) : mBytes(std::move(bytes)), mChunk(chunk) {}
    bool canRead() const override { return true; }
    u32 read(void* pBuffer, u32 size) override {
        const u32 count = std::min<u32>({size, mChunk, u32(mBytes.size() - mPosition)});
        std::memcpy(pBuffer, mBytes.data() + mPosition, count);
        mPosition += count;
        return count;
    }

private:
    std::string mBytes;
    u32 mChunk;
    u32 mPosition = 0;
};

class TestSinkStream : public KxStream {
public:
    explicit TestSinkStream(size_t limit = std::string::npos) : mLimit(limit) {}
    bool canWrite() const override { return true; }
    u32 write(const void* pBuffer, u32 size) override {
        const u32 count = u32(std::min<size_t>(size, mLimit - std::min(mLimit, mBytes.size())));
        mBytes.append(static_cast<const char*>(pBuffer), count);
        mWrites.push_back(size);
        return count;
    }
    bool flush() override {
        ++mFlushes;
        return true;
    }

    std::string mBytes;
    std::vector<u32> mWrites;
    int mFlushes = 0;

private:
    size_t mLimit;
};
