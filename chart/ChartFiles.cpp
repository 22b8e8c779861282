/*
 * Turns a show's timeline into a picture of the whole chart and writes it as PNG or SVG, by the
 * file's ending. Both ways take their geometry and layout from the same functions and differ in
 * where the text's size comes from and in who paints. The PNG way makes a graphics device without
 * a window, measures the font there, draws, and reads the pixels back. The SVG way needs no
 * device: it assumes fixed text sizes and writes the laid-out rectangles and labels as elements.
 */
#include "chart/ChartFiles.h"

#include "app/DeviceSetup.h"
#include "chart/ChartPainter.h"
#include "media/FrameImage.h"
#include "media/FramePng.h"
#include "platform/gfx/gl/GlAdapter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace {

constexpr int32_t chartFontPoints = 10;
constexpr int32_t deviceHeight = 512;     // above the chart of any font of those points
// An SVG's text: Arial's height and average width at that size, in pixels.
constexpr int32_t svgTextHeight = 13;
constexpr float svgCharacterWidth = 6.5f;
constexpr uint32_t clearColor = 0xFF000000u;

// Makes text fit for SVG content: a<b becomes a&lt;b. Characters outside printable ASCII are left
// out, so a letter of several UTF-8 bytes vanishes whole.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Only printable ASCII, as the device's font draws.
            if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127)
                out += c;
        }
    }
    return out;
}

// The colour's top byte is its opacity and the lower three are red, green and blue: 0x80FF0000
// gives fill "#FF0000" with opacity 0.502.
std::string svgColor(uint32_t color)
{
    char text[64];
    std::snprintf(text, sizeof text, "fill=\"#%06X\" fill-opacity=\"%.3f\"", color & 0xFFFFFFu,
                  static_cast<double>(color >> 24) / 255.0);
    return text;
}

// Only the file's letters are lowered before comparing, so the suffix must be given in lower case:
// "A.PNG" ends with ".png".
bool endsWith(const std::string& file, const char* suffix)
{
    const std::string tail(suffix);
    if (file.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), file.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

// The error pointer must not be null, as each failure writes through it; used may be null. When
// given, used is filled before drawing, so it can be set even if the call then returns false.
bool drawWholeChart(const ShowTimeline& timeline, const Waveform* waveform, int32_t width, const ChartMarks& marks,
                    FrameImage& image, std::string* error, ChartGeometry* used)
{
    // The chart's height follows from the font, which the painter measures on the device: the
    // device is made high enough for any font of that size, and the chart's rows are kept.
    Graphics graphics;
    Settings settings;
    settings.width = width;
    settings.height = deviceHeight;
    settings.windowed = false;
    std::string why;
    if (gfx::failed(createGraphics(graphics, gfx::createGlAdapter(), nullptr, settings, &why))) {
        releaseGraphics(graphics);
        *error = "no graphics device: " + why;
        return false;
    }
    bool drawn = false;
    {
        // The painter lives in this inner block so that it is destroyed before releaseGraphics
        // lets go of the device it was created on.
        ChartPainter painter;
        gfx::Surface* backBuffer = nullptr;
        // The painter comes first, since its font measurements decide the geometry. If it fails,
        // the back buffer is never asked for and stays null.
        if (painter.create(graphics.device, chartFontPoints) &&
            !gfx::failed(graphics.device->renderTarget(&backBuffer))) {
            const ChartGeometry geometry = chartGeometry(0, width, painter.textHeight(), painter.characterWidth());
            if (used)
                *used = geometry;
            graphics.device->clear(gfx::ClearTarget, clearColor, 1.0f, 0);
            painter.draw(layoutChart(timeline, waveform, geometry, geometry.wholeView(timeline.endTick), marks));
            FrameImage whole;
            whole.resize(width, deviceHeight);
            // A chart higher than the device is refused rather than cut off.
            if (geometry.height() <= deviceHeight && readBackBuffer(backBuffer, whole)) {
                image.resize(width, geometry.height());
                // The chart starts at row 0 and both images have the same width, so the chart's
                // rows are simply the leading bytes of the whole picture.
                std::copy_n(whole.rgb.begin(), image.rgb.size(), image.rgb.begin());
                drawn = true;
            }
        }
        // The surface is released on the failing paths too, and before the device goes.
        if (backBuffer)
            backBuffer->release();
    }
    releaseGraphics(graphics);
    if (!drawn)
        *error = "the chart cannot be drawn on the graphics device";
    return drawn;
}

// The height follows from the assumed text height, so it can differ from that of the PNG, where
// the font is measured.
std::string wholeChartSvg(const ShowTimeline& timeline, const Waveform* waveform, int32_t width,
                          const ChartMarks& marks)
{
    const ChartGeometry geometry = chartGeometry(0, width, svgTextHeight, svgCharacterWidth);
    const ChartPicture picture =
        layoutChart(timeline, waveform, geometry, geometry.wholeView(timeline.endTick), marks);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(geometry.height()) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(geometry.height()) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
    char number[160];
    // SVG paints in document order: the background, then the rectangles in the layout's order,
    // then the labels on top.
    for (const ChartRect& r : picture.rects) {
        std::snprintf(number, sizeof number, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" ", r.left, r.top,
                      r.right - r.left, r.bottom - r.top);
        svg += number + svgColor(r.color) + "/>\n";
    }
    // With the hanging baseline, y marks the top of the text instead of its foot. The 11-pixel
    // font, moved down by one below, leaves a pixel above and below in the 13-pixel line.
    svg += "<g font-family=\"Arial, Liberation Sans, sans-serif\" font-size=\"" + std::to_string(svgTextHeight - 2) +
           "px\" dominant-baseline=\"hanging\">\n";
    for (const ChartLabel& label : picture.labels) {
        std::snprintf(number, sizeof number, "<text x=\"%g\" y=\"%g\" ", label.x, label.y + 1.0f);
        svg += number + svgColor(label.color) + ">" + escaped(label.text) + "</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

bool writeWholeChart(const std::string& file, const ShowTimeline& timeline, const Waveform* waveform, int32_t width,
                     const ChartMarks& marks, std::string* error)
{
    if (endsWith(file, ".svg")) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << wholeChartSvg(timeline, waveform, width, marks);
        // Closing flushes what is still buffered, so the one test after it catches a failed open,
        // write or flush.
        out.close();
        if (!out) {
            *error = "cannot write the chart " + file;
            return false;
        }
        return true;
    }
    // Checked before drawing, so a wrong ending costs no graphics device.
    if (!endsWith(file, ".png")) {
        *error = "the chart's file " + file + " must end in .png or .svg";
        return false;
    }
    FrameImage image;
    std::string why;
    if (!drawWholeChart(timeline, waveform, width, marks, image, &why)) {
        *error = "the chart " + file + ": " + why;
        return false;
    }
    return writePng(file, image, error);
}
