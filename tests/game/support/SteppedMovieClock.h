#pragma once
// A movie clock the test moves by hand: installed, it stands in for the
// wall clock of every movie, so a movie's frames follow the test's frames
// however loaded the machine is; leaving it puts the wall clock back.
#include <atomic>

#include "platform/types.h"
#include "fx/movie/uMovie.h"

class SteppedMovieClock {
public:
    explicit SteppedMovieClock(u32 startMs = 10000) {
        now().store(startMs);
        uMovie::setClock(read);
    }
    ~SteppedMovieClock() { uMovie::setClock(nullptr); }
    SteppedMovieClock(const SteppedMovieClock&) = delete;
    SteppedMovieClock& operator=(const SteppedMovieClock&) = delete;

    void step(u32 ms) { now() += ms; }

private:
    static std::atomic<u32>& now() {
        static std::atomic<u32> clock{0};
        return clock;
    }
    static u32 read() { return now().load(); }
};
