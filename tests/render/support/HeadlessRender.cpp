#include "render/support/HeadlessRender.h"

#include <cstring>

#include "render/objects/DrawResource.h"

std::vector<u8> HeadlessRender::readBackFrom(nGpu::Context& context, nGpu::Resource* resource, u32 subresource,
                                             u32 rowBytes, u32 rows) {
    std::vector<u8> bytes;
    nGpu::Resource* staging = nDraw::Buffer::createStagingCopy(resource);
    if (staging == nullptr) return bytes;
    nGpu::MappedSubresource mapped;
    if (!nGpu::failed(context.map(staging, subresource, nGpu::kMapRead, 0, &mapped))) {
        bytes.resize(size_t(rowBytes) * rows);
        for (u32 row = 0; row < rows; ++row) {
            std::memcpy(&bytes[size_t(row) * rowBytes], static_cast<const u8*>(mapped.mpData) + size_t(row) * mapped.mRowPitch,
                        rowBytes);
        }
        context.unmap(staging, subresource);
    }
    staging->release();
    return bytes;
}
