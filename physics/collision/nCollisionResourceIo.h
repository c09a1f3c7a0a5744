#pragma once
// The stream ends of the collision resources: a load reads through a
// bounded reader whose limit is the data left in the stream, a save writes
// through a writer and reports whether everything reached the stream.
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "physics/collision/nCollisionImage.h"

namespace nCollision {

inline constexpr u32 RESOURCE_BUFFER_SIZE = 4096;

template <class Resource>
bool loadBounded(KxStream& stream, Resource& resource) {
    KxBinaryReader reader(&stream, RESOURCE_BUFFER_SIZE);
    KxBoundedReader bounded(reader, remainingBytes(reader, stream));
    return resource.read(bounded);
}

template <class Resource>
bool saveWritten(KxStream& stream, const Resource& resource) {
    KxBinaryWriter writer(&stream, RESOURCE_BUFFER_SIZE, 16);
    return resource.write(writer) && writer.flush();
}

}  // namespace nCollision
