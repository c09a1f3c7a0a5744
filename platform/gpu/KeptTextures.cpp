#include "platform/gpu/KeptTextures.h"

#include <epoxy/gl.h>

namespace nGpu {

u32 KeptTextures::take(const TextureShape& shape) {
    for (auto it = mKept.begin(); it != mKept.end(); ++it) {
        if (!(it->mShape == shape)) continue;
        const u32 name = it->mName;
        mBytes -= it->mBytes;
        mKept.erase(it);
        return name;
    }
    return 0;
}

void KeptTextures::keep(const TextureShape& shape, u32 name, size_t bytes) {
    mKept.push_back({shape, name, bytes});
    mBytes += bytes;
    while (mBytes > kMaxBytes) {
        const GLuint oldest = mKept.front().mName;
        glDeleteTextures(1, &oldest);
        mBytes -= mKept.front().mBytes;
        mKept.erase(mKept.begin());
    }
}

void KeptTextures::clear() {
    for (const Kept& kept : mKept) glDeleteTextures(1, &kept.mName);
    mKept.clear();
    mBytes = 0;
}

}  // namespace nGpu
