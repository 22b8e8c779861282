#include "platform/audio/QuietSoundSystem.h"

namespace audio {

// The browser's Web Audio says nothing on the page's stderr.
void quietSoundSystem() {}

}  // namespace audio
