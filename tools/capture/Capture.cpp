#include "tools/capture/Capture.h"

#include "app/DeviceSetup.h"
#include "app/options/ShowChoice.h"
#include "media/FrameTiming.h"
#include "music/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/gl/GlAdapter.h"
#include "platform/system/Clock.h"
#include "timeline/BuiltinScript.h"
#include "timeline/Demo.h"
#include "timeline/FlareFades.h"
#include "timeline/FrameDrawing.h"
#include "timeline/LoadCommands.h"
#include "timeline/LoadingPass.h"
#include "timeline/PlaybackState.h"
#include "timeline/ScriptFile.h"
#include "timeline/Seek.h"
#include "tools/capture/CaptureOutputs.h"
#include "tools/capture/FrameReadback.h"
#include "tools/capture/FrameWriter.h"
#include "tools/capture/PngFolderSink.h"
#include "tools/capture/RunHash.h"
#include "tools/capture/StopSignal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Image surfaces the frames are read back through: a frame is taken out of its surface two frames
// after it was drawn, by which time its copy has long finished.
constexpr int ReadbackSurfaces = 3;
// Frames drawn but not yet written that may exist at once; the drawing waits beyond that.
constexpr size_t FramesInFlight = 8;

int reportFailure(const std::string& message)
{
    std::fprintf(stderr, "sarvelin-capture: %s\n", message.c_str());
    return 1;
}

// The progress line, redrawn in place at most a few times a second and once at the end, then the
// summary line. frameDone is called from the thread that writes the frames.
class Progress {
public:
    Progress(bool shown, int64_t total) : shown_(shown), total_(total), begun_(Clock::now()), lastShown_(begun_) {}

    void frameDone(int64_t done)
    {
        const Clock::time_point now = Clock::now();
        if (!shown_ || (done != total_ && now - lastShown_ < std::chrono::milliseconds(250)))
            return;
        lastShown_ = now;
        const double rate = done / seconds(now);
        const double left = rate > 0.0 ? static_cast<double>(total_ - done) / rate : 0.0;
        std::fprintf(stderr, "\rframe %lld of %lld  %.1f frames/s  %d:%02d left ", static_cast<long long>(done),
                     static_cast<long long>(total_), rate, static_cast<int>(left) / 60, static_cast<int>(left) % 60);
        lineOpen_ = done != total_;
        if (!lineOpen_)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }

    // Ends a progress line left open by a capture that stopped early.
    void endLine()
    {
        if (lineOpen_)
            std::fputc('\n', stderr);
        lineOpen_ = false;
    }

    // "sarvelin-capture: 300 frames in 7.4 s, 40.5 frames/s; video 3.2 MB, sound 1.0 MB"
    void summary(const std::vector<FrameSink*>& sinks, int64_t frames) const
    {
        if (!shown_)
            return;
        const double taken = seconds(Clock::now());
        std::string outputs;
        for (const FrameSink* sink : sinks) {
            const std::string written = sink->written();
            if (!written.empty())
                outputs += (outputs.empty() ? "; " : ", ") + written;
        }
        std::fprintf(stderr, "sarvelin-capture: %lld frames in %.1f s, %.1f frames/s%s\n",
                     static_cast<long long>(frames), taken, static_cast<double>(frames) / taken, outputs.c_str());
    }

private:
    using Clock = std::chrono::steady_clock;
    double seconds(Clock::time_point now) const
    {
        return std::max(std::chrono::duration<double>(now - begun_).count(), 1e-6);
    }

    bool shown_;
    bool lineOpen_ = false;
    int64_t total_;
    Clock::time_point begun_;
    Clock::time_point lastShown_;
};

// Everything a run sets up, taken down in reverse whatever way the run ends.
struct CaptureSession {
    Graphics graphics;
    gfx::Surface* backBuffer = nullptr;
    Demo demo;
    int64_t frame = 0;      // the frame being drawn; the millisecond clock reads from it
    // The clock a capture runs on; the one before it (a preview's, in a test) comes back after.
    std::optional<sys::ScopedMillisecondSource> clock;

    ~CaptureSession()
    {
        clock.reset();
        releaseLoadedShow(demo);
        audio::freeLibrary();
        audio::setManualOutput(false);
        if (backBuffer)
            backBuffer->release();
        releaseGraphics(graphics);
    }
};

// One thread per processor compresses PNG frames.
int pngWorkers()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// A part's files, named after the video.
struct PartFiles {
    std::string video;
    std::string sound;
    std::string manifest;
};

PartFiles partFilesOf(const CaptureOptions& options)
{
    const PartChoice& part = options.part;
    const std::string extension = std::filesystem::path(options.videoFile).extension().string();
    return {partFileName(options.videoFile, part.index, part.count, extension),
            partFileName(options.videoFile, part.index, part.count, ".wav"),
            partFileName(options.videoFile, part.index, part.count, ".manifest")};
}

// The part's manifest as it stands before its first frame.
PartManifest manifestOf(const CaptureOptions& options, const CaptureRange& range, const PartFrames& frames,
                        const std::string& script)
{
    const PartFiles files = partFilesOf(options);
    PartManifest manifest;
    manifest.run = runHash(options, range, script);
    manifest.index = options.part.index;
    manifest.count = options.part.count;
    manifest.firstFrame = frames.first;
    manifest.lastFrame = frames.end - 1;
    manifest.fps = range.fps;
    manifest.width = options.width;
    manifest.height = options.height;
    manifest.options = runOptionsText(options, range);
    manifest.video = std::filesystem::path(files.video).filename().string();
    manifest.sound = std::filesystem::path(files.sound).filename().string();
    return manifest;
}

std::vector<std::unique_ptr<FrameSink>> outputsFor(const CaptureOptions& options, const CaptureRange& range,
                                                   const PartFrames& frames, const std::string& script)
{
    std::vector<std::unique_ptr<FrameSink>> sinks;
    if (!options.framesDir.empty())
        sinks.push_back(std::make_unique<PngFolderSink>(options.framesDir, pngWorkers()));
    if (options.part.count > 0) {
        const PartFiles files = partFilesOf(options);
        sinks.push_back(std::make_unique<VideoSink>(files.video, options.width, options.height, options.video));
        sinks.push_back(std::make_unique<SoundSink>(files.sound));
        // Last, so that it is written once the files it describes are finished.
        sinks.push_back(std::make_unique<ManifestSink>(files.manifest, manifestOf(options, range, frames, script)));
        return sinks;
    }
    if (!options.videoFile.empty())
        sinks.push_back(std::make_unique<VideoSink>(options.videoFile, options.width, options.height, options.video));
    if (!options.audioFile.empty())
        sinks.push_back(std::make_unique<SoundSink>(options.audioFile));
    if (!options.sheetFile.empty())
        sinks.push_back(
            std::make_unique<SheetSink>(options.sheetFile, options.sheetEvery, options.width, options.height));
    return sinks;
}

// The part of the run to capture: all of it, or the part the options choose. False with the
// reason when a part would be empty or its index cannot be read.
bool choosePart(CaptureOptions& options, int64_t frames, PartFrames* chosen, std::string* why)
{
    PartChoice& part = options.part;
    if (part.count == 0) {
        *chosen = {0, frames};
        return true;
    }
    if (part.automatic) {
        std::string used;
        if (!readPartIndex(part, [](const char* name) { return std::getenv(name); }, &used, why))
            return false;
        std::fprintf(stderr, "sarvelin-capture: part %d of %d (%s)\n", part.index, part.count, used.c_str());
    }
    if (part.count > frames) {
        *why = "--part " + std::to_string(part.index) + "/" + std::to_string(part.count) + ": the run has only " +
               std::to_string(frames) + " frames";
        return false;
    }
    *chosen = partFrames(frames, part.index, part.count);
    return true;
}

// What the files of a stopped capture hold.
std::string stoppedOutputsText(const PartFrames& frames, int64_t drawn)
{
    if (drawn == 0)
        return "no frame was written";
    return "the files written hold frames " + std::to_string(frames.first) + " to " +
           std::to_string(frames.first + drawn - 1);
}

}  // namespace

void renderFrameSound(int32_t fps, int64_t frame, std::vector<int16_t>& samples)
{
    const int frames = audioFramesOf(fps, frame);
    samples.assign(static_cast<size_t>(frames) * audio::OutputChannels, 0);
    if (!audio::render(samples.data(), frames))
        std::fill(samples.begin(), samples.end(), int16_t{0});
}

int runCapture(const CaptureOptions& options, const std::vector<FrameSink*>& extraSinks)
{
    std::string script = builtinScript;
    std::string why;
    const std::string scriptName = options.scriptFile.empty()
                                       ? std::string(builtinScriptName)
                                       : namedFromStart({options.scriptFile, options.showFolder}, options.scriptFile);
    if (!options.scriptFile.empty() && !readScriptFile(options.scriptFile, &script, &why))
        return reportFailure("cannot read the script " + scriptName + ": " + why);

    // The music is rendered here, frame by frame, instead of being played.
    audio::setManualOutput(true);
    auto session = std::make_unique<CaptureSession>();
    Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.windowed = false;
    if (gfx::failed(createGraphics(session->graphics, gfx::createGlAdapter(), nullptr, settings, &why)))
        return reportFailure("no graphics device: " + why);
    gfx::Device* device = session->graphics.device;
    if (gfx::failed(device->renderTarget(&session->backBuffer)))
        return reportFailure("no graphics device: the back buffer cannot be read");
    FrameReadback readback;
    if (!readback.open(device, session->backBuffer, ReadbackSurfaces, &why))
        return reportFailure("no graphics device: " + why);

    Demo& demo = session->demo;
    lendGraphics(session->graphics, options.width, options.height, nullptr, demo);

    const int32_t fps = options.fps;
    const int32_t from = options.from;
    CaptureSession* const state = session.get();
    std::vector<int16_t> unheard;   // the sound of frames played before the first one captured
    session->clock.emplace([state, from, fps] { return frameMilliseconds(from, fps, state->frame); });

    ShowLoadCommands commands;
    LoadReport report;
    if (!runLoadingDriver(demo, commands, script, report))
        return reportFailure(describeScriptProblem(report.failure, scriptName));
    if (report.lineLimit)
        std::fprintf(stderr, "sarvelin-capture: %s\n", describeScriptProblem(*report.lineLimit, scriptName).c_str());

    CaptureRange range;
    range.from = options.from;
    range.fps = fps;
    range.to = options.to;
    if (range.to == -1) {
        if (demo.exitTick == -1)
            return reportFailure("the script has no exit tick: give --to");
        range.to = demo.exitTick;
    }
    if (demo.exitTick != -1 && range.to > demo.exitTick) {
        std::fprintf(stderr, "sarvelin-capture: the show ends at tick %d; capturing up to there\n", demo.exitTick);
        range.to = demo.exitTick;
    }
    if (range.to <= range.from)
        return reportFailure("nothing to capture: the show ends at tick " + std::to_string(range.to) +
                             ", --from is " + std::to_string(range.from));
    range.frames = frameCount(range.from, range.to, fps);
    CaptureOptions chosen = options;
    PartFrames frames;
    if (!choosePart(chosen, range.frames, &frames, &why))
        return reportFailure(why);
    if (options.resume) {
        const int64_t first = firstFrameNotWritten(options.framesDir, frames.first, frames.end);
        if (first == frames.end) {
            std::fprintf(stderr, "sarvelin-capture: --resume: frames %lld to %lld are all written\n",
                         static_cast<long long>(frames.first), static_cast<long long>(frames.end - 1));
            return 0;
        }
        std::fprintf(stderr, "sarvelin-capture: --resume: going on from frame %lld\n", static_cast<long long>(first));
        frames.first = first;
    }
    // The frames before --from are played without drawing, so that the first one captured is what
    // a capture from tick 0 draws there.
    const PlaybackState loaded(demo);
    // A part's lens flares fade as they do in a capture of the whole run: a seek to its first
    // frame draws what their fades need.
    std::optional<FlareFades> partFades;
    if (frames.first > 0) {
        if (!seekShow(demo, loaded, frameTick(range.from, fps, frames.first), fps, &why))
            return reportFailure(why);
        partFades.emplace(demo);
    }
    if (!seekShow(demo, loaded, range.from, fps, &why))
        return reportFailure(why);
    // A part plays the run's frames before its own as the whole capture plays them, with their
    // sound, so that its first frame and sample are the whole capture's.
    playFramesUndrawn(demo, range.from, fps, frames.first, [&](int64_t k) {
        session->frame = k + 1;
        renderFrameSound(fps, k, unheard);
    });
    if (partFades)
        partFades->restore();

    std::vector<std::unique_ptr<FrameSink>> outputs = outputsFor(chosen, range, frames, script);
    std::vector<FrameSink*> sinks;
    for (const auto& output : outputs)
        sinks.push_back(output.get());
    sinks.insert(sinks.end(), extraSinks.begin(), extraSinks.end());
    for (FrameSink* sink : sinks)
        if (!sink->start(range, &why))
            return reportFailure(why);
    // From here on Ctrl+C and SIGTERM finish the files begun; before, they end the process at once.
    const StopSignal stopSignal;

    const int64_t total = frames.end - frames.first;
    Progress progress(options.progress, total);
    FrameWriter writer(sinks, FramesInFlight, [&progress](int64_t done) { progress.frameDone(done); });
    // Frames drawn and being read back, oldest first, each with its sound.
    std::deque<std::unique_ptr<CapturedFrame>> reading;
    auto handOver = [&]() {
        std::unique_ptr<CapturedFrame> frame = std::move(reading.front());
        reading.pop_front();
        if (!readback.take(frame->image)) {
            why = "frame " + std::to_string(frame->index) + " cannot be read back from the device";
            return false;
        }
        if (writer.write(std::move(frame)))
            return true;
        writer.finish(&why);    // says which output failed
        return false;
    };
    int64_t drawn = 0;
    for (; drawn < total && StopSignal::received() == 0; ++drawn) {
        const int64_t k = frames.first + drawn;
        session->frame = k;
        std::unique_ptr<CapturedFrame> frame = writer.blank();
        frame->index = k;
        frame->tick = frameTick(range.from, fps, k);
        playShowFrame(demo, frame->tick);
        device->present();
        if (readback.full() && !handOver())
            return reportFailure(why);
        if (!readback.start())
            return reportFailure("frame " + std::to_string(k) + " cannot be read back from the device");
        renderFrameSound(fps, k, frame->sound);
        reading.push_back(std::move(frame));
    }
    // Frames drawn are written even when a signal stops the capture, so that its files end whole.
    while (!reading.empty())
        if (!handOver())
            return reportFailure(why);
    if (!writer.finish(&why))
        return reportFailure(why);
    if (const int signal = StopSignal::received()) {
        progress.endLine();
        std::fprintf(stderr, "sarvelin-capture: stopped by %s after %lld of %lld frames (tick %.2f); %s\n",
                     signalName(signal).c_str(), static_cast<long long>(drawn), static_cast<long long>(total),
                     frameTick(range.from, fps, frames.first + drawn), stoppedOutputsText(frames, drawn).c_str());
        return stoppedStatus(signal);
    }
    progress.summary(sinks, drawn);
    return 0;
}
