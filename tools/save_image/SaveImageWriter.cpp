#include "tools/save_image/SaveImageWriter.h"

#include <algorithm>
#include <cstring>

#include "core/io/KxCipherContext.h"
#include "core/io/KxCipherStream.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxCrc32.h"

namespace nSaveImage {

namespace {

void put32(std::vector<u8>& image, std::size_t at, u32 value) { std::memcpy(image.data() + at, &value, 4); }
void put64(std::vector<u8>& image, std::size_t at, u64 value) { std::memcpy(image.data() + at, &value, 8); }

void writeDigest(std::vector<u8>& image) {
    KxCipherContext context;
    kxCipherDigest(&context, image.data() + 64, s32(image.size() - 64), image.data() + 12);
}

}  // namespace

u32 nameCrc(const char* name) { return kxCrc32(name, 0xFFFFFFFFu); }

std::vector<u8> buildImage(const std::vector<Run>& source, Damage damage) {
    std::vector<Run> runs = source;
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return nameCrc(a.mName.c_str()) < nameCrc(b.mName.c_str()); });
    if (damage == Damage::OtherLength) {
        for (Run& run : runs) run.mBytes.resize(run.mBytes.size() >= 16 ? run.mBytes.size() - 16 : 1);
    }
    std::size_t length = 64 + 8 * runs.size();
    for (const Run& run : runs) length += 16 + run.mBytes.size();
    length = (length + 15) & ~std::size_t(15);

    std::vector<u8> image(length, 0);
    put32(image, 0, damage == Damage::FormatVersion ? 2 : 1);
    put32(image, 4, damage == Damage::DataId ? 99 : 100);
    put32(image, 8, u32(8 * runs.size()));
    put32(image, 32, u32(length - 64));
    std::size_t at = 64 + 8 * runs.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        put64(image, 64 + 8 * i, at);
        put32(image, at, nameCrc(runs[i].mName.c_str()));
        put32(image, at + 4, 12);
        const bool pastEnd = damage == Damage::RunLengthPastEnd && i == 0;
        put32(image, at + 8, pastEnd ? 0x7FFFFFF0u : u32(runs[i].mBytes.size()));
        std::copy(runs[i].mBytes.begin(), runs[i].mBytes.end(), image.begin() + std::ptrdiff_t(at + 16));
        at += 16 + runs[i].mBytes.size();
    }
    writeDigest(image);
    if (damage == Damage::PayloadByte) image[64 + 8 * runs.size() + 16] ^= 0x01;
    if (damage == Damage::PayloadLengthPastEnd) put32(image, 32, u32(length));
    if (damage == Damage::Short) image.resize(40);
    return image;
}

std::vector<u8> storedFile(const std::vector<u8>& image, const char* key) {
    if (key == nullptr) return image;
    KxMemoryStream out(4096, KxMemoryStream::OWNS_BUFFER | KxMemoryStream::WRITABLE, nullptr);
    KxCipherStream cipher(KxCipherStream::WRITING, &out, key, 4096);
    std::vector<u8> file;
    if (cipher.write(image.data(), u32(image.size())) == image.size() && cipher.flush()) {
        file.assign(out.getBuffer(), out.getBuffer() + out.tell());
    }
    return file;
}

bool damageByName(const char* name, Damage* damage) {
    static constexpr struct {
        const char* mName;
        Damage mDamage;
    } kNames[] = {{"valid", Damage::None},         {"version", Damage::FormatVersion},
                  {"id", Damage::DataId},          {"short", Damage::Short},
                  {"changed", Damage::PayloadByte}, {"length", Damage::OtherLength},
                  {"payload-past-end", Damage::PayloadLengthPastEnd}, {"run-past-end", Damage::RunLengthPastEnd}};
    for (const auto& entry : kNames) {
        if (name != nullptr && std::strcmp(name, entry.mName) == 0) {
            *damage = entry.mDamage;
            return true;
        }
    }
    return false;
}

}  // namespace nSaveImage
