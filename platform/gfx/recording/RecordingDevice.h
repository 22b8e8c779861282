#pragma once
// A graphics device that lives entirely in memory and writes down every call made to it, for tests
// that must see the exact sequence of calls a piece of drawing code makes.
//
// What it keeps:
//   - a log of calls in order (RecordedCall: the operation's name and its numeric arguments, with
//     objects named by their ids, null being 0), including the calls made on the textures,
//     surfaces and vertex buffers it handed out;
//   - for every drawPrimitive, a RecordedDraw: the vertices drawn, decoded by the current vertex
//     format, and the states, textures and render target in force at that moment.
// Textures, surfaces and vertex buffers are real memory in their formats' layouts, so code that
// locks and writes them works; clear fills memory and copyRects copies it, but drawing does not
// rasterise (a test may set onDraw to act as a rasteriser of its own).
//
// Failures that tests need are switched on in RecordingSettings; the adapter copies its
// deviceSettings into every device it makes.

#include "platform/gfx/Device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

struct RecordedCall {
    std::string name;            // the operation, e.g. "setRenderState", "drawPrimitive", "lock"
    std::vector<double> args;    // its numeric arguments in order; objects as ids (null is 0)
    Result result = Ok;
};

// One vertex as drawn, whatever its format: fields the format lacks stay 0.
struct RecordedVertex {
    float x = 0, y = 0, z = 0, rhw = 0;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float u = 0, v = 0;
};

constexpr uint32_t recordedStageCount = 4;

struct RecordedDraw {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t startVertex = 0;
    uint32_t primitiveCount = 0;
    uint32_t fvf = 0;
    uint32_t vertexBuffer = 0;    // id of the stream source
    bool insideScene = false;     // between beginScene and endScene
    std::vector<RecordedVertex> vertices;    // empty when the settings say not to copy them
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates{};
    std::array<std::array<uint32_t, static_cast<size_t>(StageState::Count)>, recordedStageCount> stageStates{};
    std::array<uint32_t, recordedStageCount> textures{};    // ids, 0 when unbound
    uint32_t renderTarget = 0;    // id of the render-target surface

    uint32_t renderState(RenderState state) const { return renderStates[static_cast<size_t>(state)]; }
    uint32_t stageState(uint32_t stage, StageState state) const
    {
        return stageStates[stage][static_cast<size_t>(state)];
    }
};

// The answers a test can change, on a device directly or on the adapter before it makes one.
struct RecordingSettings {
    bool failCreateVertexBuffer = false;
    // The n-th lock (counting from 1, over all vertex buffers of the device) fails; 0 never.
    uint32_t failVertexBufferLock = 0;
    bool failRenderTargetTextures = false;
    bool failDepthStencilSurfaces = false;
    uint32_t availableTextureMem = 64u << 20;
    Format displayFormat = Format::X8R8G8B8;
    uint32_t maxTextureWidth = 2048;
    uint32_t maxTextureHeight = 2048;
    // Bytes added to every row of every surface beyond the format's packed width (rounded up to
    // four), so that code which ignores the pitch shows up in tests.
    uint32_t extraPitch = 0;
    // Copy the vertices of every draw into the RecordedDraw (benchmarks turn this off).
    bool copyVertices = true;
};

class RecordingDevice;
struct RecordingShared;

// The ids the recording objects are named by in the log; 0 for null or a foreign object.
uint32_t recordingId(const Resource* object);

// The references an object holds now (for tests that check every reference handed out is given
// back); 0 for null.
uint32_t referenceCount(Resource* object);

class RecordingDevice : public Device {
public:
    // A device with a back buffer of the given size and format and, unless depthFormat is
    // Unknown, a depth-stencil surface of the same size.
    static RecordingDevice* create(uint32_t width = 640, uint32_t height = 480,
                                   Format backBufferFormat = Format::X8R8G8B8,
                                   Format depthFormat = Format::D24S8,
                                   const RecordingSettings& settings = {});

    RecordingSettings& settings();
    // Called after every drawPrimitive has been recorded.
    std::function<void(RecordingDevice&, const RecordedDraw&)> onDraw;

    // --- what was recorded
    const std::vector<RecordedCall>& calls() const;
    const std::vector<RecordedDraw>& draws() const;
    // Forgets every call and draw recorded so far (objects and states stay).
    void clearLog();
    size_t countCalls(std::string_view name) const;
    // The calls of that name, in order.
    std::vector<const RecordedCall*> findCalls(std::string_view name) const;
    // The names of all calls, in order (handy for comparing a sequence).
    std::vector<std::string> callNames() const;
    // Index of the first call of that name at or after from; -1 when there is none.
    int indexOfCall(std::string_view name, size_t from = 0) const;

    // Textures, surfaces and vertex buffers of this device that still exist (the back buffer and
    // the device's own depth surface included).
    uint32_t liveObjects() const;

    // The back buffer (no reference is added).
    Surface* backBuffer() const;
    uint32_t vertexShader() const { return vertexShader_; }
    bool insideScene() const { return insideScene_; }
    Texture* texture(uint32_t stage) const;

    // --- Device
    Result beginScene() override;
    Result endScene() override;
    Result present() override;
    Result clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    Result setRenderState(RenderState state, uint32_t value) override;
    uint32_t renderState(RenderState state) const override;
    Result setTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    uint32_t textureStageState(uint32_t stage, StageState state) const override;
    Result setTexture(uint32_t stage, Texture* texture) override;
    Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** buffer) override;
    Result setVertexShader(uint32_t fvf) override;
    Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) override;
    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result displayMode(DisplayMode* mode) const override;
    uint32_t availableTextureMem() const override;
    Result deviceCaps(Caps* caps) const override;
    Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Texture** texture) override;
    Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** surface) override;
    Result createImageSurface(uint32_t width, uint32_t height, Format format, Surface** surface) override;
    Result renderTarget(Surface** surface) override;
    Result depthStencilSurface(Surface** surface) override;
    Result setRenderTarget(Surface* target, Surface* depthStencil) override;
    Result copyRects(Surface* source, const Rect* rects, uint32_t rectCount, Surface* destination,
                     const Point* points) override;
    // No occlusion queries: callers take their read-back path.
    Result createOcclusionQuery(Query** query) override;
    Result setPredication(Query* query) override;
    Result setScissorRect(const Rect* rect) override;
    // Copies at once: this device has no drawing to wait for.
    Result renderTargetData(Surface* source, Surface* destination) override;
    Result beginStateBlock() override;
    Result endStateBlock(StateBlock* block) override;
    Result captureStateBlock(StateBlock block) override;
    Result applyStateBlock(StateBlock block) override;
    Result deleteStateBlock(StateBlock block) override;

private:
    // One state recorded between beginStateBlock and endStateBlock.
    struct BlockEntry {
        enum class Kind { Render, Stage, Texture } kind;
        uint32_t stage;
        uint32_t state;
        uint32_t value;
        Texture* texture;    // the block's own reference
    };
    using Block = std::vector<BlockEntry>;

    RecordingDevice(uint32_t width, uint32_t height, Format backBufferFormat, Format depthFormat,
                    const RecordingSettings& settings);
    ~RecordingDevice() override;

    Result record(std::string_view name, std::vector<double> args, Result result) const;
    void recordDraw(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    void applyRenderState(RenderState state, uint32_t value);
    void applyStageState(uint32_t stage, StageState state, uint32_t value);
    void applyTexture(uint32_t stage, Texture* texture);
    void noteInBlock(BlockEntry entry);
    bool knownBlock(StateBlock block) const;

    std::shared_ptr<RecordingShared> shared_;
    Surface* backBuffer_ = nullptr;
    Surface* renderTarget_ = nullptr;
    std::optional<Rect> scissor_;       // clears fill only this; none: the whole surface
    Surface* depthStencil_ = nullptr;
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates_{};
    std::array<std::array<uint32_t, static_cast<size_t>(StageState::Count)>, recordedStageCount> stageStates_{};
    std::array<Texture*, recordedStageCount> textures_{};
    uint32_t vertexShader_ = 0;
    VertexBuffer* streamSource_ = nullptr;
    uint32_t streamStride_ = 0;
    bool insideScene_ = false;
    std::vector<Block> blocks_;    // block n is blocks_[n - 1]
    std::vector<bool> deletedBlocks_;   // beside blocks_: deleted numbers are not handed out again
    bool recordingBlock_ = false;
    Block pendingBlock_;
};

// The adapter that makes recording devices. It keeps what it was asked.
class RecordingAdapter : public Adapter {
public:
    static RecordingAdapter* create();

    // --- answers
    DisplayMode desktopMode{1024, 768, 60, Format::X8R8G8B8};
    bool acceptD24S8 = true;        // checkDeviceFormat's answer for D24S8
    bool failCreateDevice = false;
    // The back-buffer size of a windowed device asked for 0 x 0 (the window's client area).
    uint32_t clientWidth = 640;
    uint32_t clientHeight = 480;
    RecordingSettings deviceSettings;

    // --- what it was asked
    struct FormatCheck {
        Format adapterFormat;
        uint32_t usage;
        Format format;
    };
    mutable std::vector<FormatCheck> formatChecks;
    bool deviceRequested = false;
    PresentParameters presentParameters;    // those of the last createDevice
    win::Window* window = nullptr;          // the window of the last createDevice

    // --- Adapter
    Result adapterDisplayMode(DisplayMode* mode) const override;
    Result checkDeviceFormat(Format adapterFormat, uint32_t usage, Format format) const override;
    Result createDevice(win::Window* window, const PresentParameters& parameters, Device** device) override;

private:
    RecordingAdapter() = default;
    ~RecordingAdapter() override = default;
};

}  // namespace gfx
