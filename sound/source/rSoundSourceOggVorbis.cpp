#include "sound/source/rSoundSourceOggVorbis.h"

#include <cstdlib>
#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rSoundSourceOggVorbis, rSoundSourcePC, 0);

namespace {

constexpr u32 VERSION = 2;
constexpr u32 KEY_LENGTH = 4;

// Up to `digits` digits of the base from text; false when there is none.
bool parseNumber(const char* text, u32 base, u32 digits, u32& out) {
    u64 value = 0;
    u32 used = 0;
    for (; used < digits && text[used] != '\0'; ++used) {
        const char c = text[used];
        u32 digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * base + digit;
        if (value > 0xFFFFFFFFu) return false;
    }
    out = static_cast<u32>(value);
    return used > 0;
}

bool startsWith(const char* text, const char* key) { return std::strncmp(text, key, std::strlen(key)) == 0; }

// The ten nominal bit rates of each quality step, by channel count.
constexpr u32 QUALITY_MONO[10] = {60000, 70000, 80000, 86000, 96000, 110000, 120000, 140000, 160000, 239920};
constexpr u32 QUALITY_STEREO[10] = {80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 499821};
constexpr u32 QUALITY_SIX[10] = {360000, 420000, 480000, 516000, 576000, 660000, 720000, 840000, 960000, 1439525};

} // namespace

rSoundSourceOggVorbis::rSoundSourceOggVorbis() = default;

rSoundSourceOggVorbis::~rSoundSourceOggVorbis() = default;

s16 rSoundSourceOggVorbis::toPcm16(f32 sample) {
    if (!(sample >= -1.0f)) sample = sample != sample ? 0.0f : -1.0f;
    if (sample > 1.0f) sample = 1.0f;
    return static_cast<s16>(sample * 32767.0f);
}

size_t rSoundSourceOggVorbis::readCallback(void* buffer, size_t size, size_t count, void* source) {
    DataSource* data = static_cast<DataSource*>(source);
    const u64 bytes = static_cast<u64>(size) * count;
    if (bytes == 0) return 0;
    const u32 wanted = bytes > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<u32>(bytes);
    return data->mpSource->read(buffer, wanted, data->mpPosition);
}

int rSoundSourceOggVorbis::seekCallback(void* source, ogg_int64_t offset, int whence) {
    DataSource* data = static_cast<DataSource*>(source);
    rSoundSourceOggVorbis* self = data->mpSource;
    s64 target;
    if (whence == SEEK_SET) target = offset;
    else if (whence == SEEK_CUR) target = static_cast<s64>(self->mReadPosition) + offset;
    else if (whence == SEEK_END) target = static_cast<s64>(self->mFileSize) + offset;
    else return 0;
    if (!self->isOpen()) return target == 0 ? 0 : -1;
    if (target < 0) return -1;
    // The end itself is a valid position: the decoder finds the stream's
    // length by seeking there and asking for the position.
    if (target <= static_cast<s64>(self->mFileSize)) {
        *data->mpPosition = static_cast<u32>(target);
        return 0;
    }
    *data->mpPosition = self->clampToFile(static_cast<u32>(self->mFileSize));
    return -1;
}

int rSoundSourceOggVorbis::closeCallback(void*) { return 0; }

long rSoundSourceOggVorbis::tellCallback(void* source) { return *static_cast<DataSource*>(source)->mpPosition; }

bool rSoundSourceOggVorbis::openVorbis(OggVorbis_File& file, DataSource& source) {
    char initial[KEY_LENGTH] = {};
    if (read(initial, KEY_LENGTH) != KEY_LENGTH) return false;
    std::memcpy(&mKey, initial, KEY_LENGTH);
    // Scrambled data is not supported: only plain streams open.
    if (mKey != PLAIN_KEY) return false;
    const ov_callbacks callbacks = {readCallback, seekCallback, closeCallback, tellCallback};
    return ov_open_callbacks(&source, &file, initial, KEY_LENGTH, callbacks) == 0;
}

bool rSoundSourceOggVorbis::parseHeader() {
    if (!open()) return false;
    mReadPosition = 0;
    OggVorbis_File file{};
    DataSource source{this, &mReadPosition};
    bool parsed = false;
    if (openVorbis(file, source)) {
        parsed = readComments(file);
        ov_clear(&file);
    }
    close();
    if (!parsed) freeTables();
    return parsed;
}

bool rSoundSourceOggVorbis::readComments(OggVorbis_File& file) {
    const vorbis_info* info = ov_info(&file, -1);
    const vorbis_comment* comments = ov_comment(&file, -1);
    if (info == nullptr || comments == nullptr) return false;
    if (info->channels < 1 || static_cast<u32>(info->channels) > MAX_CHANNELS) return false;
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    const ogg_int64_t raw = ov_raw_total(&file, -1);
    if (samples < 0 || samples > 0xFFFFFFFFll || raw < 0) return false;
    mChannels = static_cast<u32>(info->channels);
    mBitPerSample = 0;
    mBitRate = info->bitrate_nominal > 0 ? static_cast<u32>(info->bitrate_nominal) : 0;
    mDuration = static_cast<f32>(ov_time_total(&file, -1));
    mSamples = static_cast<u32>(samples);
    mLoopStart = mLoopEnd = NO_LOOP;
    mDataSize = static_cast<u32>(raw);
    mSampleRate = static_cast<u32>(info->rate);
    mFormat = FORMAT_OGG_VORBIS;
    mVersion = 0;
    freeTables();
    u32 markerFill = 0, periodFill = 0;
    bool usedPeriods = false;
    for (int i = 0; i < comments->comments; ++i) {
        const char* text = comments->user_comments[i];
        if (text == nullptr) continue;
        if (startsWith(text, "Ver=")) {
            if (!parseNumber(text + 4, 16, 4, mVersion) || mVersion != VERSION) break;
            continue;
        }
        if (startsWith(text, "P=") && mpPeriods != nullptr) usedPeriods = true;
        if (!readComment(text, markerFill, periodFill)) return false;
    }
    if (mVersion != VERSION) return false;
    if (!usedPeriods) allocatePeriods(0);
    checkLoop();
    return mpMarkers == nullptr || buildMarkerIndex();
}

bool rSoundSourceOggVorbis::readComment(const char* text, u32& markerFill, u32& periodFill) {
    u32 value = 0;
    if (startsWith(text, "LoopStart=")) {
        if (parseNumber(text + 10, 10, 10, value)) mLoopStart = value;
    } else if (startsWith(text, "LoopEnd=")) {
        if (parseNumber(text + 8, 10, 10, value)) mLoopEnd = value;
    } else if (startsWith(text, "PeriodNum=")) {
        // Counts beyond the sample count cannot be meant and would size the
        // table from the file alone.
        if (!parseNumber(text + 10, 10, 10, value) || value > mSamples) return false;
        periodFill = 0;
        return allocatePeriods(value);
    } else if (startsWith(text, "P=")) {
        if (mpPeriods == nullptr || periodFill >= mPeriodNum) return true;
        const char* comma = std::strchr(text + 2, ',');
        u32 first = 0, second = 0;
        if (comma == nullptr || !parseNumber(text + 2, 10, 10, first) || !parseNumber(comma + 1, 10, 10, second)) {
            return true;
        }
        mpPeriods[periodFill++] = {first, second};
    } else if (startsWith(text, "Time=")) {
        const char* digits = text + 5;
        u32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (std::strlen(digits) >= 14 && parseNumber(digits, 10, 4, year) && parseNumber(digits + 4, 10, 2, month) &&
            parseNumber(digits + 6, 10, 2, day) && parseNumber(digits + 8, 10, 2, hour) &&
            parseNumber(digits + 10, 10, 2, minute) && parseNumber(digits + 12, 10, 2, second)) {
            mTimestamp = {static_cast<u16>(year), static_cast<u8>(month), static_cast<u8>(day),
                          static_cast<u8>(hour), static_cast<u8>(minute), static_cast<u8>(second)};
        }
    } else if (startsWith(text, "MarkerNum=")) {
        if (!parseNumber(text + 10, 16, 4, value) || value > mSamples) return false;
        markerFill = 0;
        return allocateMarkers(value);
    } else if (startsWith(text, "M=")) {
        if (mpMarkers == nullptr || markerFill >= mMarkerNum || std::strlen(text + 2) < 10) return true;
        u32 id = 0, position = 0;
        if (!parseNumber(text + 2, 16, 2, id) || !parseNumber(text + 4, 16, 8, position)) return true;
        mpMarkers[markerFill++] = {id, position};
    }
    return true;
}

void rSoundSourceOggVorbis::checkLoop() {
    // A loop that does not run forward inside the stream would make decoding
    // seek back without producing frames: such a loop is dropped.
    const bool loops = mLoopStart != NO_LOOP && mLoopEnd != NO_LOOP;
    if (!loops || mLoopStart >= mLoopEnd || mLoopEnd > mSamples) mLoopStart = mLoopEnd = NO_LOOP;
}

bool rSoundSourceOggVorbis::isQuality(u32 n) const {
    const u32* table = mChannels == 2 ? QUALITY_STEREO : mChannels == 6 ? QUALITY_SIX : QUALITY_MONO;
    u32 match = 0;
    for (u32 i = 0; i < 10; ++i) {
        if (table[i] == mBitRate) {
            match = i + 1;
            break;
        }
    }
    return match == n;
}

bool rSoundSourceOggVorbis::openDecoder(Decoder& decoder) {
    if (decoder.mOpen || !open()) return false;
    mLock.enter();
    mReadPosition = 0;
    decoder.mPosition = 0;
    decoder.mSource = {this, &decoder.mPosition};
    decoder.mBitstream = 0;
    const bool opened = openVorbis(decoder.mFile, decoder.mSource);
    mLock.leave();
    if (!opened) {
        close();
        return false;
    }
    decoder.mOpen = true;
    return true;
}

void rSoundSourceOggVorbis::closeDecoder(Decoder& decoder) {
    if (!decoder.mOpen) return;
    ov_clear(&decoder.mFile);
    decoder.mOpen = false;
    close();
}

bool rSoundSourceOggVorbis::seekDecoder(Decoder& decoder, u32 sample) {
    if (!decoder.mOpen) return false;
    mLock.enter();
    const bool sought = ov_pcm_seek(&decoder.mFile, sample) == 0;
    mLock.leave();
    return sought;
}

bool rSoundSourceOggVorbis::decode(DecodeRequest& request) {
    request.mSamplesWritten = 0;
    Decoder* decoder = request.mpDecoder;
    if (decoder == nullptr || !decoder->mOpen || request.mpBuffer == nullptr || mChannels == 0) return false;
    if (request.mPosition >= mSamples) return false;
    mLock.enter();
    const u32 end = mSamples < mLoopEnd ? mSamples : mLoopEnd;
    u32 frames = request.mBufferSize / (mChannels * 4);
    if (frames > end - request.mPosition) frames = request.mPosition < end ? end - request.mPosition : 0;
    u32 done = 0;
    if (frames > 0) {
        f32* out = static_cast<f32*>(request.mpBuffer);
        std::memset(out, 0, static_cast<size_t>(frames) * mChannels * sizeof(f32));
        while (done < frames) {
            const u32 step = frames - done < READ_FRAMES ? frames - done : READ_FRAMES;
            float** pcm = nullptr;
            const long got = ov_read_float(&decoder->mFile, &pcm, static_cast<int>(step), &decoder->mBitstream);
            if (got <= 0) break;
            // A chained stream may change its channel count; never read past it.
            const vorbis_info* link = ov_info(&decoder->mFile, decoder->mBitstream);
            if (link == nullptr || link->channels < static_cast<int>(mChannels)) break;
            for (long f = 0; f < got; ++f) {
                for (u32 c = 0; c < mChannels; ++c) out[(done + f) * mChannels + c] = pcm[c][f];
            }
            done += static_cast<u32>(got);
        }
        request.mPosition += done;
        request.mSamplesWritten = done;
        // In place: each 16-bit sample lands at or before the float it comes from.
        s16* pcm16 = static_cast<s16*>(request.mpBuffer);
        for (u32 i = 0; i < done * mChannels; ++i) pcm16[i] = toPcm16(out[i]);
    }
    if (mLoopEnd != NO_LOOP && request.mPosition >= mLoopEnd) {
        ov_pcm_seek(&decoder->mFile, mLoopStart);
        request.mPosition = mLoopStart;
    }
    mLock.leave();
    return done > 0;
}
