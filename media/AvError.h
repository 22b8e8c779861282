#pragma once
// libav's words for one of its error codes.

extern "C" {
#include <libavutil/error.h>
}

#include <string>

inline std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
