#pragma once
// Which draws of a played-again history are drawn for real so that slowly fading lens flares come
// out as the whole history leaves them, without drawing the whole history.
//
// A flare's fade state changes only in a draw of its scene with slow flares on that asks the
// device whether the flare is seen (a draw does not ask when the flare's centre is behind the near
// plane or beyond the fog): a change of the answer starts a fade from the brightness of the
// moment. Once the answers have been the same for longer than a full fade takes, the brightness
// has reached 0 or the size factor whatever came before, and from then on the state behaves as
// the one the whole history leaves. So the last asking draws of each flare are drawn for real, and
// a flare is known when they hold such a run, or when every draw that asked about it was real.
//
// A first pass draws nothing: it places each fading scene's flares at every draw (a transform, no
// drawing) and counts the draws that ask. Each later pass draws for real the last asking draws of
// every flare, and only those: an answer depends only on what its own frame draws (every frame
// starts from a cleared depth buffer), and a flare's state only on its own answers, so the draws
// between them, and another flare's asks before its last ones, need not be real. A pass that
// leaves a flare unknown (its answers changed within its last asking draws) is run again with twice
// the asking draws.

#include <cstdint>
#include <map>
#include <vector>

class Demo;
class LensFlare;
class Scene;

class FlareReplay {
public:
    // The first pass: draws nothing for real and counts the asking draws.
    FlareReplay() = default;
    // A pass that draws for real the last `asks` asking draws of each flare the counted pass saw.
    FlareReplay(const FlareReplay& counted, int64_t asks);

    // Whether drawing the scene now decides fades of its lens flares.
    static bool fadesFlares(const Scene& scene);

    // Whether this draw of a scene whose flares fade, at play frame `frame`, is drawn for real.
    bool drawsForReal(const Scene& scene, int64_t frame) const;
    // Notes a draw of a scene whose flares fade at play frame `frame`, after it is drawn when it
    // is drawn for real; a draw that is not has the scene's flares placed at `sceneFrame`.
    void noteDraw(Demo& demo, Scene& scene, double sceneFrame, int64_t frame, bool real, double now);

    // How many asking draws of each flare the first real pass draws: enough to hold the longest
    // run that settles a fade in the scenes whose flares asked, at fps frames a second.
    int64_t asksToSettle(const Demo& demo, int32_t fps) const;

    // Whether every flare's fade is what the whole history leaves.
    bool fadesKnown() const;
    // Whether some draw asked about a fading flare at all.
    bool anyAsks() const { return !asks_.empty(); }

private:
    struct Track {
        double firstAsked = -1.0;       // the first real draw since the gap that asked the device
        bool gap = false;               // a draw that asked was not drawn for real
        bool settled = false;           // a long enough run has been seen since the gap
    };

    struct Asks {
        const Scene* scene = nullptr;
        std::vector<int64_t> frames;        // the play frames of the draws that asked
    };

    bool counting_ = true;
    std::map<const LensFlare*, Asks> asks_;
    std::map<const Scene*, std::vector<int64_t>> realFrames_;  // ascending play frames
    std::map<const LensFlare*, Track> tracks_;
};
