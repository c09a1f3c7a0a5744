#include "platform/media/MovieReader.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace nMedia {

namespace {

constexpr int kMovieReaderIoBufferSize = 32 * 1024;
// What the stream-info pass may read and how much of the movie it may look at:
// an ASF header names every stream's codec and size, so a few frames settle the
// rest; these are libav's own defaults, fixed here so that a newer libav cannot
// widen them.
constexpr int64_t kMovieReaderProbeBytes = 5000000;
constexpr int64_t kMovieReaderAnalyzeMicroseconds = 5 * 1000000;
constexpr AVRational kMovieReaderHundredNs = {1, 10000000};

struct MovieReaderOutput {
    AVStream* mpStream = nullptr;
    AVCodecContext* mpCodec = nullptr;
    OutputFormat mFormat;
    bool mDrained = false;
};

} // namespace

struct MovieReader::State {
    ByteStream* mpSource = nullptr;
    MovieReaderLimits mLimits;
    bool mSizeKnown = false;
    u64 mSourceSize = 0;
    u64 mSourcePosition = 0;
    // The running call's allowance; a stop is final.
    u64 mBytesLeft = 0;
    std::chrono::steady_clock::time_point mDeadline;
    MovieReaderStop mStop = MovieReaderStop::None;
    AVIOContext* mpIo = nullptr;
    AVFormatContext* mpFormat = nullptr;
    std::vector<MovieReaderOutput> mOutputs;
    SwsContext* mpScale = nullptr;
    SwrContext* mpResample = nullptr;
    AVPacket* mpPacket = nullptr;
    AVFrame* mpFrame = nullptr;
    u64 mRangeStart = 0;
    bool mEndOfFile = false;

    ~State() { release(); }
    void release();
    u32 open(ByteStream* stream, const MovieReaderLimits& limits, const char* container);
    void beginCall();
    bool withinCall();
    int readSource(u8* buffer, int size);
    int64_t seekTarget(int64_t offset, int whence) const;
    int64_t seekSource(int64_t offset, int whence);
    bool seekTo(u64 start);
    bool openOutputs();
    bool openOutput(AVStream* stream);
    u32 decodeNext(MediaSample* sample);
    bool receive(MovieReaderOutput& output, u32 index, MediaSample* sample, bool* pKept);
    bool convertVideo(const MovieReaderOutput& output, MediaSample* sample);
    bool convertAudio(const MovieReaderOutput& output, MediaSample* sample);
    u64 frameTime(const MovieReaderOutput& output) const;
};

namespace {

int movieReaderRead(void* opaque, uint8_t* buffer, int size) {
    return static_cast<MovieReader::State*>(opaque)->readSource(buffer, size);
}

int64_t movieReaderSeek(void* opaque, int64_t offset, int whence) {
    return static_cast<MovieReader::State*>(opaque)->seekSource(offset, whence);
}

// libav's own loops (the stream-info pass) ask this between packets.
int movieReaderInterrupt(void* opaque) { return static_cast<MovieReader::State*>(opaque)->withinCall() ? 0 : 1; }

} // namespace

void MovieReader::State::beginCall() {
    const u64 factor = mLimits.mReadFactor;
    const u64 extra = mLimits.mReadExtra;
    const u64 most = std::numeric_limits<u64>::max();
    mBytesLeft = factor != 0 && mSourceSize > (most - extra) / factor ? most : mSourceSize * factor + extra;
    mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mLimits.mCallMilliseconds);
}

bool MovieReader::State::withinCall() {
    if (mStop != MovieReaderStop::None) return false;
    if (std::chrono::steady_clock::now() < mDeadline) return true;
    mStop = MovieReaderStop::Deadline;
    return false;
}

int MovieReader::State::readSource(u8* buffer, int size) {
    if (size <= 0) return AVERROR_EOF;
    if (!withinCall()) return AVERROR_EXIT;
    if (mBytesLeft == 0) {
        mStop = MovieReaderStop::ReadBudget;
        return AVERROR_EXIT;
    }
    const u32 asked = static_cast<u64>(size) < mBytesLeft ? static_cast<u32>(size) : static_cast<u32>(mBytesLeft);
    u32 got = 0;
    if (mpSource->read(buffer, asked, &got) != RESULT_OK || got == 0) return AVERROR_EOF;
    mBytesLeft -= got;
    mSourcePosition += got;
    return static_cast<int>(got);
}

// Where a seek of libav's lands in the stream, or -1 where no position can be:
// positions past the end land on it, as a read there finds nothing either way.
int64_t MovieReader::State::seekTarget(int64_t offset, int whence) const {
    const int64_t farthest = 0xFFFFFFFFll;
    int64_t base = 0;
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) base = static_cast<int64_t>(mSourcePosition);
    if ((whence & ~AVSEEK_FORCE) == SEEK_END) {
        if (!mSizeKnown) return -1;
        base = static_cast<int64_t>(mSourceSize);
    }
    if (offset < -farthest || offset > farthest) return -1;
    int64_t target = base + offset;
    if (mSizeKnown && target > static_cast<int64_t>(mSourceSize)) target = static_cast<int64_t>(mSourceSize);
    return target < 0 || target > farthest ? -1 : target;
}

// The stream takes the low 32 bits of a move as signed, so positions from 2 GiB
// on are reached from the end.
int64_t MovieReader::State::seekSource(int64_t offset, int whence) {
    if ((whence & AVSEEK_SIZE) != 0) return mSizeKnown ? static_cast<int64_t>(mSourceSize) : -1;
    if (!withinCall()) return AVERROR_EXIT;
    const int64_t target = seekTarget(offset, whence);
    if (target < 0) return -1;
    const int64_t fromEnd = target - static_cast<int64_t>(mSourceSize);
    u64 position = 0;
    u32 result = RESULT_FAIL;
    if (target <= std::numeric_limits<s32>::max()) {
        result = mpSource->seek(target, SEEK_FROM_START, &position);
    } else if (mSizeKnown && fromEnd >= std::numeric_limits<s32>::min()) {
        result = mpSource->seek(fromEnd, SEEK_FROM_END, &position);
    }
    if (result != RESULT_OK || position != static_cast<u64>(target)) return -1;
    mSourcePosition = position;
    return target;
}

void MovieReader::State::release() {
    for (MovieReaderOutput& output : mOutputs) avcodec_free_context(&output.mpCodec);
    mOutputs.clear();
    sws_freeContext(mpScale);
    mpScale = nullptr;
    swr_free(&mpResample);
    av_packet_free(&mpPacket);
    av_frame_free(&mpFrame);
    avformat_close_input(&mpFormat);
    if (mpIo != nullptr) av_freep(&mpIo->buffer);
    avio_context_free(&mpIo);
    mpSource = nullptr;
}

bool MovieReader::State::openOutput(AVStream* stream) {
    const AVCodecParameters* params = stream->codecpar;
    const bool isVideo = params->codec_type == AVMEDIA_TYPE_VIDEO;
    const bool isAudio = params->codec_type == AVMEDIA_TYPE_AUDIO;
    if (!isVideo && !isAudio) return true;
    const AVCodec* codec = avcodec_find_decoder(params->codec_id);
    if (codec == nullptr) return true;
    MovieReaderOutput output;
    output.mpStream = stream;
    output.mpCodec = avcodec_alloc_context3(codec);
    if (output.mpCodec == nullptr) return false;
    output.mpCodec->thread_count = 1;
    if (avcodec_parameters_to_context(output.mpCodec, params) < 0 || avcodec_open2(output.mpCodec, codec, nullptr) < 0) {
        avcodec_free_context(&output.mpCodec);
        return true;
    }
    OutputFormat& format = output.mFormat;
    if (isVideo) {
        const int width = output.mpCodec->width;
        const int height = output.mpCodec->height;
        if (width <= 0 || height <= 0 || width > static_cast<int>(VIDEO_SIZE_MAX) ||
            height > static_cast<int>(VIDEO_SIZE_MAX) || (width & 1) != 0 || (height & 1) != 0) {
            avcodec_free_context(&output.mpCodec);
            return false;
        }
        format.mKind = MediaKind::Video;
        format.mSubtype = SUBTYPE_YV12;
        format.mWidth = static_cast<u32>(width);
        format.mHeight = static_cast<u32>(height);
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = AVRational{30, 1};
        format.mTimePerFrame = static_cast<u64>(av_rescale_q(1, av_inv_q(rate), kMovieReaderHundredNs));
    } else {
        const int channels = output.mpCodec->ch_layout.nb_channels;
        if (channels <= 0 || channels > 8) {
            avcodec_free_context(&output.mpCodec);
            return true;
        }
        format.mKind = MediaKind::Audio;
        format.mSubtype = SUBTYPE_PCM;
        format.mChannels = static_cast<u32>(channels);
        format.mRate = PCM_RATE;
        format.mBitsPerSample = PCM_BITS;
    }
    mOutputs.push_back(output);
    return true;
}

bool MovieReader::State::openOutputs() {
    for (unsigned i = 0; i < mpFormat->nb_streams; ++i) {
        if (!openOutput(mpFormat->streams[i])) return false;
    }
    return !mOutputs.empty();
}

MovieReader::MovieReader() = default;
MovieReader::~MovieReader() { close(); }

void MovieReader::close() { mpState.reset(); }

u32 MovieReader::State::open(ByteStream* stream, const MovieReaderLimits& limits, const char* container) {
    mpSource = stream;
    mLimits = limits;
    StreamStat stat;
    mSizeKnown = stream->stat(&stat, STAT_NO_NAME) == RESULT_OK;
    mSourceSize = mSizeKnown ? stat.mSize : 0;
    beginCall();
    auto* buffer = static_cast<u8*>(av_malloc(kMovieReaderIoBufferSize));
    if (buffer == nullptr) return RESULT_FAIL;
    mpIo = avio_alloc_context(buffer, kMovieReaderIoBufferSize, 0, this, movieReaderRead, nullptr, movieReaderSeek);
    if (mpIo == nullptr) {
        av_free(buffer);
        return RESULT_FAIL;
    }
    mpFormat = avformat_alloc_context();
    if (mpFormat == nullptr) return RESULT_FAIL;
    mpFormat->pb = mpIo;
    mpFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    mpFormat->interrupt_callback = AVIOInterruptCB{movieReaderInterrupt, this};
    mpFormat->probesize = kMovieReaderProbeBytes;
    mpFormat->max_analyze_duration = kMovieReaderAnalyzeMicroseconds;
    // No other demuxer is tried on what the stream holds.
    const AVInputFormat* demuxer = av_find_input_format(container);
    if (demuxer == nullptr || avformat_open_input(&mpFormat, nullptr, demuxer, nullptr) < 0) return RESULT_FAIL;
    if (avformat_find_stream_info(mpFormat, nullptr) < 0 || mStop != MovieReaderStop::None) return RESULT_FAIL;
    if (!openOutputs()) return RESULT_FAIL;
    mpPacket = av_packet_alloc();
    mpFrame = av_frame_alloc();
    if (mpPacket == nullptr || mpFrame == nullptr) return RESULT_FAIL;
    return RESULT_OK;
}

u32 MovieReader::open(ByteStream* stream, MovieContainer container) {
    close();
    mLastStop = MovieReaderStop::None;
    if (stream == nullptr) return RESULT_POINTER;
    auto state = std::make_unique<State>();
    const u32 result = state->open(stream, mLimits, container == MovieContainer::Avi ? "avi" : "asf");
    mLastStop = state->mStop;
    if (result == RESULT_OK) mpState = std::move(state);
    return result;
}

void MovieReader::setLimits(const MovieReaderLimits& limits) {
    mLimits = limits;
    if (mpState) mpState->mLimits = limits;
}

u32 MovieReader::getOutputCount(u32* pCount) const {
    if (pCount == nullptr) return RESULT_POINTER;
    if (!mpState) return RESULT_UNEXPECTED;
    *pCount = static_cast<u32>(mpState->mOutputs.size());
    return RESULT_OK;
}

u32 MovieReader::getOutputFormatCount(u32 output, u32* pCount) const {
    if (pCount == nullptr) return RESULT_POINTER;
    if (!mpState || output >= mpState->mOutputs.size()) return RESULT_INVALID_ARG;
    *pCount = 1;
    return RESULT_OK;
}

u32 MovieReader::getOutputFormat(u32 output, u32 index, OutputFormat* pFormat) const {
    if (pFormat == nullptr) return RESULT_POINTER;
    if (!mpState || output >= mpState->mOutputs.size() || index != 0) return RESULT_INVALID_ARG;
    *pFormat = mpState->mOutputs[output].mFormat;
    return RESULT_OK;
}

u32 MovieReader::setOutputProps(u32 output, const OutputFormat& format) {
    if (!mpState || output >= mpState->mOutputs.size()) return RESULT_INVALID_ARG;
    const OutputFormat& offered = mpState->mOutputs[output].mFormat;
    const bool same = format.mKind == offered.mKind && format.mSubtype == offered.mSubtype && !format.mTemporalCompression &&
                      format.mWidth == offered.mWidth && format.mHeight == offered.mHeight &&
                      format.mChannels == offered.mChannels && format.mRate == offered.mRate &&
                      format.mBitsPerSample == offered.mBitsPerSample;
    return same ? RESULT_OK : RESULT_INVALID_ARG;
}

u32 MovieReader::getStreamNumberForOutput(u32 output, u32* pStream) const {
    if (pStream == nullptr) return RESULT_POINTER;
    if (!mpState || output >= mpState->mOutputs.size()) return RESULT_INVALID_ARG;
    // Stream numbers start at 1; 0 stands for any stream.
    *pStream = static_cast<u32>(mpState->mOutputs[output].mpStream->index) + 1;
    return RESULT_OK;
}

u32 MovieReader::setOutputSetting(u32 output, const char* name, u32 value) {
    (void)value;
    if (!mpState || output >= mpState->mOutputs.size() || name == nullptr) return RESULT_INVALID_ARG;
    const std::string_view text(name);
    const MediaKind kind = mpState->mOutputs[output].mFormat.mKind;
    if (text == "VideoSampleDurations") return kind == MediaKind::Video ? RESULT_OK : RESULT_INVALID_ARG;
    if (text == "EnableDiscreteOutput" || text == "SpeakerConfig") return kind == MediaKind::Audio ? RESULT_OK : RESULT_INVALID_ARG;
    return RESULT_INVALID_ARG;
}

u32 MovieReader::setReadStreamSamples(u32 stream, bool compressed) {
    if (!mpState || compressed) return RESULT_INVALID_ARG;
    for (const MovieReaderOutput& output : mpState->mOutputs) {
        if (static_cast<u32>(output.mpStream->index) + 1 == stream) return RESULT_OK;
    }
    return RESULT_INVALID_ARG;
}

u32 MovieReader::getAttribute(const char* name, u64* pValue) const {
    if (pValue == nullptr) return RESULT_POINTER;
    if (!mpState || name == nullptr || std::string_view(name) != "Duration") return RESULT_FAIL;
    const int64_t duration = mpState->mpFormat->duration;
    if (duration == AV_NOPTS_VALUE || duration <= 0) return RESULT_FAIL;
    *pValue = static_cast<u64>(av_rescale_q(duration, AV_TIME_BASE_Q, kMovieReaderHundredNs));
    return RESULT_OK;
}

u32 MovieReader::setRange(u64 start, u64 duration) {
    (void)duration;
    if (!mpState) return RESULT_UNEXPECTED;
    State& state = *mpState;
    if (state.mStop != MovieReaderStop::None) return RESULT_FAIL;
    u64 length = 0;
    if (getAttribute("Duration", &length) == RESULT_OK && start >= length && start != 0) return RESULT_INVALID_REQUEST;
    state.beginCall();
    const bool sought = state.seekTo(start);
    mLastStop = state.mStop;
    return sought && state.mStop == MovieReaderStop::None ? RESULT_OK : RESULT_FAIL;
}

bool MovieReader::State::seekTo(u64 start) {
    const int64_t target = av_rescale_q(static_cast<int64_t>(start), kMovieReaderHundredNs, AV_TIME_BASE_Q);
    if (avformat_seek_file(mpFormat, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(mpFormat, -1, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(mpFormat, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        return false;
    }
    for (MovieReaderOutput& output : mOutputs) {
        avcodec_flush_buffers(output.mpCodec);
        output.mDrained = false;
    }
    mRangeStart = start;
    mEndOfFile = false;
    return true;
}

u64 MovieReader::State::frameTime(const MovieReaderOutput& output) const {
    int64_t pts = mpFrame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = mpFrame->pts;
    if (pts == AV_NOPTS_VALUE) return 0;
    const int64_t start = output.mpStream->start_time;
    if (start != AV_NOPTS_VALUE) pts -= start;
    const int64_t time = av_rescale_q(pts, output.mpStream->time_base, kMovieReaderHundredNs);
    return time > 0 ? static_cast<u64>(time) : 0;
}

bool MovieReader::State::convertVideo(const MovieReaderOutput& output, MediaSample* sample) {
    const u32 width = output.mFormat.mWidth;
    const u32 height = output.mFormat.mHeight;
    // Frames of another size than the opened one cannot fill the planes.
    if (mpFrame->width != static_cast<int>(width) || mpFrame->height != static_cast<int>(height)) return false;
    mpScale = sws_getCachedContext(mpScale, mpFrame->width, mpFrame->height, static_cast<AVPixelFormat>(mpFrame->format),
                                   static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
    if (mpScale == nullptr) return false;
    const size_t lumaSize = static_cast<size_t>(width) * height;
    const size_t chromaSize = lumaSize / 4;
    sample->mBytes.resize(lumaSize + 2 * chromaSize);
    u8* luma = sample->mBytes.data();
    // YV12 keeps V before U.
    u8* planes[4] = {luma, luma + lumaSize + chromaSize, luma + lumaSize, nullptr};
    int strides[4] = {static_cast<int>(width), static_cast<int>(width / 2), static_cast<int>(width / 2), 0};
    const int rows = sws_scale(mpScale, mpFrame->data, mpFrame->linesize, 0, mpFrame->height, planes, strides);
    return rows == static_cast<int>(height);
}

bool MovieReader::State::convertAudio(const MovieReaderOutput& output, MediaSample* sample) {
    const int channels = static_cast<int>(output.mFormat.mChannels);
    if (mpFrame->ch_layout.nb_channels != channels || mpFrame->sample_rate <= 0) return false;
    if (mpResample == nullptr) {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels);
        if (swr_alloc_set_opts2(&mpResample, &outLayout, AV_SAMPLE_FMT_S16, PCM_RATE, &mpFrame->ch_layout,
                                static_cast<AVSampleFormat>(mpFrame->format), mpFrame->sample_rate, 0, nullptr) < 0 ||
            swr_init(mpResample) < 0) {
            swr_free(&mpResample);
            return false;
        }
    }
    const int capacity = swr_get_out_samples(mpResample, mpFrame->nb_samples);
    if (capacity < 0) return false;
    sample->mBytes.resize(static_cast<size_t>(capacity) * channels * 2);
    u8* out[1] = {sample->mBytes.data()};
    const int produced = swr_convert(mpResample, out, capacity, const_cast<const uint8_t**>(mpFrame->extended_data),
                                     mpFrame->nb_samples);
    if (produced < 0) return false;
    sample->mBytes.resize(static_cast<size_t>(produced) * channels * 2);
    sample->mDuration = static_cast<u64>(produced) * 10000000ull / PCM_RATE;
    return true;
}

// One frame of `output` if it has one ready; *pKept tells whether it counts.
bool MovieReader::State::receive(MovieReaderOutput& output, u32 index, MediaSample* sample, bool* pKept) {
    (void)index;
    *pKept = false;
    const int result = avcodec_receive_frame(output.mpCodec, mpFrame);
    if (result == AVERROR_EOF) {
        output.mDrained = true;
        return false;
    }
    if (result < 0) {
        // A decoder that gives nothing more after the end counts as drained.
        if (mEndOfFile) output.mDrained = true;
        return false;
    }
    sample->mTime = frameTime(output);
    sample->mStream = static_cast<u32>(output.mpStream->index) + 1;
    sample->mFlags = 0;
    bool converted = false;
    if (output.mFormat.mKind == MediaKind::Video) {
        sample->mDuration = output.mFormat.mTimePerFrame;
        if (mpFrame->key_frame != 0) sample->mFlags |= SAMPLE_CLEAN_POINT;
        converted = convertVideo(output, sample);
        // An unreadable frame still takes its slot, marked as lost.
        if (!converted) {
            sample->mBytes.clear();
            sample->mFlags |= SAMPLE_DATA_LOSS;
        }
        *pKept = sample->mTime >= mRangeStart;
    } else {
        sample->mFlags |= SAMPLE_CLEAN_POINT;
        converted = convertAudio(output, sample);
        *pKept = converted && !sample->mBytes.empty() && sample->mTime + sample->mDuration > mRangeStart;
    }
    av_frame_unref(mpFrame);
    return true;
}

u32 MovieReader::State::decodeNext(MediaSample* sample) {
    for (;;) {
        if (!withinCall()) return RESULT_FAIL;
        bool anyLeft = false;
        for (u32 i = 0; i < mOutputs.size(); ++i) {
            MovieReaderOutput& output = mOutputs[i];
            bool kept = false;
            while (receive(output, i, sample, &kept)) {
                if (kept) return RESULT_OK;
            }
            anyLeft = anyLeft || !output.mDrained;
        }
        if (mEndOfFile) {
            if (!anyLeft) return RESULT_NO_MORE_SAMPLES;
            continue;
        }
        const int result = av_read_frame(mpFormat, mpPacket);
        if (result < 0) {
            if (mStop != MovieReaderStop::None) return RESULT_FAIL;
            // End of the file (or an unreadable rest): drain what the decoders hold.
            mEndOfFile = true;
            for (MovieReaderOutput& output : mOutputs) avcodec_send_packet(output.mpCodec, nullptr);
            continue;
        }
        for (MovieReaderOutput& output : mOutputs) {
            if (output.mpStream->index == mpPacket->stream_index) avcodec_send_packet(output.mpCodec, mpPacket);
        }
        av_packet_unref(mpPacket);
    }
}

u32 MovieReader::nextSample(MediaSample* pSample) {
    if (pSample == nullptr) return RESULT_POINTER;
    if (!mpState) return RESULT_UNEXPECTED;
    State& state = *mpState;
    if (state.mStop != MovieReaderStop::None) return RESULT_FAIL;
    state.beginCall();
    const u32 result = state.decodeNext(pSample);
    mLastStop = state.mStop;
    return state.mStop == MovieReaderStop::None ? result : RESULT_FAIL;
}

} // namespace nMedia
