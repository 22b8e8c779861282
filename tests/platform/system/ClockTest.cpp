// The show's millisecond clock set to read a given time, as a show started at a tick after a seek
// sets it.

#include "platform/system/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, TheSystemCounterReadsWhatItIsSetToAndGoesOnFromThere)
{
    for (uint32_t reading : {176250u, 4294967000u}) {     // the second wraps within a second
        sys::setSystemMillisecondsNow(reading);
        const uint32_t first = sys::milliseconds();
        const uint32_t later = sys::milliseconds();
        EXPECT_LT(first - reading, 1000u) << reading;
        EXPECT_LT(later - first, 1000u) << reading;
    }
}

}  // namespace
