#include "timeline/Seek.h"

#include "music/ShowMusic.h"
#include "pipeline/SceneRenderer.h"
#include "platform/system/Clock.h"
#include "platform/window/Window.h"
#include "scene/KeySwitch.h"
#include "scene/Scene.h"
#include "scene/TextureMap.h"
#include "timeline/Demo.h"
#include "timeline/FlareReplay.h"
#include "timeline/FrameDrawing.h"
#include "timeline/PlaybackState.h"
#include "timeline/Sequencer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// While it lives, draws touch only the pixels the lens flares of the scenes ask the device about
// (the box around them), as they stand at the scenes' frames, and the scenes are drawn only as far
// as their flares: a draw that is real only for those answers gets the same answers at a fraction
// of the cost. The scenes are drawn at the screen's size, as the screen or a crossfade draws them.
class ProbeScissor {
public:
    ProbeScissor(std::initializer_list<std::pair<Scene*, double>> scenes)
        : device_(*scenes.begin()->first->device), scenes_(scenes)
    {
        gfx::Rect box{0, 0, 0, 0};
        bool any = false;
        for (const auto& [scene, frame] : scenes_) {
            scene->drawnForFlaresOnly = true;
            placeFlares(*scene, frame);
            for (SceneObject* object = scene->plainGroup.head; object; object = object->next) {
                int32_t x = 0;
                int32_t y = 0;
                if (object->kind() != 1 || !static_cast<LensFlare*>(object)->probePixel(x, y))
                    continue;
                box = any ? gfx::Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                      std::max(box.bottom, y + 1)}
                          : gfx::Rect{x, y, x + 1, y + 1};
                any = true;
            }
        }
        device_.setScissorRect(&box);
    }
    ~ProbeScissor()
    {
        device_.setScissorRect(nullptr);
        for (const auto& [scene, frame] : scenes_)
            scene->drawnForFlaresOnly = false;
    }
    ProbeScissor(const ProbeScissor&) = delete;
    ProbeScissor& operator=(const ProbeScissor&) = delete;

private:
    gfx::Device& device_;
    std::vector<std::pair<Scene*, double>> scenes_;
};

// The sequencer's drawing while the history is played again. Key switches are carried out (they
// only share key arrays); every draw stores its scene's current frame as the renderer does; the
// texture turns and the music are noted, since only the last of each counts; a render-in-picture
// pass is drawn only on its event's last frame. The draws of a scene whose lens flares fade slowly
// decide, by what covers each flare, the fades that later frames show: those the FlareReplay
// chooses are drawn for real, a plain scene or a crossfade only around its flares. (Without slow
// fades a flare keeps nothing from frame to frame.)
class ReplayDrawing final : public FrameDrawing {
public:
    // Frames of a play from `from` at fps frames a second. With playsMusic the music is started
    // and switched as the show does it, instead of being noted.
    ReplayDrawing(double from, int32_t fps, bool playsMusic, FlareReplay& flares)
        : from_(from), fps_(fps), playsMusic_(playsMusic), flares_(flares)
    {
    }

    // The frame about to be played.
    void setFrame(int64_t frame)
    {
        frame_ = frame;
        tick_ = playFrameTick(from_, fps_, frame);
    }

    // Carries out the texture turns noted, the last one of each object.
    void turnTextures() const
    {
        for (const NotedTurn& turn : turns_)
            ::turnTexture(*turn.object, turn.elapsed, turn.event->rates);
    }

    // Where the music stands at `tick`.
    music::MusicCue musicAt(double tick) const
    {
        music::MusicCue cue = music_;
        if (cue.playing)
            cue.ticks += tick - musicStart_;
        return cue;
    }

    bool hasMusic(Demo& demo) override { return demo.music != nullptr; }
    bool musicPlaying(Demo& demo) override { return playsMusic_ ? show_.musicPlaying(demo) : music_.playing; }
    bool startMusic(Demo& demo, int32_t ticks) override
    {
        if (playsMusic_)
            return show_.startMusic(demo, ticks);
        // A module starts from its beginning whatever the position.
        const bool module = demo.music->current() != 0 && demo.music->current() == demo.music->module();
        music_ = {true, "", module ? 0.0 : static_cast<double>(ticks)};
        musicStart_ = tick_;
        return true;
    }
    bool switchMusic(Demo& demo, const char* file) override
    {
        if (playsMusic_)
            return show_.switchMusic(demo, file);
        music_ = {true, file, 0.0};
        musicStart_ = tick_;
        return true;
    }

    // What the millisecond clock reads during the frame being played.
    uint32_t milliseconds() const { return playFrameMilliseconds(0, fps_, frame_); }

    void renderIntoPicture(Demo& demo, Scene& scene, Picture& picture, double frame) override
    {
        const bool fades = FlareReplay::fadesFlares(scene);
        const bool real = isLastFrameOfPass(demo, scene, picture) || (fades && flares_.drawsForReal(scene, frame_));
        if (real)
            show_.renderIntoPicture(demo, scene, picture, frame);
        if (fades)
            flares_.noteDraw(demo, scene, frame, frame_, real, milliseconds());
        drawn(scene, frame);
    }
    void switchKeys(Scene& target, Scene& source) override { ::switchKeys(target, source); }
    void turnTexture(Scene& scene, const RotTextureEvent& event, double elapsed) override
    {
        SceneObject* object = scene.findObjectBySurfaceName(event.surfaceName);
        if (!object)
            return;
        // A scene drawn for real is drawn as it stands in the play.
        if (FlareReplay::fadesFlares(scene))
            ::turnTexture(*object, elapsed, event.rates);
        for (NotedTurn& turn : turns_) {
            if (turn.object == object) {
                turn = {object, &event, elapsed};
                return;
            }
        }
        turns_.push_back({object, &event, elapsed});
    }
    void drawScene(Demo& demo, Scene& scene, double frame) override
    {
        if (FlareReplay::fadesFlares(scene)) {
            const bool real = flares_.drawsForReal(scene, frame_);
            if (real) {
                const ProbeScissor onlyTheProbes({{&scene, frame}});
                show_.drawScene(demo, scene, frame);
            }
            flares_.noteDraw(demo, scene, frame, frame_, real, milliseconds());
        }
        drawn(scene, frame);
    }
    void drawCrossfade(Demo& demo, Scene& outgoing, double outgoingFrame, Scene& incoming, double incomingFrame,
                       int32_t amount) override
    {
        // The crossfader draws the incoming scene first and the outgoing one only while it shows.
        const bool incomingFades = FlareReplay::fadesFlares(incoming);
        const bool outgoingFades = amount < 255 && FlareReplay::fadesFlares(outgoing);
        const bool real = (incomingFades && flares_.drawsForReal(incoming, frame_)) ||
                          (outgoingFades && flares_.drawsForReal(outgoing, frame_));
        if (real) {
            const ProbeScissor onlyTheProbes = amount < 255
                                                   ? ProbeScissor({{&incoming, incomingFrame}, {&outgoing, outgoingFrame}})
                                                   : ProbeScissor({{&incoming, incomingFrame}});
            show_.drawCrossfade(demo, outgoing, outgoingFrame, incoming, incomingFrame, amount);
        }
        if (incomingFades)
            flares_.noteDraw(demo, incoming, incomingFrame, frame_, real, milliseconds());
        if (outgoingFades)
            flares_.noteDraw(demo, outgoing, outgoingFrame, frame_, real, milliseconds());
        drawn(incoming, incomingFrame);
        if (amount < 255)
            drawn(outgoing, outgoingFrame);
    }
    void drawLayer(Demo&, const LayerDraw&, const LayerRotation*) override {}
    void drawText(Demo&, const TextDraw&) override {}
    void drawFade(Demo&, uint32_t, double) override {}

private:
    struct NotedTurn {
        SceneObject* object = nullptr;
        const RotTextureEvent* event = nullptr;
        double elapsed = 0.0;
    };

    // What drawing the scene leaves behind: its current frame and its flares' settings.
    static void drawn(Scene& scene, double frame)
    {
        scene.currentFrame = frame;
        handFlareSettings(scene);
    }

    // Whether the next frame of the play falls after the end of the event that asked for this pass.
    bool isLastFrameOfPass(const Demo& demo, const Scene& scene, const Picture& picture) const
    {
        const double next = playFrameTick(from_, fps_, frame_ + 1);
        for (const RenderInPicturePass& pass : demo.plan.renderPasses)
            if (pass.scene == &scene && pass.picture == &picture && next > pass.event->end)
                return true;
        return false;
    }

    double from_;
    int32_t fps_;
    bool playsMusic_;
    FlareReplay& flares_;
    int64_t frame_ = 0;
    double tick_ = 0.0;
    ShowDrawing show_;
    std::vector<NotedTurn> turns_;
    music::MusicCue music_;
    double musicStart_ = 0.0;
};

}  // namespace

double playFrameTick(double from, int32_t fps, int64_t frame)
{
    return from + static_cast<double>(frame) * 20.0 / static_cast<double>(fps);
}

uint32_t playFrameMilliseconds(int32_t from, int32_t fps, int64_t frame)
{
    return static_cast<uint32_t>((static_cast<int64_t>(from) * 50 * fps + frame * 1000) / fps);
}

bool seekShow(Demo& demo, const PlaybackState& loaded, double tick, int32_t fps, std::string* failure)
{
    // The exit tick would end the process: the history stops before it.
    const double end = demo.exitTick == -1 ? tick : std::min(tick, static_cast<double>(demo.exitTick));
    // The first pass draws nothing and counts the draws that decide flare fades; while they are
    // not known, the history is played again with more of those draws drawn for real.
    FlareReplay flares;
    for (int64_t asks = 0;; asks = asks == 0 ? flares.asksToSettle(demo, fps) : 2 * asks) {
        if (asks != 0)
            flares = FlareReplay(flares, asks);
        loaded.restore(demo);
        ReplayDrawing replay(0.0, fps, false, flares);
        {
            const sys::ScopedMillisecondSource clock([&replay] { return replay.milliseconds(); });
            for (int64_t k = 0; playFrameTick(0.0, fps, k) < end; ++k) {
                replay.setFrame(k);
                playFrame(demo, playFrameTick(0.0, fps, k), replay);
            }
        }
        if (!flares.anyAsks() || (asks != 0 && flares.fadesKnown())) {
            replay.turnTextures();
            SDL_Window* window = demo.window ? demo.window->sdlWindow() : nullptr;
            return music::cueMusic(demo.music, window, replay.musicAt(tick), failure);
        }
    }
}

void playFramesUndrawn(Demo& demo, double from, int32_t fps, int64_t count,
                       const std::function<void(int64_t)>& afterFrame)
{
    // No draw is drawn for real: the caller draws the frames whose flare fades count.
    FlareReplay flares;
    ReplayDrawing replay(from, fps, true, flares);
    for (int64_t k = 0; k < count; ++k) {
        replay.setFrame(k);
        playFrame(demo, playFrameTick(from, fps, k), replay);
        if (afterFrame)
            afterFrame(k);
    }
    replay.turnTextures();
}
