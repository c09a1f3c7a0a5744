// Loads fuzzer bytes as a motion list. For a list that loads, every motion
// is bound to the joints of a generated model (each joint track's cursor in
// the joint's work record, found by joint number) and every track is sampled
// at frames 0 .. F-1, backward, at frames taken from the input and at ones
// that are not finite, so any offset or key walk that left the image shows.
// The same input is then read as float track records laid over its bytes
// (each key offset turned into an address inside the input, as an owning
// loader would), sampled with cursors bounded by the input's end. Every
// motion is also played on the model's layers for a few updates.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "TextureFuzzSupport.h"
#include "core/io/KxMemoryStream.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model_fixture/ModelWriter.h"

namespace {

sRender* gRender = nullptr;
rModel* gModel = nullptr;
uModel* gUnit = nullptr;

constexpr u32 MAX_FRAMES = 256;
// What the reads of spans and key-frame keys add up to, so they are not optimised away.
volatile u32 gSink = 0;

rModel* generatedModel() {
    std::vector<uint8_t> bytes = nModelFixture::writeModel(nModelFixture::arm());
    rModel* model = kxNew<rModel>();
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    if (!model->load(stream) || !model->postLoad()) abort();
    return model;
}

// Frames from the input's bytes, and a few that are not finite.
std::vector<f32> oddFrames(const uint8_t* data, size_t size) {
    std::vector<f32> frames = {-1.0f, 1e30f, std::numeric_limits<f32>::infinity(),
                               std::numeric_limits<f32>::quiet_NaN(), 0.5f};
    for (size_t at = 0; at + 4 <= size && frames.size() < 32; at += 97) {
        f32 frame;
        std::memcpy(&frame, data + at, 4);
        frames.push_back(frame);
    }
    return frames;
}

void sampleAll(KxTrackCursor& cursor, u32 frameNum, const std::vector<f32>& odd) {
    const u32 frames = frameNum < MAX_FRAMES ? frameNum : MAX_FRAMES;
    for (u32 f = 0; f < frames; ++f) cursor.sample(f32(f));
    for (u32 f = frames; f > 0; --f) cursor.sample(f32(f - 1) + 0.25f);
    for (f32 frame : odd) cursor.sample(frame);
}

void playMotions(const rMotionList& list, const std::vector<f32>& odd) {
    uModel::Motion::JointWork* work = gUnit->getMotionLayer(0).mpJointWork;
    for (u32 m = 0; m < list.getMotionNum(); ++m) {
        const rMotionList::Motion* motion = list.getMotion(m);
        if (motion == nullptr) continue;
        const u32 frames = rMotionList::read(motion, &rMotionList::Motion::mFrameNum);
        const u32 tracks = rMotionList::read(motion, &rMotionList::Motion::mTrackNum);
        KxTrackCursor root;
        for (u32 t = 0; t < tracks && t < 4096; ++t) {
            const rMotionList::Track* track = rMotionList::getTrack(motion, t);
            const u8 usage = rMotionList::read(track, &rMotionList::Track::mUsage);
            const u8 jointNo = rMotionList::read(track, &rMotionList::Track::mJointNo);
            const uModel::Joint* joint = gUnit->findJoint(jointNo);
            KxTrackCursor* cursor = &root;
            if (usage <= rMotionList::USAGE_SCALE) {
                if (joint == nullptr) continue;
                uModel::Motion::JointWork& slot = work[joint - gUnit->getJoint(0)];
                cursor = usage == 0 ? &slot.mRotation : usage == 1 ? &slot.mTranslation : &slot.mScale;
            }
            cursor->init(reinterpret_cast<const u8*>(track), list.getImageEnd());
            sampleAll(*cursor, frames, odd);
        }
        for (u32 page = 0; page < rMotionList::SEQUENCE_PAGES; ++page) {
            const rMotionList::SequencePage* record = rMotionList::getSequencePage(motion, page);
            if (record == nullptr) continue;
            const s32 count = rMotionList::read(record, &rMotionList::SequencePage::mSpanNum);
            const auto* spans = rMotionList::address<u8>(record, &rMotionList::SequencePage::mSpans);
            for (s32 s = 0; s < count && s < 4096; ++s) gSink = gSink + spans[8 * s] + spans[8 * s + 7];
        }
        for (u32 k = 0; k < rMotionList::getKeyFrameTrackNum(motion); ++k) {
            const rMotionList::KeyFrameTrack* channel = rMotionList::getKeyFrameTrack(motion, k);
            if (channel == nullptr) continue;
            const s32 count = rMotionList::read(channel, &rMotionList::KeyFrameTrack::mKeyNum);
            const auto* keys = rMotionList::address<rMotionList::KeyFrameKey>(channel, &rMotionList::KeyFrameTrack::mKeys);
            for (s32 i = 0; i < count && i < 4096; ++i) {
                gSink = gSink + rMotionList::read(keys + i, &rMotionList::KeyFrameKey::mValue);
            }
        }
    }
}

// Plays every motion of the list for a few updates on a fresh model, on
// layers and with attribute bits taken from the input (mirrored, additive,
// override, no loop, backward, looping far past the end), so every binding,
// advance, key-frame and sequence walk runs over the loaded image.
void playLayers(rMotionList& list, const uint8_t* data, size_t size) {
    uModel* unit = kxNew<uModel>();
    unit->setModel(gModel);
    unit->setMotionList(&list, 0);
    unit->setBlendNum(4);
    const u32 count = list.getMotionNum() < 64 ? list.getMotionNum() : 64;
    for (u32 m = 0; m < count; ++m) {
        const uint8_t pick = size > 0 ? data[m % size] : 0;
        const u32 attr = u32(pick) << 2 & 0x1FFDFC;  // bits 2-20 but not 17
        const f32 speed = (pick & 1) != 0 ? -2.5f : (pick & 2) != 0 ? 1000.0f : 1.0f;
        unit->playMotionLayer(m % 4, m, f32(pick & 7), f32(pick >> 3), speed, attr);
        for (u32 update = 0; update < 4; ++update) unit->move();
        for (u32 page = 0; page < rMotionList::SEQUENCE_PAGES; ++page) {
            gSink = gSink + unit->getMotionLayer(m % 4).getSequenceBits(page, -5, 1 << 20);
        }
    }
    kxDelete(unit);
}

void sampleFloatTracks(const uint8_t* data, size_t size, const std::vector<f32>& odd) {
    std::vector<u8> image(data, data + size);
    for (size_t at = 0; at + sizeof(KxFloatTrack) <= size && at < 64 * sizeof(KxFloatTrack); at += sizeof(KxFloatTrack)) {
        u8 record[sizeof(KxFloatTrack)];
        std::memcpy(record, image.data() + at, sizeof(record));
        u64 offset;
        std::memcpy(&offset, record + KxFloatTrackLayout::KEYS, sizeof(offset));
        const u64 address = offset != 0 && offset < size ? u64(reinterpret_cast<uintptr_t>(image.data() + offset)) : 0;
        std::memcpy(record + KxFloatTrackLayout::KEYS, &address, sizeof(address));
        KxFloatTrackCursor cursor;
        cursor.init(record, image.data() + image.size());
        for (u32 f = 0; f < 64; ++f) cursor.sample(f32(f));
        for (u32 f = 64; f > 0; --f) cursor.sample(f32(f) - 0.5f);
        for (f32 frame : odd) cursor.sample(frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRender = startFuzzRender();
    gModel = generatedModel();
    gUnit = kxNew<uModel>();
    gUnit->setModel(gModel);
    if (gUnit->getJointNum() != 3 || gUnit->getMotionLayer(0).mpJointWork == nullptr) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<f32> odd = oddFrames(data, size);
    rMotionList* list = kxNew<rMotionList>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (list->load(stream)) {
        playMotions(*list, odd);
        playLayers(*list, data, size);
    }
    kxDelete(list);
    sampleFloatTracks(data, size, odd);
    flushFuzzRender(gRender);
    return 0;
}
