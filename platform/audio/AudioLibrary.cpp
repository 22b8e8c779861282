// The library's state and its mixer. The channels live in one table guarded by one mutex, taken
// by the calls (from the program's thread) and by SDL's audio callback, which renders every
// playing channel into the device's buffer. Files are opened and scanned before the lock is
// taken, so the callback waits at most for a seek. With SDL's dummy driver (no sound hardware) a
// paced output of our own takes the device's place, so that the music still keeps real time.

#include "platform/audio/Audio.h"

#include "platform/audio/ModuleChannel.h"
#include "platform/audio/PacedOutput.h"
#include "platform/audio/QuietSoundSystem.h"
#include "platform/audio/StreamChannel.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

namespace {

constexpr int DeviceBufferFrames = 1024;
constexpr int MixBlockFrames = 1024;

struct ChannelSlot {
    std::unique_ptr<Channel> channel;
    bool isModule = false;
    bool playing = false;
    int64_t frame = 0;  // the next frame the channel gives
};

struct Library {
    std::mutex lock;  // guards everything below that the callback reads
    std::map<Handle, ChannelSlot> channels;
    std::vector<int16_t> channelBlock = std::vector<int16_t>(2 * MixBlockFrames);
    std::vector<int32_t> mixBlock = std::vector<int32_t>(2 * MixBlockFrames);
    bool exiting = false;  // the process is ending: nothing plays any more

    // Touched only by the program's thread.
    bool initialised = false;
    bool exitHandlerSet = false;
    bool manualOutput = false;
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<PacedOutput> pacedOutput;  // in place of SDL's dummy output
    Handle lastHandle = 0;
    std::string lastError;
};

// Never destroyed: the output may still be running while the process ends.
Library& library()
{
    static Library* const instance = new Library;
    return *instance;
}

bool fail(const std::string& reason)
{
    library().lastError = reason;
    return false;
}

// Mixes one block of at most MixBlockFrames frames. Called under the lock.
void mixBlock(Library& lib, int16_t* out, int frames)
{
    std::fill_n(lib.mixBlock.begin(), 2 * frames, 0);
    for (auto& [handle, slot] : lib.channels) {
        if (!slot.playing)
            continue;
        const int got = slot.channel->render(lib.channelBlock.data(), frames);
        for (int i = 0; i < 2 * got; ++i)
            lib.mixBlock[i] += lib.channelBlock[i];
        slot.frame += got;
        if (got < frames)
            slot.playing = false;  // at its end; it stays silent
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = static_cast<int16_t>(std::clamp(lib.mixBlock[i], -32768, 32767));
}

void mix(Library& lib, int16_t* out, int frames)
{
    for (int done = 0; done < frames; done += MixBlockFrames)
        mixBlock(lib, out + 2 * done, std::min(MixBlockFrames, frames - done));
}

void outputCallback(void* userData, Uint8* stream, int length)
{
    auto& lib = *static_cast<Library*>(userData);
    const std::lock_guard guard(lib.lock);
    mix(lib, reinterpret_cast<int16_t*>(stream), length / BytesPerFrame);
}

bool openDevice(Library& lib)
{
    quietSoundSystem();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no sound output: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        lib.pacedOutput = std::make_unique<PacedOutput>([&lib](int16_t* out, int frames) {
            const std::lock_guard guard(lib.lock);
            mix(lib, out, frames);
        });
        return true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OutputChannels;
    wanted.samples = DeviceBufferFrames;
    wanted.callback = outputCallback;
    wanted.userdata = &lib;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the hardware wants; the callback always sees this format.
    lib.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (lib.device == 0) {
        const std::string reason = std::string("no sound output: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(reason);
    }
    return true;
}

enum class Kind { Stream, Module, Any };

// The slot of a channel of the given kind; null, with the reason kept, for any other handle.
ChannelSlot* findSlot(Library& lib, Handle handle, Kind kind)
{
    const bool module = kind == Kind::Module;
    const auto found = lib.channels.find(handle);
    if (found == lib.channels.end() || (kind != Kind::Any && found->second.isModule != module)) {
        if (kind == Kind::Any) {
            fail("no such channel (handle " + std::to_string(handle) + ")");
            return nullptr;
        }
        fail(std::string("no such ") + (module ? "module" : "stream") + " (handle " +
             std::to_string(handle) + ")");
        return nullptr;
    }
    return &found->second;
}

// At the process's end the output may still be running (the library is never shut down then):
// from here on it plays nothing, so it no longer touches decoders the process is tearing down.
void silenceAtExit()
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    for (auto& [handle, slot] : lib.channels)
        slot.playing = false;
    lib.exiting = true;
}

Handle addChannel(std::unique_ptr<Channel> channel, bool module)
{
    Library& lib = library();
    const Handle handle = ++lib.lastHandle;
    const std::lock_guard guard(lib.lock);
    lib.channels[handle] = ChannelSlot{std::move(channel), module, false, 0};
    return handle;
}

// Moves a channel; called under the lock.
bool seekSlot(ChannelSlot& slot, int64_t bytes)
{
    const char* kind = slot.isModule ? "module" : "stream";
    if (bytes < 0)
        return fail(std::string("a ") + kind + " position cannot be negative");
    const int64_t frame = bytes / BytesPerFrame;
    slot.frame = frame;
    if (!slot.channel->seek(frame)) {
        slot.playing = false;
        return fail("position " + std::to_string(bytes) + " lies past the end of the " + kind);
    }
    return true;
}

}  // namespace

uint32_t version()
{
    return LibraryVersion;
}

bool init(int device, int frequency, uint32_t, SDL_Window*)
{
    Library& lib = library();
    if (lib.initialised)
        return true;
    if (frequency != OutputRate)
        return fail("the output rate must be 44100 Hz, not " + std::to_string(frequency));
    if (device != NoOutputDevice && device != DefaultOutputDevice)
        return fail("no sound output device " + std::to_string(device));
    if (device == DefaultOutputDevice && !lib.manualOutput && !openDevice(lib))
        return false;
    if (!lib.exitHandlerSet) {
        std::atexit(silenceAtExit);
        lib.exitHandlerSet = true;
    }
    lib.initialised = true;
    return true;
}

Handle loadModule(const char* path, uint32_t flags)
{
    if (!library().initialised) {
        fail("the sound library is not initialised");
        return 0;
    }
    std::string failure;
    auto channel = openModuleChannel(path, (flags & ModuleNormalRamping) != 0, &failure);
    if (!channel) {
        fail(failure);
        return 0;
    }
    return addChannel(std::move(channel), true);
}

Handle createStreamFromFile(const char* path, uint32_t)
{
    if (!library().initialised) {
        fail("the sound library is not initialised");
        return 0;
    }
    std::string failure;
    auto decoder = openStreamDecoder(path, &failure);
    if (!decoder) {
        fail(failure);
        return 0;
    }
    auto channel = StreamChannel::create(std::move(decoder), &failure);
    if (!channel) {
        fail(failure);
        return 0;
    }
    return addChannel(std::move(channel), false);
}

bool start()
{
    Library& lib = library();
    if (!lib.initialised)
        return fail("the sound library is not initialised");
    if (lib.device != 0)
        SDL_PauseAudioDevice(lib.device, 0);
    if (lib.pacedOutput)
        lib.pacedOutput->start();
    return true;
}

bool playModule(Handle module)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    ChannelSlot* slot = findSlot(lib, module, Kind::Module);
    if (!slot)
        return false;
    slot->playing = !lib.exiting;
    return true;
}

bool setStreamPosition(Handle stream, int64_t bytes)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    ChannelSlot* slot = findSlot(lib, stream, Kind::Stream);
    return slot && seekSlot(*slot, bytes);
}

bool setChannelPosition(Handle channel, int64_t bytes)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    ChannelSlot* slot = findSlot(lib, channel, Kind::Any);
    return slot && seekSlot(*slot, bytes);
}

bool stopChannel(Handle channel)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    ChannelSlot* slot = findSlot(lib, channel, Kind::Any);
    if (!slot)
        return false;
    slot->playing = false;
    return true;
}

void freeChannel(Handle channel)
{
    Library& lib = library();
    std::unique_ptr<Channel> released;  // destroyed after the lock is given back
    const std::lock_guard guard(lib.lock);
    const auto found = lib.channels.find(channel);
    if (found == lib.channels.end())
        return;
    released = std::move(found->second.channel);
    lib.channels.erase(found);
}

bool pause()
{
    Library& lib = library();
    if (!lib.initialised)
        return fail("the sound library is not initialised");
    if (lib.device != 0)
        SDL_PauseAudioDevice(lib.device, 1);
    if (lib.pacedOutput)
        lib.pacedOutput->pause();
    return true;
}

bool playStream(Handle stream, bool flush, uint32_t)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    ChannelSlot* slot = findSlot(lib, stream, Kind::Stream);
    if (!slot)
        return false;
    if (flush) {
        slot->frame = 0;
        slot->channel->seek(0);
    }
    slot->playing = !lib.exiting;
    return true;
}

void freeLibrary()
{
    Library& lib = library();
    if (lib.device != 0 || lib.pacedOutput) {
        if (lib.device != 0)
            SDL_CloseAudioDevice(lib.device);  // waits for the callback to return
        lib.pacedOutput.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lib.device = 0;
    }
    std::map<Handle, ChannelSlot> released;
    {
        const std::lock_guard guard(lib.lock);
        released.swap(lib.channels);
    }
    lib.initialised = false;
}

const std::string& lastError()
{
    return library().lastError;
}

void setManualOutput(bool manual)
{
    library().manualOutput = manual;
}

bool isPlaying(Handle channel)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    const auto found = lib.channels.find(channel);
    return found != lib.channels.end() && found->second.playing;
}

int64_t channelPosition(Handle channel)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    const auto found = lib.channels.find(channel);
    return found == lib.channels.end() ? -1 : found->second.frame * BytesPerFrame;
}

bool render(int16_t* out, int frames)
{
    Library& lib = library();
    if (!lib.initialised || lib.device != 0 || lib.pacedOutput || frames < 0)
        return fail("rendering needs an initialised library without an output device");
    const std::lock_guard guard(lib.lock);
    mix(lib, out, frames);
    return true;
}

}  // namespace audio
