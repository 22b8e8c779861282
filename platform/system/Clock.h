#pragma once
// The millisecond clock of the show, of the music switch and of the lens-flare fades. The real
// source is the system's millisecond counter, wrapping at 32 bits; a capture run replaces it with
// one driven by its frame counter, so that a slow machine makes the same frames as a fast one.

#include <cstdint>
#include <functional>

namespace sys {

// Milliseconds from an arbitrary start; wraps around at 2^32.
uint32_t milliseconds();

// Replaces the source of milliseconds(); an empty function restores the system counter.
void setMillisecondSource(std::function<uint32_t()> source);

// Makes the system counter read `reading` now and go on from there: a show that starts at a tick
// after a seek reads what a play from tick 0 reads there, the clock its lens flares' fades are on.
void setSystemMillisecondsNow(uint32_t reading);

// Replaces the source of milliseconds() for as long as it lives, then gives back the one before.
class ScopedMillisecondSource {
public:
    explicit ScopedMillisecondSource(std::function<uint32_t()> source);
    ~ScopedMillisecondSource();
    ScopedMillisecondSource(const ScopedMillisecondSource&) = delete;
    ScopedMillisecondSource& operator=(const ScopedMillisecondSource&) = delete;

private:
    std::function<uint32_t()> previous_;
};

// The clock's step between two readings, in ticks (1/20 s): the unsigned difference is taken as a
// signed 32-bit number, so a wrap of the counter still gives a small positive step.
double ticksBetween(uint32_t earlier, uint32_t later);

}  // namespace sys
