#include "physics/chain/rCnsTinyChain.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rCnsTinyChain, rConstraint, 0);

rCnsTinyChain::rCnsTinyChain() = default;

rCnsTinyChain::~rCnsTinyChain() { clear(); }

void rCnsTinyChain::clear() {
    std::memset(&mHeader, 0, sizeof(mHeader));
    if (mpGroups != nullptr) kxAllocatorOf(&DTI)->free(mpGroups);
    if (mpNodes != nullptr) kxAllocatorOf(&DTI)->free(mpNodes);
    mpGroups = nullptr;
    mpNodes = nullptr;
}

void* rCnsTinyChain::allocRecords(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return allocator != nullptr ? allocator->alloc(size, 16) : nullptr;
}

bool rCnsTinyChain::load(KxStream& stream) {
    clear();
    const u64 available = stream.getSize() > stream.tell() ? u64{stream.getSize()} - stream.tell() : 0;
    bool loaded = false;
    {
        KxBinaryReader reader(&stream, READER_BUFFER_SIZE);
        u32 id = 0;
        u32 priority = 0;
        Header header;
        if (readTaggedHeader(reader, TAG, VERSION, id, priority) && readExact(reader, &header, sizeof(header))) {
            // The counts are bounded by the stream before anything is allocated.
            const u64 body = u64{header.mGroupNum} * sizeof(GroupRecord) + u64{header.mNodeNum} * sizeof(NodeRecord);
            const u64 start = TAGGED_HEADER_SIZE + sizeof(Header);
            if (available >= start && body <= available - start) {
                mID = id;
                mPri = priority;
                mHeader = header;
                loaded = readRecords(reader);
            }
        }
    }
    if (!loaded) clear();
    return loaded;
}

bool rCnsTinyChain::readRecords(KxBinaryReader& reader) {
    const u32 groups = mHeader.mGroupNum;
    const u32 nodes = mHeader.mNodeNum;
    if (groups != 0) {
        mpGroups = static_cast<GroupRecord*>(allocRecords(u64{groups} * sizeof(GroupRecord)));
        if (mpGroups == nullptr || !readExact(reader, mpGroups, groups * u32(sizeof(GroupRecord)))) return false;
    }
    if (nodes != 0) {
        mpNodes = static_cast<NodeRecord*>(allocRecords(u64{nodes} * sizeof(NodeRecord)));
        if (mpNodes == nullptr || !readExact(reader, mpNodes, nodes * u32(sizeof(NodeRecord)))) return false;
    }
    // The unit walks the node records in one run across the groups.
    u64 claimed = 0;
    for (u32 g = 0; g < groups; ++g) claimed += mpGroups[g].mNodeNum;
    return claimed <= nodes;
}
