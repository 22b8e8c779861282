#pragma once
// Which draws of a played-again history are drawn for real so that slowly fading lens flares come
// out as the whole history leaves them, without drawing the whole history.
//
// A flare's fade state changes only in a draw of its scene with slow flares on: the draw finds the
// flare hidden or seen, and a change starts a fade from the brightness of the moment. Once the
// flare has been found the same way, draw after draw, for longer than a full fade takes, its
// brightness has reached 0 or the size factor whatever came before, and from then on its state
// behaves the same as the one the whole history leaves. So each scene's last draws are drawn for
// real, and a flare is known when those draws hold such a run (draws that do not ask, the flare
// being behind the camera or in the fog, change nothing), or when every one of its draws was real. The draws of a first pass are only counted; a pass that leaves a flare unknown is run
// again with twice the draws.

#include <cstdint>
#include <map>
#include <vector>

class Demo;
class LensFlare;
class Scene;

class FlareReplay {
public:
    // A pass that draws nothing for real and counts the draws.
    FlareReplay() = default;
    // A pass that draws for real the last `draws` draws of each scene that the counted pass saw.
    FlareReplay(const FlareReplay& counted, int64_t draws);

    // Whether drawing the scene now decides fades of its lens flares.
    static bool fadesFlares(const Scene& scene);

    // Whether this draw of a scene whose flares fade, at frame `frame`, is drawn for real.
    bool drawsForReal(const Scene& scene, int64_t frame) const;
    // Notes a draw of a scene whose flares fade; after it is drawn, when it is drawn for real.
    void noteDraw(Demo& demo, const Scene& scene, int64_t frame, bool real, double now);

    // Whether every flare's fade is what the whole history leaves.
    bool fadesKnown() const;
    // Whether some scene's flares fade at all.
    bool anyDraws() const { return !draws_.empty(); }

private:
    struct Track {
        double firstAsked = -1.0;       // the first real draw since the gap that asked the device
        bool gap = false;               // a draw was not drawn for real
        bool settled = false;           // a long enough run has been seen since the gap
    };

    std::map<const Scene*, std::vector<int64_t>> draws_;     // the frames of each scene's draws
    std::map<const Scene*, int64_t> drawFrom_;               // real from this frame on
    std::map<const LensFlare*, Track> tracks_;
};
