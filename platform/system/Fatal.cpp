#include "platform/system/Fatal.h"

#include <cstdio>
#include <cstdlib>

namespace sys {

void endShow(std::string_view reason)
{
    std::fprintf(stderr, "sarvelin: %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::fflush(stderr);
    std::_Exit(1);
}

void endShowAtExitTick()
{
    endShowAfterReportedFailure();
}

void endShowAfterReportedFailure()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace sys
