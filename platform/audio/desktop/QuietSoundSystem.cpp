#include "platform/audio/QuietSoundSystem.h"

#include <dlfcn.h>

namespace audio {

namespace {

void sayNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundSystem()
{
    // The ALSA that SDL loads when it tries that driver: the same library, loaded once, whose
    // message handler is replaced for the process. It stays loaded, the handler with it.
    static const bool quietened = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa)
            return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        const auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return setHandler && setHandler(sayNothing) == 0;
    }();
    (void)quietened;
}

}  // namespace audio
