#pragma once
// Reading and writing the collision layer's data blocks in memory, and a
// recorder of grid visits, for the grid, height-field, hierarchy and
// collision-object tests.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxMemoryStream.h"
#include "physics/collision/cGridCollision.h"

namespace nCollisionBlockTest {

// Bytes as a stream with its reader and a bounded view of all of them.
struct Input {
    Input(const uint8_t* data, size_t size) : reader(&stream, 64), bounded(reader, size) {
        stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    }
    explicit Input(const std::vector<uint8_t>& bytes) : Input(bytes.data(), bytes.size()) {}
    KxMemoryStream stream;
    KxBinaryReader reader;
    KxBoundedReader bounded;
};

template <class Write>
std::vector<uint8_t> written(Write write) {
    KxMemoryStream stream;
    {
        KxBinaryWriter writer(&stream, 256, 4);
        write(writer);
        writer.flush();
    }
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

using Cell = std::pair<u32, u32>;

// Every cell-element call of a traversal, in order.
struct Visits {
    struct Call {
        u32 column, row, element, stamp, depth;
    };
    std::vector<Call> calls;
    s32 answer = 0;  // what every call answers

    std::vector<Cell> cells() const {
        std::vector<Cell> out;
        for (const Call& call : calls) out.push_back({call.column, call.row});
        return out;
    }
    static s32 record(void* context, u32 column, u32 row, u32 element, void*, const cGridCollision::QueryStamp* stamp) {
        Visits* visits = static_cast<Visits*>(context);
        visits->calls.push_back({column, row, element, stamp->mStamp, stamp->mDepth});
        return visits->answer;
    }
};

inline KxAABB box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) { return {{x0, y0, z0, 0}, {x1, y1, z1, 0}}; }

}  // namespace nCollisionBlockTest
