#pragma once
// libvorbisfile's own decode of an Ogg Vorbis file in memory, converted to
// 16 bits as the Ogg source converts: the reference of the decode and mix
// checks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/source/rSoundSourceOggVorbis.h"

namespace kxtest {

struct VorbisMemoryFile {
    const std::vector<u8>* bytes;
    size_t at = 0;
};

// `frames` interleaved frames from frame `from`; `rawTotal` receives the
// file's raw size as libvorbisfile sees it.
inline std::vector<s16> vorbisReferenceDecode(const std::vector<u8>& bytes, u32 from, u32 frames,
                                              s64* rawTotal = nullptr) {
    VorbisMemoryFile memory{&bytes};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
        VorbisMemoryFile* m = static_cast<VorbisMemoryFile*>(source);
        const size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(out, m->bytes->data() + m->at, n);
        m->at += n;
        return n;
    };
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        VorbisMemoryFile* m = static_cast<VorbisMemoryFile*>(source);
        const s64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<s64>(m->at) : m->bytes->size();
        if (base + offset < 0 || base + offset > static_cast<s64>(m->bytes->size())) return -1;
        m->at = static_cast<size_t>(base + offset);
        return 0;
    };
    callbacks.tell_func = [](void* source) -> long {
        return static_cast<long>(static_cast<VorbisMemoryFile*>(source)->at);
    };
    OggVorbis_File file;
    std::vector<s16> out;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return out;
    const int channels = ov_info(&file, -1)->channels;
    if (rawTotal != nullptr) *rawTotal = ov_raw_total(&file, -1);
    ov_pcm_seek(&file, from);
    int bitstream = 0;
    while (out.size() < static_cast<size_t>(frames) * channels) {
        float** pcm;
        const long got = ov_read_float(&file, &pcm, static_cast<int>(frames - out.size() / channels), &bitstream);
        if (got <= 0) break;
        for (long f = 0; f < got; ++f) {
            for (int c = 0; c < channels; ++c) out.push_back(rSoundSourceOggVorbis::toPcm16(pcm[c][f]));
        }
    }
    ov_clear(&file);
    return out;
}

} // namespace kxtest
