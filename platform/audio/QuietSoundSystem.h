#pragma once
// The sound system's own messages kept off stderr. Where SDL opens its output through ALSA and
// the machine has no sound card (a server, a container), ALSA prints every step of its failed
// search ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'" and seven lines more)
// before SDL reports the failure in a reason of its own, which the show passes on in its one
// line. Called before SDL's audio starts.

namespace audio {

void quietSoundSystem();

}  // namespace audio
