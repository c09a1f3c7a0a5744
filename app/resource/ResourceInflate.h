#pragma once
// The inflate loop of the resource manager's entry streams: fills the output
// that the z_stream points at, asking `refill` for more input whenever it
// runs dry. `refill` answers ready (input set), exhausted (no more input:
// the output stays short) or failed.
#include <zlib.h>

enum class InflateInput { ready, exhausted, failed };
enum class InflateResult { open, ended, failed };

template <class Refill>
InflateResult kxInflateInto(z_stream& state, Refill&& refill) {
    while (state.avail_out != 0) {
        if (state.avail_in == 0) {
            const InflateInput input = refill();
            if (input == InflateInput::failed) return InflateResult::failed;
            if (input == InflateInput::exhausted) return InflateResult::open;
        }
        const int status = inflate(&state, Z_NO_FLUSH);
        if (status == Z_STREAM_END) return InflateResult::ended;
        if (status != Z_OK && status != Z_BUF_ERROR) return InflateResult::failed;
        // No progress with input left: the data is damaged.
        if (status == Z_BUF_ERROR && state.avail_in != 0) return InflateResult::failed;
    }
    return InflateResult::open;
}
