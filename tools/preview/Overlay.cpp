/*
 * Formats the preview's facts as text and draws text over the top of the back buffer in a way that
 * can be undone. draw saves the rows it is about to cover in saved_ and notes their number in
 * coveredRows_; restore copies that many back and sets the number to zero. The two belong in pairs
 * around the presenting of a frame, and both do nothing while there is no saved_ surface.
 */
#include "tools/preview/Overlay.h"

#include "layers/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string overlayLine(const OverlayFacts& facts)
{
    // There are 20 ticks to a second: tick 1300 is 65 seconds and shows as 1:05.00. A negative
    // tick shows the time as zero.
    const double seconds = std::max(facts.tick, 0.0) / 20.0;
    const int minutes = static_cast<int>(seconds / 60.0);
    char line[512];
    int used = std::snprintf(line, sizeof line, "tick %.1f  %d:%05.2f", facts.tick, minutes, seconds - minutes * 60.0);
    if (facts.sceneName)
        used += std::snprintf(line + used, sizeof line - used, "  %s frame %.1f", facts.sceneName, facts.sceneFrame);
    used += std::snprintf(line + used, sizeof line - used, "  %.0f fps", facts.framesPerSecond);
    if (facts.paused)
        std::snprintf(line + used, sizeof line - used, "  paused");
    // The error is added outside the fixed buffer, so a long one is not cut off.
    std::string text = line;
    if (!facts.error.empty())
        text += "  " + facts.error;
    return text;
}

Overlay::~Overlay()
{
    release();
}

void Overlay::release()
{
    // The pointers are cleared so that a second call, such as the destructor's after an explicit
    // release, finds nothing to free.
    delete font_;
    font_ = nullptr;
    if (saved_)
        saved_->release();
    saved_ = nullptr;
}

bool Overlay::create(gfx::Device* device, int32_t screenWidth, int32_t screenHeight)
{
    device_ = device;
    width_ = screenWidth;
    height_ = screenHeight;
    // A height of 1080 gives a font of 22 and lines of 33 rows; at 480 the minimum of 12 applies,
    // with lines of 18.
    const int32_t fontHeight = std::max(12, screenHeight / 48);
    lineHeight_ = fontHeight * 3 / 2;
    font_ = new FontAtlas;
    font_->createFontAtlas("Arial", fontHeight, 0);
    gfx::DisplayMode mode;
    device->displayMode(&mode);
    // The surface is made last, and only if the font succeeded, so draw's test of saved_ covers
    // the font as well.
    return !gfx::failed(font_->buildFontAtlas(device)) && !gfx::failed(font_->createFontBuffers()) &&
           !gfx::failed(device->createImageSurface(static_cast<uint32_t>(screenWidth),
                                                   static_cast<uint32_t>(screenHeight), mode.format, &saved_));
}

void Overlay::draw(const std::string& text)
{
    if (!saved_)
        return;
    const auto lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    // Half a line is added as a margin: two lines of 33 rows cover 82. The cap keeps the band
    // inside the saved surface.
    coveredRows_ = std::min(height_, lines * lineHeight_ + lineHeight_ / 2);
    gfx::Surface* backBuffer = nullptr;
    if (gfx::failed(device_->renderTarget(&backBuffer)))
        return;
    const gfx::Rect band{0, 0, width_, coveredRows_};
    const gfx::Point origin{0, 0};
    // Must come before the text is drawn, or restore would put the text back.
    device_->copyRects(backBuffer, &band, 1, saved_, &origin);
    backBuffer->release();

    device_->beginScene();
    // A dark copy one pixel down and right keeps the text readable on any picture.
    font_->drawFontText(5.0f, 5.0f, 0xFF000000u, text.c_str(), 0);
    font_->drawFontText(4.0f, 4.0f, 0xFFFFFFFFu, text.c_str(), 0);
    device_->endScene();
    device_->setVertexShader(gfx::FvfBatchVertex);
}

void Overlay::restore()
{
    // showFrame calls this each frame, whether or not text was drawn; zero rows means there is
    // nothing to put back.
    if (!saved_ || coveredRows_ == 0)
        return;
    gfx::Surface* backBuffer = nullptr;
    if (gfx::failed(device_->renderTarget(&backBuffer)))
        return;
    const gfx::Rect band{0, 0, width_, coveredRows_};
    const gfx::Point origin{0, 0};
    device_->copyRects(saved_, &band, 1, backBuffer, &origin);
    backBuffer->release();
    coveredRows_ = 0;
}
