/*
 * Loads a tracker module whole into memory, hands it to libopenmpt and renders it through the
 * Channel interface. openModuleChannel reads the bytes, creates the module, sets its render
 * options and only then wraps it, so a ModuleChannel starts out with a usable module and owns it
 * until destruction. The playing position is kept inside the library's module, where render
 * advances it and seek moves it.
 */
#include "platform/audio/ModuleChannel.h"

#include "platform/audio/Audio.h"

#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <vector>

namespace audio {

namespace {

// 256 x 1048576 = 268435456 bytes, which fits even a 32-bit long; a larger file is refused before
// memory is set aside for it.
constexpr long LargestModule = 256L << 20;

bool readWholeFile(const char* path, std::vector<unsigned char>* bytes, std::string* failure)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        *failure = std::string("cannot open ") + path;
        return false;
    }
    // Stays -1 when seeking or ftell fails, so only a true size of 0 is reported as empty.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    bool read = false;
    if (size > 0 && size <= LargestModule && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes->resize(static_cast<size_t>(size));
        read = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    if (!read)
        *failure = std::string(path) + (size == 0 ? " is empty" : " cannot be read");
    return read;
}

class ModuleChannel : public Channel {
public:
    explicit ModuleChannel(openmpt_module* module) : module_(module) {}
    ~ModuleChannel() override { openmpt_module_destroy(module_); }

    int render(int16_t* out, int frames) override
    {
        // The library may give fewer frames than asked, so the rest is asked for again until it
        // gives 0. A frame is two samples: after 1000 frames the next go to out + 2000.
        int written = 0;
        while (written < frames) {
            const size_t got = openmpt_module_read_interleaved_stereo(
                module_, OutputRate, static_cast<size_t>(frames - written), out + 2 * written);
            if (got == 0)
                break;
            written += static_cast<int>(got);
        }
        return written;
    }

    bool seek(int64_t frame) override
    {
        const double seconds = static_cast<double>(frame) / OutputRate;
        if (frame < 0 || seconds >= openmpt_module_get_duration_seconds(module_))
            return false;
        openmpt_module_set_position_seconds(module_, seconds);
        return true;
    }

private:
    openmpt_module* module_;
};

}  // namespace

std::unique_ptr<Channel> openModuleChannel(const char* path, bool ramping, std::string* failure)
{
    // Needed only until the module is created, since libopenmpt keeps no reference to the file
    // data.
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, &bytes, failure))
        return nullptr;
    int error = 0;
    const char* message = nullptr;
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, &error, &message, nullptr);
    if (!module) {
        *failure = std::string(path) + " is not a module that can be played";
        if (message && *message)
            *failure += std::string(" (") + message + ")";
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    // libopenmpt's own strength (-1) is the normal ramping; 0 turns ramping off.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramping ? -1 : 0);
    // No dither: the same module always renders to the same samples (a captured video's sound
    // must not change from run to run).
    openmpt_module_ctl_set_integer(module, "dither", 0);
    return std::make_unique<ModuleChannel>(module);
}

}  // namespace audio
