#pragma once
// What the C++ library of the browser build (emscripten 3.1.6's libc++) lacks of C++20 and the
// player uses: std::bit_cast, floating-point std::from_chars and std::make_shared of an array.
// The web build includes this header before every C++ source; each part steps aside once the
// library has its own.

#ifdef __cplusplus

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000
// The text from `first` to `last` read as strtod reads it in the "C" locale (the only one the
// browser build has), limited to what std::from_chars accepts: no leading blanks or plus sign, no
// hexadecimal prefix.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general)
{
    (void)format;
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, errc::invalid_argument};
    const string text(first, last);
    if (text.find_first_of("xX") != string::npos)
        return {first, errc::invalid_argument};
    char* end = nullptr;
    const double read = strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (read == HUGE_VAL || read == -HUGE_VAL)
        return {stop, errc::result_out_of_range};
    value = read;
    return {stop, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general)
{
    double wide = 0.0;
    const from_chars_result result = from_chars(first, last, wide, format);
    if (result.ec == errc())
        value = static_cast<float>(wide);
    return result;
}

template <class T>
    requires is_unbounded_array_v<T>
shared_ptr<T> make_shared(size_t count)
{
    return shared_ptr<T>(new remove_extent_t<T>[count](), default_delete<T>());
}
#endif

}  // namespace std

#endif
