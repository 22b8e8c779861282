#pragma once
// The chart of a whole show as a file: a PNG drawn through the graphics device on a headless
// device of the chart's size, exactly as the preview's strip draws, or SVG written from the same
// picture.

#include "chart/ChartLayout.h"

#include <cstdint>
#include <string>

class Waveform;
struct FrameImage;

// The chart of the whole show, tick 0 to its end, at that width, drawn and read back; *used
// (when given) tells its geometry. False, with the reason, when no device can be made.
bool drawWholeChart(const ShowTimeline& timeline, const Waveform* waveform, int32_t width, const ChartMarks& marks,
                    FrameImage& image, std::string* error, ChartGeometry* used = nullptr);

// The same chart as an SVG document.
std::string wholeChartSvg(const ShowTimeline& timeline, const Waveform* waveform, int32_t width,
                          const ChartMarks& marks);

// Writes the chart to a file ending in .png or .svg (any letter case). False, with the reason.
bool writeWholeChart(const std::string& file, const ShowTimeline& timeline, const Waveform* waveform, int32_t width,
                     const ChartMarks& marks, std::string* error);
