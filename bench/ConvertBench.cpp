// Converter speed and memory: a model of 100 352 triangles (a 224 x 224 grid of quads, each cut
// in two, on a wavy surface) written as OBJ, converted into an LWOB object. The process's peak
// resident memory after the runs is reported as a counter (peak_rss_mb); the goal is under 2 s
// and under 500 MB.

#include "tools/convert/Convert.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int gridSide = 224;

std::string writeGridModel(const std::filesystem::path& folder)
{
    const std::string path = (folder / "grid.obj").string();
    std::ofstream out(path);
    for (int y = 0; y <= gridSide; ++y)
        for (int x = 0; x <= gridSide; ++x)
            out << "v " << x * 0.01 << ' ' << y * 0.01 << ' ' << 0.05 * std::sin(x * 0.1) * std::cos(y * 0.1) << '\n';
    const auto index = [](int x, int y) { return y * (gridSide + 1) + x + 1; };
    for (int y = 0; y < gridSide; ++y)
        for (int x = 0; x < gridSide; ++x) {
            out << "f " << index(x, y) << ' ' << index(x + 1, y) << ' ' << index(x + 1, y + 1) << '\n';
            out << "f " << index(x, y) << ' ' << index(x + 1, y + 1) << ' ' << index(x, y + 1) << '\n';
        }
    return path;
}

void ConvertObjModel(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sarvelin-bench-convert";
    std::filesystem::create_directories(folder);
    ConvertOptions options;
    options.input = writeGridModel(folder);
    options.output = (folder / "grid.lwo").string();
    options.quiet = true;
    for (auto _ : state)
        if (runConvert(options, stderr) != 0)
            state.SkipWithError("the conversion failed");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["triangles"] = 2.0 * gridSide * gridSide;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(ConvertObjModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
