#include "gui/message/rGUIMessage.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/math/KxCrc32.h"
#include "core/object/KxDefineClass.h"
#include "gui/system/GUIResourceBlock.h"

KX_DEFINE_CLASS(rGUIMessage, cResource, 0);

// A label record as the file holds it.
struct rGUIMessage::FileLabel {
    u32 mIndex;
    u32 mChecksum2;
    u32 mChecksum3;
    u32 mReserved;
    u64 mTextOffset;
    u64 mNext;
};
static_assert(sizeof(rGUIMessage::Label) == 32);

rGUIMessage::rGUIMessage() { mAttr = ATTR_NATIVE; }

rGUIMessage::~rGUIMessage() { releaseData(); }

void* rGUIMessage::allocData(u64 size) { return nGUI::allocClassBlock(rGUIMessage::DTI, size); }

void rGUIMessage::freeData(void* block) { nGUI::freeClassBlock(rGUIMessage::DTI, block); }

rGUIMessage::Checksums rGUIMessage::computeChecksums(const char* text) {
    Checksums sums{};
    sums.c1 = kxCrc32(text, 0xFFFFFFFFu);
    sums.c2 = kxCrc32(text, sums.c1);
    sums.c3 = kxCrc32(text, sums.c2);
    return sums;
}

void rGUIMessage::releaseData() {
    for (void* block : {static_cast<void*>(mpLabels), static_cast<void*>(mpLabelText), static_cast<void*>(mpName),
                        static_cast<void*>(mpMessageText), static_cast<void*>(mpMessages)}) {
        freeData(block);
    }
    mpLabels = nullptr;
    mpLabelText = nullptr;
    mpName = nullptr;
    mpMessageText = nullptr;
    mpMessages = nullptr;
    mLabelCount = mLabelTextSize = mMessageCount = mMessageTextSize = 0;
    mHeaderWord = 0xFFFFFFFFu;
    mHeaderWord2 = 0;
    std::memset(mpBuckets, 0, sizeof(mpBuckets));
}

bool rGUIMessage::load(KxStream& stream) {
    releaseData();
    nGUI::ResourceReader file(stream);
    if (!file.readMagic(MAGIC)) return false;
    KxBoundedReader& in = file.in();
    const u32 version = in.readU32();
    if (in.hasFailed() || version != VERSION) return false;
    mVersion = version;
    const u32 headerWord = in.readU32();
    const u64 headerWord2 = in.readU64();
    mLabelCount = in.readU32();
    const u32 messages = in.readU32();
    const u32 labelTextSize = in.readU32();
    const u32 messageTextSize = in.readU32();
    const u32 nameLength = in.readU32();
    bool ok = !in.hasFailed() && nameLength < in.remaining();
    if (ok) {
        mpName = static_cast<char*>(allocData(u64{nameLength} + 1));
        ok = mpName != nullptr && in.read(mpName, nameLength + 1) && mpName[nameLength] == '\0';
    }
    mMessageCount = messages;
    ok = ok && readLabels(in, labelTextSize) && readMessages(in, messageTextSize);
    if (!ok) {
        releaseData();
        return false;
    }
    mHeaderWord = headerWord;
    mHeaderWord2 = headerWord2;
    return true;
}

bool rGUIMessage::readLabels(KxBoundedReader& in, u32 labelTextSize) {
    if (mLabelCount == 0) {
        if (labelTextSize == 0) return true;
    } else if (u64{mLabelCount} * LABEL_SIZE + BUCKET_NUM * 8 > in.remaining()) {
        return false;
    }
    FileLabel* records = nullptr;
    u64 buckets[BUCKET_NUM] = {};
    if (mLabelCount != 0) {
        records = static_cast<FileLabel*>(allocData(u64{mLabelCount} * LABEL_SIZE));
        if (records == nullptr || !in.read(records, mLabelCount * LABEL_SIZE) || !in.read(buckets, sizeof(buckets))) {
            freeData(records);
            return false;
        }
    }
    bool ok = labelTextSize <= in.remaining();
    if (ok && labelTextSize != 0) {
        mpLabelText = static_cast<char*>(allocData(labelTextSize));
        ok = mpLabelText != nullptr && in.read(mpLabelText, labelTextSize);
        mLabelTextSize = labelTextSize;
    }
    // The records become the label table in place: same size, pointers for
    // offsets and references.
    ok = ok && linkLabels(records, buckets, labelTextSize);
    if (!ok) freeData(records);
    return ok;
}

bool rGUIMessage::linkLabels(const FileLabel* records, const u64* buckets, u32 labelTextSize) {
    if (mLabelCount == 0) return true;
    auto resolve = [this](u64 reference, Label*& out) {
        if (reference == REFERENCE_NONE) {
            out = nullptr;
        } else if (reference == REFERENCE_FIRST) {
            out = mpLabels;
        } else if (reference < mLabelCount) {
            out = mpLabels + reference;
        } else {
            return false;
        }
        return true;
    };
    mpLabels = reinterpret_cast<Label*>(const_cast<FileLabel*>(records));
    for (u32 i = 0; i < mLabelCount; ++i) {
        const FileLabel record = records[i];
        const u64 offset = record.mTextOffset;
        if (offset >= labelTextSize || std::memchr(mpLabelText + offset, '\0', labelTextSize - offset) == nullptr) {
            mpLabels = nullptr;
            return false;
        }
        Label& label = mpLabels[i];
        label.mpText = mpLabelText + offset;
        if (!resolve(record.mNext, label.mpNext)) {
            mpLabels = nullptr;
            return false;
        }
    }
    for (u32 b = 0; b < BUCKET_NUM; ++b) {
        if (!resolve(buckets[b], mpBuckets[b])) {
            mpLabels = nullptr;
            std::memset(mpBuckets, 0, sizeof(mpBuckets));
            return false;
        }
    }
    if (!chainsEnd()) {
        mpLabels = nullptr;
        std::memset(mpBuckets, 0, sizeof(mpBuckets));
        return false;
    }
    return true;
}

// Every bucket's chain ends within the label count (no loop).
bool rGUIMessage::chainsEnd() const {
    for (const Label* head : mpBuckets) {
        u32 steps = 0;
        for (const Label* label = head; label != nullptr; label = label->mpNext) {
            if (++steps > mLabelCount) return false;
        }
    }
    return true;
}

bool rGUIMessage::readMessages(KxBoundedReader& in, u32 messageTextSize) {
    // Each message takes at least its terminating zero.
    if (messageTextSize > in.remaining() || mMessageCount > messageTextSize) return false;
    mMessageTextSize = messageTextSize;
    if (messageTextSize != 0) {
        mpMessageText = static_cast<char*>(allocData(messageTextSize));
        if (mpMessageText == nullptr || !in.read(mpMessageText, messageTextSize)) return false;
    }
    if (mMessageCount == 0) return true;
    mpMessages = static_cast<const char**>(allocData(u64{mMessageCount} * sizeof(const char*)));
    if (mpMessages == nullptr) return false;
    u32 at = 0;
    for (u32 i = 0; i < mMessageCount; ++i) {
        const void* end = at < messageTextSize ? std::memchr(mpMessageText + at, '\0', messageTextSize - at) : nullptr;
        if (end == nullptr) return false;
        mpMessages[i] = mpMessageText + at;
        at = static_cast<u32>(static_cast<const char*>(end) - mpMessageText) + 1;
    }
    return true;
}

u64 rGUIMessage::referenceOf(const Label* label) const {
    if (label == nullptr) return REFERENCE_NONE;
    const u64 index = static_cast<u64>(label - mpLabels);
    return index == 0 ? REFERENCE_FIRST : index;
}

bool rGUIMessage::save(KxStream& stream) {
    KxBinaryWriter out(&stream, 4096, 4096);
    const u32 nameLength = static_cast<u32>(std::strlen(getName()));
    out.writeU32(MAGIC);
    out.writeU32(mVersion);
    out.writeU32(mHeaderWord);
    out.writeU64(mHeaderWord2);
    for (u32 value : {mLabelCount, mMessageCount, mLabelTextSize, mMessageTextSize, nameLength}) out.writeU32(value);
    out.writeBytes(getName(), nameLength + 1);
    if (mLabelCount != 0) {
        for (u32 i = 0; i < mLabelCount; ++i) {
            const Label& label = mpLabels[i];
            out.writeU32(label.mIndex);
            out.writeU32(label.mChecksum2);
            out.writeU32(label.mChecksum3);
            out.writeU32(label.mReserved);
            out.writeU64(static_cast<u64>(label.mpText - mpLabelText));
            out.writeU64(referenceOf(label.mpNext));
        }
        for (const Label* head : mpBuckets) out.writeU64(referenceOf(head));
    }
    if (mLabelTextSize != 0) out.writeBytes(mpLabelText, mLabelTextSize);
    if (mMessageTextSize != 0) out.writeBytes(mpMessageText, mMessageTextSize);
    out.flush();
    return true;
}

const char* rGUIMessage::getMessage(u32 index) const {
    return index < mMessageCount && mpMessages != nullptr ? mpMessages[index] : "";
}

const rGUIMessage::Label* rGUIMessage::findLabel(const char* text) const {
    if (text == nullptr || mLabelCount == 0) return nullptr;
    const Checksums sums = computeChecksums(text);
    for (const Label* label = mpBuckets[sums.c1 & 0xFF]; label != nullptr; label = label->mpNext) {
        if (label->mChecksum2 != sums.c2 || label->mChecksum3 != sums.c3) continue;
        if ((label->mIndex & FLAG_SHARED_CHECKSUMS) == 0 || std::strcmp(label->mpText, text) == 0) return label;
    }
    return nullptr;
}

s32 rGUIMessage::getMessageIndex(const char* text) const {
    const Label* label = findLabel(text);
    return label != nullptr ? static_cast<s32>(label->mIndex & INDEX_MASK) : -1;
}

bool rGUIMessage::isValidMessage(const char* text) {
    if (text == nullptr) return true;
    for (const char* placeholder : {"Invalid Message", "DUMMY", "HARDUMMY"}) {
        if (std::strcmp(text, placeholder) == 0) return false;
    }
    return true;
}
