/*
 * Readings come from a replaceable function when one is set, otherwise from SDL's tick count plus
 * an offset; both are function-local statics, built on first use.
 */
#include "platform/system/Clock.h"

#include <SDL2/SDL_timer.h>

#include <utility>

namespace sys {

namespace {
std::function<uint32_t()>& source()
{
    static std::function<uint32_t()> current;
    return current;
}

uint32_t& systemOffset()
{
    static uint32_t offset = 0;
    return offset;
}
}  // namespace

uint32_t milliseconds()
{
    if (source())
        return source()();
    return SDL_GetTicks() + systemOffset();
}

void setSystemMillisecondsNow(uint32_t reading)
{
    // Unsigned arithmetic wraps, so a reading below SDL's count works too: 100 wanted at SDL's 300
    // stores 2^32 - 200, and adding 300 gives 100 again.
    systemOffset() = reading - SDL_GetTicks();
}

void setMillisecondSource(std::function<uint32_t()> replacement)
{
    source() = std::move(replacement);
}

ScopedMillisecondSource::ScopedMillisecondSource(std::function<uint32_t()> replacement)
    : previous_(std::exchange(source(), std::move(replacement)))
{
}

ScopedMillisecondSource::~ScopedMillisecondSource()
{
    source() = std::move(previous_);
}

double ticksBetween(uint32_t earlier, uint32_t later)
{
    const auto elapsed = static_cast<int32_t>(later - earlier);
    return elapsed * 0.02;
}

}  // namespace sys
