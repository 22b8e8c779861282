/*
 * Implements the gfx device interface in plain memory: calls are checked, carried out on byte
 * arrays where they change pixels or vertices, and written to a log with their arguments and
 * result. The device and the objects it creates share one RecordingShared, which holds that log,
 * the settings that make chosen calls fail, and the id numbering. States set on the device go to
 * its state arrays, or into a pending block between beginStateBlock and endStateBlock. A draw
 * rasterises nothing; it stores a snapshot of the states, texture ids and optionally the vertices
 * in force at that moment. The adapter at the end notes what was asked of it and builds the device
 * from its own settings.
 */
#include "platform/gfx/recording/RecordingDevice.h"

#include <algorithm>
#include <cstring>

namespace gfx {

// What a device and every object it handed out share: the log, the settings and the id counter.
// Objects hold it too, so they stay safe to use and release after the device has gone.
struct RecordingShared {
    RecordingSettings settings;
    // Refused calls are logged too, with their error as the result, so an entry here does not mean
    // that the call had an effect.
    std::vector<RecordedCall> calls;
    std::vector<RecordedDraw> draws;
    // Starts at 1 so that 0 is free to stand for "no object" in the log; recordingId returns 0 for
    // null.
    uint32_t nextId = 1;
    uint32_t liveObjects = 0;
    // Counts lock calls over all vertex buffers of the device, not per buffer. It is compared with
    // settings.failVertexBufferLock to make one particular lock fail, and clearLog does not reset
    // it.
    uint32_t vertexBufferLocks = 0;

    // Every object counts itself in its constructor and out in its destructor.
    uint32_t born()
    {
        ++liveObjects;
        // Ids are handed out in order of construction and not reused after an object dies, so an
        // id in an old log entry still names one object.
        return nextId++;
    }

    // Hands the result straight back, which lets a method log and return in a single expression.
    // Arguments are stored as doubles, which hold any 32-bit integer exactly, so ids, flags and
    // colours survive unchanged.
    Result record(std::string_view name, std::vector<double> args, Result result)
    {
        calls.push_back(RecordedCall{std::string(name), std::move(args), result});
        return result;
    }
};

namespace {

double number(Format format) { return static_cast<double>(static_cast<uint32_t>(format)); }
double number(Pool pool) { return static_cast<double>(static_cast<uint32_t>(pool)); }

// A rectangle as it is written in the log: left, top, right, bottom.
void appendRect(std::vector<double>& args, const Rect& rect)
{
    args.insert(args.end(), {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)});
}

// Bytes from one row to the next: the packed row rounded up to a multiple of 4, then the extra
// from the settings. A row of 3 pixels of 2 bytes packs to 6 and rounds to 8; with an extra of 16
// the pitch is 24. Code that steps rows by the packed width instead of the pitch then lands in the
// wrong place.
int32_t pitchFor(uint32_t width, Format format, uint32_t extraPitch)
{
    const uint32_t packed = width * static_cast<uint32_t>(bytesPerPixel(format));
    return static_cast<int32_t>(((packed + 3u) & ~3u) + extraPitch);
}

// A colour 0xAARRGGBB (or, for depth formats, depth and stencil) as the bytes of one pixel.
uint32_t encodeColor(Format format, uint32_t argb)
{
    // The 16-bit formats keep the top bits of each channel, without rounding. For R5G6B5,
    // 0xFFFF8040 gives red 31, green 32 and blue 8, that is 0xFC08. Other formats take the word as
    // it is.
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
    case Format::R5G6B5:
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case Format::A1R5G5B5:
        return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case Format::A4R4G4B4:
        return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    default:
        return argb;
    }
}

// Returns the depth in the form the surface stores: 16 bits for D16, otherwise 24 bits of depth
// above 8 bits of stencil. Depth 1 with stencil 5 becomes 0xFFFFFF05, and depth 0.5 in D16 becomes
// 32768.
uint32_t encodeDepth(Format format, float z, uint32_t stencil)
{
    // The sum needs double precision: in float, 16777215 + 0.5 rounds up to 16777216, and the
    // shift by 8 would then push the farthest depth out of the word and leave 0. The clamp keeps
    // depths outside 0 to 1 from overflowing the field.
    const double depth = std::clamp(static_cast<double>(z), 0.0, 1.0);
    if (format == Format::D16)
        return static_cast<uint32_t>(depth * 65535.0 + 0.5);
    return (static_cast<uint32_t>(depth * 16777215.0 + 0.5) << 8) | (stencil & 0xFF);
}

// Lists share no vertices between primitives, so the count is a plain multiple: 2 triangles need 6
// vertices. Both the bounds check of drawPrimitive and the copying in recordDraw rely on it.
uint32_t verticesOf(PrimitiveType type, uint32_t primitiveCount)
{
    switch (type) {
    case PrimitiveType::PointList:
        return primitiveCount;
    case PrimitiveType::LineList:
        return primitiveCount * 2;
    case PrimitiveType::TriangleList:
        return primitiveCount * 3;
    }
    return 0;
}

// A vertex read from memory laid out by the format bits, in the order x, y, z, rhw, diffuse,
// specular, u, v (fields the format lacks are skipped).
RecordedVertex decodeVertex(const uint8_t* bytes, uint32_t fvf)
{
    // Fields the format lacks keep whatever RecordedVertex initialises them to.
    RecordedVertex vertex;
    size_t offset = 0;
    // Copies one field and moves on, so the order of the reads below is the memory layout. With
    // position, diffuse and one texture coordinate pair, diffuse lies at byte 16, u at 20 and v at
    // 24. memcpy is used because the bytes need not be aligned for a float.
    auto read = [&](void* field, size_t size) {
        std::memcpy(field, bytes + offset, size);
        offset += size;
    };
    if (fvf & FvfXyzRhw) {
        read(&vertex.x, 4);
        read(&vertex.y, 4);
        read(&vertex.z, 4);
        read(&vertex.rhw, 4);
    }
    if (fvf & FvfDiffuse)
        read(&vertex.diffuse, 4);
    if (fvf & FvfSpecular)
        read(&vertex.specular, 4);
    if (fvf & FvfTex1) {
        read(&vertex.u, 4);
        read(&vertex.v, 4);
    }
    return vertex;
}

// A block of pixels in memory, used for the back buffer, depth surfaces, image surfaces and
// texture levels alike. The lock flag guards the bookkeeping only; the memory stays at one address
// for the object's whole life.
class RecordingSurface final : public Surface {
public:
    // The initialisers run in the order the members are declared, and later ones read earlier
    // ones: the id and pitch need shared_, the memory needs pitch_. Reordering the members below
    // would break this. The pixels start as zeros.
    RecordingSurface(std::shared_ptr<RecordingShared> shared, const SurfaceDesc& desc)
        : shared_(std::move(shared)), id_(shared_->born()), desc_(desc),
          pitch_(pitchFor(desc.width, desc.format, shared_->settings.extraPitch)),
          memory_(static_cast<size_t>(pitch_) * desc.height)
    {
    }

    ~RecordingSurface() override { --shared_->liveObjects; }

    uint32_t id() const { return id_; }
    int32_t pitch() const { return pitch_; }
    bool locked() const { return locked_; }
    // Does no range check: callers clip or validate the coordinates first. With a pitch of 24 and
    // 2 bytes per pixel, pixel (1, 2) is at byte 2 * 24 + 1 * 2 = 50.
    uint8_t* pixel(int32_t x, int32_t y)
    {
        return memory_.data() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * bytesPerPixel(desc_.format);
    }

    SurfaceDesc desc() const override { return desc_; }

    Result lockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override
    {
        // The entry holds the id, the four edges and the flags. A null rectangle is logged as the
        // whole surface, so the log does not tell the two apart.
        std::vector<double> args{double(id_)};
        appendRect(args, rect ? *rect : wholeRect());
        args.push_back(flags);
        return shared_->record("lockRect", std::move(args), lock(locked, rect));
    }

    Result unlockRect() override { return shared_->record("unlockRect", {double(id_)}, unlock()); }

    // The work of lockRect and unlockRect without the log entry (textures log their own).
    Result lock(LockedRect* locked, const Rect* rect)
    {
        // One lock at a time, even for areas that do not overlap. A refused lock leaves *locked as
        // it was.
        if (!locked || locked_)
            return InvalidCall;
        // Empty and inverted rectangles are refused, and so are those reaching outside the
        // surface; unlike fill, a lock does not clip.
        const Rect area = rect ? *rect : wholeRect();
        if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
            area.right > static_cast<int32_t>(desc_.width) || area.bottom > static_cast<int32_t>(desc_.height))
            return InvalidCall;
        locked->pitch = pitch_;
        // Points at the area's top left pixel, while the pitch is still that of the whole surface:
        // the caller adds it to reach the next row of the area.
        locked->bits = pixel(area.left, area.top);
        locked_ = true;
        return Ok;
    }

    Result unlock()
    {
        // Unlocking a surface that is not locked is an error, which makes unbalanced pairs show up
        // in the log.
        if (!locked_)
            return InvalidCall;
        locked_ = false;
        return Ok;
    }

    Rect wholeRect() const
    {
        return Rect{0, 0, static_cast<int32_t>(desc_.width), static_cast<int32_t>(desc_.height)};
    }

    // Sets every pixel of the area (of the surface where it reaches beyond) to one value of the
    // format's size.
    void fill(uint32_t value, const std::optional<Rect>& area)
    {
        // The bounds of the loops clip the area, so a box wholly outside the surface fills
        // nothing. Negative edges start at 0.
        const Rect box = area ? *area : wholeRect();
        const int size = bytesPerPixel(desc_.format);
        for (int32_t y = std::max(box.top, 0); y < std::min<int32_t>(box.bottom, desc_.height); ++y)
            for (int32_t x = std::max(box.left, 0); x < std::min<int32_t>(box.right, desc_.width); ++x)
                std::memcpy(pixel(x, y), &value, static_cast<size_t>(size));
    }

private:
    std::shared_ptr<RecordingShared> shared_;
    uint32_t id_;
    SurfaceDesc desc_;
    int32_t pitch_;
    std::vector<uint8_t> memory_;
    bool locked_ = false;
};

// A chain of RecordingSurface levels under one id. Locks on the texture go to the level's unlogged
// lock and unlock, so that one call makes one log entry, under the texture's id.
class RecordingTexture final : public Texture {
public:
    // The texture takes its id before its levels take theirs, so the levels' ids follow it
    // directly. Levels count as live objects as well: a texture of 3 levels adds 4 to the count.
    RecordingTexture(std::shared_ptr<RecordingShared> shared, uint32_t width, uint32_t height, uint32_t levels,
                     uint32_t usage, Format format, Pool pool)
        : shared_(std::move(shared)), id_(shared_->born())
    {
        // 0 levels: the whole chain down to 1 x 1.
        for (uint32_t level = 0; levels == 0 || level < levels; ++level) {
            // Each side halves until it reaches 1 and stays there: 8 x 2 is followed by 4 x 1, 2 x
            // 1 and 1 x 1. A request for more levels than that is cut short at 1 x 1.
            const SurfaceDesc desc{format, usage, pool, std::max(1u, width >> level), std::max(1u, height >> level)};
            levels_.push_back(new RecordingSurface(shared_, desc));
            if (desc.width == 1 && desc.height == 1)
                break;
        }
    }

    ~RecordingTexture() override
    {
        // Gives up the texture's own reference to each level. A level that a caller got from
        // surfaceLevel and still holds outlives the texture.
        for (RecordingSurface* level : levels_)
            level->release();
        --shared_->liveObjects;
    }

    uint32_t id() const { return id_; }

    uint32_t levelCount() const override { return static_cast<uint32_t>(levels_.size()); }

    // Not logged, unlike surfaceLevel and the locks.
    Result levelDesc(uint32_t level, SurfaceDesc* desc) const override
    {
        if (level >= levels_.size() || !desc)
            return InvalidCall;
        *desc = levels_[level]->desc();
        return Ok;
    }

    Result surfaceLevel(uint32_t level, Surface** surface) override
    {
        if (!surface)
            return shared_->record("surfaceLevel", {double(id_), double(level)}, InvalidCall);
        *surface = nullptr;
        if (level >= levels_.size())
            return shared_->record("surfaceLevel", {double(id_), double(level)}, InvalidCall);
        // The caller gets a reference of its own and must release it. On success the level's id is
        // logged as a third argument; refused calls log just the texture and the level.
        levels_[level]->addRef();
        *surface = levels_[level];
        return shared_->record("surfaceLevel", {double(id_), double(level), double(levels_[level]->id())}, Ok);
    }

    Result lockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) override
    {
        // A texture's entry has the level after the id, hence seven arguments where a surface's
        // lockRect has six. With a level out of range there is no rectangle to log, so the entry
        // stops after the level.
        std::vector<double> args{double(id_), double(level)};
        if (level >= levels_.size())
            return shared_->record("lockRect", std::move(args), InvalidCall);
        appendRect(args, rect ? *rect : levels_[level]->wholeRect());
        args.push_back(flags);
        return shared_->record("lockRect", std::move(args), levels_[level]->lock(locked, rect));
    }

    Result unlockRect(uint32_t level) override
    {
        const Result result = level < levels_.size() ? levels_[level]->unlock() : InvalidCall;
        return shared_->record("unlockRect", {double(id_), double(level)}, result);
    }

private:
    std::shared_ptr<RecordingShared> shared_;
    uint32_t id_;
    std::vector<RecordingSurface*> levels_;
};

// Vertex memory with a single lock at a time. The device reads it through data() when a draw is
// checked and its vertices are copied.
class RecordingVertexBuffer final : public VertexBuffer {
public:
    RecordingVertexBuffer(std::shared_ptr<RecordingShared> shared, uint32_t length, uint32_t fvf)
        : shared_(std::move(shared)), id_(shared_->born()), fvf_(fvf), memory_(length)
    {
    }

    ~RecordingVertexBuffer() override { --shared_->liveObjects; }

    uint32_t id() const { return id_; }
    uint32_t fvf() const { return fvf_; }
    bool locked() const { return locked_; }
    const uint8_t* data() const { return memory_.data(); }

    uint32_t length() const override { return static_cast<uint32_t>(memory_.size()); }

    Result lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override
    {
        // Kept as a copy of what was asked, so that a size of 0 is logged as 0 and not as the span
        // it stands for.
        const std::vector<double> args{double(id_), double(offset), double(size), double(flags)};
        if (!data)
            return shared_->record("lock", args, InvalidCall);
        *data = nullptr;
        // Locks refused further down are counted as well; a call with a null data pointer is not.
        // As the count is raised before it is compared, the first lock is number 1 and a setting
        // of 0 singles out none of them.
        const uint32_t number = ++shared_->vertexBufferLocks;
        if (number == shared_->settings.failVertexBufferLock)
            return shared_->record("lock", args, Fail);
        // A size of 0 means the rest of the buffer. The sum is made in 64 bits because in 32 it
        // could wrap into range: offset 16 with size 0xFFFFFFF8 would give 8. The inner min keeps
        // the subtraction from going below zero when the offset lies past the end; the next check
        // then refuses it.
        const uint64_t end = uint64_t{offset} + (size == 0 ? memory_.size() - std::min<uint64_t>(offset, memory_.size()) : size);
        if (locked_ || offset > memory_.size() || end > memory_.size())
            return shared_->record("lock", args, InvalidCall);
        locked_ = true;
        *data = memory_.data() + offset;
        return shared_->record("lock", args, Ok);
    }

    Result unlock() override
    {
        const Result result = locked_ ? Ok : InvalidCall;
        locked_ = false;
        return shared_->record("unlock", {double(id_)}, result);
    }

private:
    std::shared_ptr<RecordingShared> shared_;
    uint32_t id_;
    uint32_t fvf_;
    std::vector<uint8_t> memory_;
    bool locked_ = false;
};

// Gives null for a null pointer and also for a surface of another implementation, so one test at
// the caller covers both.
RecordingSurface* asSurface(Surface* surface) { return dynamic_cast<RecordingSurface*>(surface); }

}  // namespace

// Tries the three recorded classes in turn. Null and objects of any other class give 0, which is
// not a valid id, so arguments can be logged before they are checked.
uint32_t recordingId(const Resource* object)
{
    if (auto surface = dynamic_cast<const RecordingSurface*>(object))
        return surface->id();
    if (auto texture = dynamic_cast<const RecordingTexture*>(object))
        return texture->id();
    if (auto buffer = dynamic_cast<const RecordingVertexBuffer*>(object))
        return buffer->id();
    return 0;
}

// Takes a reference and gives it back, relying on release to return the number left. The object
// must still be alive, with at least one reference held by someone.
uint32_t referenceCount(Resource* object)
{
    if (!object)
        return 0;
    object->addRef();
    return object->release();
}

// --- the device

RecordingDevice* RecordingDevice::create(uint32_t width, uint32_t height, Format backBufferFormat,
                                         Format depthFormat, const RecordingSettings& settings)
{
    return new RecordingDevice(width, height, backBufferFormat, depthFormat, settings);
}

// Builds the back buffer first and the depth surface second, so their ids are 1 and, where there
// is one, 2.
RecordingDevice::RecordingDevice(uint32_t width, uint32_t height, Format backBufferFormat, Format depthFormat,
                                 const RecordingSettings& settings)
    : shared_(std::make_shared<RecordingShared>())
{
    shared_->settings = settings;
    backBuffer_ = new RecordingSurface(shared_, SurfaceDesc{backBufferFormat, UsageRenderTarget, Pool::Default, width, height});
    renderTarget_ = backBuffer_;
    // The back buffer is held twice: once as itself and once as the current target.
    // setRenderTarget can therefore release the old target without destroying the back buffer.
    renderTarget_->addRef();
    // With an unknown depth format the device has no depth surface; ZEnable then starts at 0, and
    // clears of depth or stencil are refused until setRenderTarget brings one.
    if (depthFormat != Format::Unknown)
        depthStencil_ = new RecordingSurface(shared_, SurfaceDesc{depthFormat, UsageDepthStencil, Pool::Default, width, height});

    // The states a fresh Direct3D 8 device starts with.
    const auto set = [this](RenderState state, uint32_t value) { renderStates_[static_cast<size_t>(state)] = value; };
    set(RenderState::ZEnable, depthStencil_ ? 1 : 0);
    set(RenderState::ZWriteEnable, 1);
    set(RenderState::AlphaFunc, CompareAlways);
    set(RenderState::SrcBlend, BlendOne);
    set(RenderState::DestBlend, BlendZero);
    set(RenderState::CullMode, CullCounterClockwise);
    set(RenderState::FillMode, FillSolid);
    set(RenderState::Lighting, 1);
    set(RenderState::Clipping, 1);
    set(RenderState::ColorWriteEnable, ColorWriteAll);
    for (uint32_t stage = 0; stage < recordedStageCount; ++stage) {
        auto& states = stageStates_[stage];
        const auto setStage = [&states](StageState state, uint32_t value) { states[static_cast<size_t>(state)] = value; };
        // Stage 0 starts switched on and the others disabled, for colour here and for alpha below.
        setStage(StageState::ColorOp, stage == 0 ? OpModulate : OpDisable);
        setStage(StageState::ColorArg1, ArgTexture);
        setStage(StageState::ColorArg2, ArgCurrent);
        setStage(StageState::AlphaOp, stage == 0 ? OpSelectArg1 : OpDisable);
        setStage(StageState::AlphaArg1, ArgTexture);
        setStage(StageState::AlphaArg2, ArgCurrent);
        setStage(StageState::MinFilter, FilterPoint);
        setStage(StageState::MagFilter, FilterPoint);
        setStage(StageState::MipFilter, FilterNone);
        setStage(StageState::AddressU, AddressWrap);
        setStage(StageState::AddressV, AddressWrap);
        // Each stage starts with the texture coordinate set of its own number.
        setStage(StageState::TexCoordIndex, stage);
    }
}

// Gives back each reference the device holds. Objects that callers still own live on, with the
// shared log and counters kept alive by their own pointers to them.
RecordingDevice::~RecordingDevice()
{
    for (Texture* texture : textures_)
        if (texture)
            texture->release();
    // Blocks removed by deleteStateBlock are empty by now, so their textures are not released
    // twice.
    for (Block& block : blocks_)
        for (BlockEntry& entry : block)
            if (entry.texture)
                entry.texture->release();
    // Holds entries when the device goes away between beginStateBlock and endStateBlock.
    for (BlockEntry& entry : pendingBlock_)
        if (entry.texture)
            entry.texture->release();
    if (streamSource_)
        streamSource_->release();
    if (depthStencil_)
        depthStencil_->release();
    // Needs no null test: the constructor sets the target, and setRenderTarget replaces it but
    // does not clear it.
    renderTarget_->release();
    backBuffer_->release();
}

// A reference to the live settings, so a change takes effect from the next call that reads them.
// Surfaces fix their pitch when created: a new extraPitch changes later ones only.
RecordingSettings& RecordingDevice::settings() { return shared_->settings; }
const std::vector<RecordedCall>& RecordingDevice::calls() const { return shared_->calls; }
const std::vector<RecordedDraw>& RecordingDevice::draws() const { return shared_->draws; }

// Empties the two logs and nothing else: ids go on counting, and so do the live objects and the
// vertex buffer locks.
void RecordingDevice::clearLog()
{
    shared_->calls.clear();
    shared_->draws.clear();
}

// Counts refused calls along with those that succeeded.
size_t RecordingDevice::countCalls(std::string_view name) const
{
    return static_cast<size_t>(std::count_if(shared_->calls.begin(), shared_->calls.end(),
                                             [name](const RecordedCall& call) { return call.name == name; }));
}

// The pointers lead into the log itself. The next logged call may move its storage, and clearLog
// empties it, so they must be used before either happens.
std::vector<const RecordedCall*> RecordingDevice::findCalls(std::string_view name) const
{
    std::vector<const RecordedCall*> found;
    for (const RecordedCall& call : shared_->calls)
        if (call.name == name)
            found.push_back(&call);
    return found;
}

std::vector<std::string> RecordingDevice::callNames() const
{
    std::vector<std::string> names;
    names.reserve(shared_->calls.size());
    for (const RecordedCall& call : shared_->calls)
        names.push_back(call.name);
    return names;
}

// Searches from the given index onwards and includes it: to find the call after one at index 4,
// start from 5. The result is -1 when there is none.
int RecordingDevice::indexOfCall(std::string_view name, size_t from) const
{
    for (size_t i = from; i < shared_->calls.size(); ++i)
        if (shared_->calls[i].name == name)
            return static_cast<int>(i);
    return -1;
}

uint32_t RecordingDevice::liveObjects() const { return shared_->liveObjects; }

Surface* RecordingDevice::backBuffer() const { return backBuffer_; }

// Lends the pointer without adding a reference, as backBuffer does; a caller who wants to keep it
// must add one.
Texture* RecordingDevice::texture(uint32_t stage) const
{
    return stage < recordedStageCount ? textures_[stage] : nullptr;
}

// Can be const, and serve the const queries, because the log lies behind the shared pointer and
// not in the device itself.
Result RecordingDevice::record(std::string_view name, std::vector<double> args, Result result) const
{
    return shared_->record(name, std::move(args), result);
}

// --- a frame

Result RecordingDevice::beginScene()
{
    // The result is worked out before the flag changes. A second beginScene is refused, yet the
    // device stays inside the scene, so one endScene closes it.
    const Result result = insideScene_ ? InvalidCall : Ok;
    insideScene_ = true;
    return record("beginScene", {}, result);
}

Result RecordingDevice::endScene()
{
    const Result result = insideScene_ ? Ok : InvalidCall;
    insideScene_ = false;
    return record("endScene", {}, result);
}

Result RecordingDevice::present() { return record("present", {}, Ok); }

Result RecordingDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    const std::vector<double> args{double(flags), double(color), double(z), double(stencil)};
    // Looked up before anything is written: a clear that asks for depth or stencil on a device
    // without a depth surface is refused whole, and the colour target keeps its pixels.
    RecordingSurface* depth = asSurface(depthStencil_);
    if ((flags & (ClearZBuffer | ClearStencil)) && !depth)
        return record("clear", args, InvalidCall);
    if (flags & ClearTarget) {
        RecordingSurface* target = asSurface(renderTarget_);
        // The colour arrives as 0xAARRGGBB and is encoded for the target's format. The scissor
        // rectangle limits the fill; when none is set, the whole surface is filled.
        target->fill(encodeColor(target->desc().format, color), scissor_);
    }
    if (flags & (ClearZBuffer | ClearStencil))
        depth->fill(encodeDepth(depth->desc().format, z, stencil), scissor_);
    return record("clear", args, Ok);
}

// --- states

void RecordingDevice::noteInBlock(BlockEntry entry)
{
    // A state set twice while recording keeps one entry, with the last value in the place of the
    // first. The new reference was added before the old one is released, so setting the same
    // texture twice cannot destroy it.
    for (BlockEntry& existing : pendingBlock_) {
        if (existing.kind == entry.kind && existing.stage == entry.stage && existing.state == entry.state) {
            if (existing.texture)
                existing.texture->release();
            existing = entry;
            return;
        }
    }
    pendingBlock_.push_back(entry);
}

void RecordingDevice::applyRenderState(RenderState state, uint32_t value)
{
    renderStates_[static_cast<size_t>(state)] = value;
}

void RecordingDevice::applyStageState(uint32_t stage, StageState state, uint32_t value)
{
    stageStates_[stage][static_cast<size_t>(state)] = value;
}

void RecordingDevice::applyTexture(uint32_t stage, Texture* texture)
{
    // The new texture gains its reference before the old one loses its own: when both are the same
    // object and the stage held the last reference, the other order would destroy it. The stage
    // must already be in range.
    if (texture)
        texture->addRef();
    if (textures_[stage])
        textures_[stage]->release();
    textures_[stage] = texture;
}

Result RecordingDevice::setRenderState(RenderState state, uint32_t value)
{
    const std::vector<double> args{double(static_cast<uint32_t>(state)), double(value)};
    // The range check keeps the state usable as an index into renderStates_, both here and when a
    // block is applied later.
    if (state >= RenderState::Count)
        return record("setRenderState", args, InvalidCall);
    // While a block is recorded the value goes into the block alone: the device's state stays as
    // it was, and renderState goes on returning the old value. The call is logged the same way in
    // both cases.
    if (recordingBlock_)
        noteInBlock(BlockEntry{BlockEntry::Kind::Render, 0, static_cast<uint32_t>(state), value, nullptr});
    else
        applyRenderState(state, value);
    return record("setRenderState", args, Ok);
}

uint32_t RecordingDevice::renderState(RenderState state) const
{
    // A state out of range reads as 0, and reading is not logged.
    return state < RenderState::Count ? renderStates_[static_cast<size_t>(state)] : 0;
}

Result RecordingDevice::setTextureStageState(uint32_t stage, StageState state, uint32_t value)
{
    const std::vector<double> args{double(stage), double(static_cast<uint32_t>(state)), double(value)};
    if (stage >= recordedStageCount || state >= StageState::Count)
        return record("setTextureStageState", args, InvalidCall);
    if (recordingBlock_)
        noteInBlock(BlockEntry{BlockEntry::Kind::Stage, stage, static_cast<uint32_t>(state), value, nullptr});
    else
        applyStageState(stage, state, value);
    return record("setTextureStageState", args, Ok);
}

uint32_t RecordingDevice::textureStageState(uint32_t stage, StageState state) const
{
    if (stage >= recordedStageCount || state >= StageState::Count)
        return 0;
    return stageStates_[stage][static_cast<size_t>(state)];
}

Result RecordingDevice::setTexture(uint32_t stage, Texture* texture)
{
    // The texture is logged by id, 0 meaning that the stage is emptied.
    const std::vector<double> args{double(stage), double(recordingId(texture))};
    if (stage >= recordedStageCount)
        return record("setTexture", args, InvalidCall);
    if (recordingBlock_) {
        // The block owns a reference of its own, so the texture stays alive until the block is
        // deleted or the entry replaced, even if the caller releases it.
        if (texture)
            texture->addRef();
        noteInBlock(BlockEntry{BlockEntry::Kind::Texture, stage, 0, 0, texture});
    } else {
        applyTexture(stage, texture);
    }
    return record("setTexture", args, Ok);
}

// --- drawing

Result RecordingDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                           VertexBuffer** buffer)
{
    // Usage and pool go into the log but are not kept by the buffer.
    std::vector<double> args{double(length), double(usage), double(fvf), number(pool)};
    if (!buffer)
        return record("createVertexBuffer", std::move(args), InvalidCall);
    *buffer = nullptr;
    if (length == 0)
        return record("createVertexBuffer", std::move(args), InvalidCall);
    // Tested after the arguments, so a wrong call gives InvalidCall even while creation is set to
    // fail.
    if (shared_->settings.failCreateVertexBuffer)
        return record("createVertexBuffer", std::move(args), OutOfVideoMemory);
    auto* created = new RecordingVertexBuffer(shared_, length, fvf);
    *buffer = created;
    // The new id is appended as the last argument on success, which ties the later entries for
    // this buffer to its creation.
    args.push_back(created->id());
    return record("createVertexBuffer", std::move(args), Ok);
}

Result RecordingDevice::setVertexShader(uint32_t fvf)
{
    // Taken without a check. drawPrimitive compares the size of this vertex format with the
    // stride, and recordDraw decodes the vertices by it.
    vertexShader_ = fvf;
    return record("setVertexShader", {double(fvf)}, Ok);
}

Result RecordingDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride)
{
    const std::vector<double> args{double(stream), double(recordingId(buffer)), double(stride)};
    // Stream 0 is the one stream there is. A refused call leaves the bound buffer and stride
    // alone.
    if (stream != 0)
        return record("setStreamSource", args, InvalidCall);
    // Added before the old buffer is released, so binding the buffer that is already bound keeps
    // it alive. A null buffer unbinds, and draws are then refused.
    if (buffer)
        buffer->addRef();
    if (streamSource_)
        streamSource_->release();
    streamSource_ = buffer;
    streamStride_ = stride;
    return record("setStreamSource", args, Ok);
}

Result RecordingDevice::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    const std::vector<double> args{double(static_cast<uint32_t>(type)), double(startVertex), double(primitiveCount)};
    // Null when nothing is bound, and also when the buffer comes from another implementation.
    auto* source = dynamic_cast<RecordingVertexBuffer*>(streamSource_);
    // Drawing needs a stream source that is not locked, and every vertex inside it.
    if (!source || source->locked() || streamStride_ == 0 || vertexStride(vertexShader_) > static_cast<int>(streamStride_))
        return record("drawPrimitive", args, InvalidCall);
    // The end of the last vertex in bytes, computed in 64 bits so that large start values do not
    // wrap. Starting at vertex 4, 2 triangles with a stride of 28 end at (4 + 6) * 28 = 280: a
    // buffer of 280 bytes is just long enough. Being outside a scene does not refuse a draw;
    // recordDraw notes it instead.
    const uint64_t end = (uint64_t{startVertex} + verticesOf(type, primitiveCount)) * streamStride_;
    if (primitiveCount == 0 || end > source->length())
        return record("drawPrimitive", args, InvalidCall);
    // The call is logged and the draw stored before the hook runs, so onDraw finds both in place.
    // The draw it receives lies inside the log, so the reference lasts until another draw is
    // stored or the log is cleared.
    record("drawPrimitive", args, Ok);
    recordDraw(type, startVertex, primitiveCount);
    if (onDraw)
        onDraw(*this, shared_->draws.back());
    return Ok;
}

void RecordingDevice::recordDraw(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    // Not tested for null: drawPrimitive has checked the source and the vertex range before it
    // calls this.
    auto* source = dynamic_cast<RecordingVertexBuffer*>(streamSource_);
    RecordedDraw draw;
    draw.type = type;
    draw.startVertex = startVertex;
    draw.primitiveCount = primitiveCount;
    draw.fvf = vertexShader_;
    draw.vertexBuffer = source->id();
    draw.insideScene = insideScene_;
    // The state arrays are copied whole, so later changes on the device do not alter the draw.
    // Textures and the target are kept as ids, which hold no references and do not prolong the
    // objects' lives.
    draw.renderStates = renderStates_;
    draw.stageStates = stageStates_;
    for (uint32_t stage = 0; stage < recordedStageCount; ++stage)
        draw.textures[stage] = recordingId(textures_[stage]);
    draw.renderTarget = recordingId(renderTarget_);
    // The vertices are copied at once because the caller may lock the buffer and overwrite them
    // for its next draw. Steps go by the stream's stride, so bytes beyond the vertex format are
    // passed over.
    if (shared_->settings.copyVertices) {
        const uint32_t count = verticesOf(type, primitiveCount);
        draw.vertices.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            draw.vertices.push_back(decodeVertex(source->data() + size_t{startVertex + i} * streamStride_, vertexShader_));
    }
    shared_->draws.push_back(std::move(draw));
}

// --- queries

Result RecordingDevice::displayMode(DisplayMode* mode) const
{
    if (!mode)
        return record("displayMode", {}, InvalidCall);
    // The size is that of the back buffer, whatever target is set; the refresh rate is a fixed 60
    // and the format comes from the settings.
    const SurfaceDesc back = backBuffer_->desc();
    *mode = DisplayMode{back.width, back.height, 60, shared_->settings.displayFormat};
    return record("displayMode", {}, Ok);
}

uint32_t RecordingDevice::availableTextureMem() const
{
    record("availableTextureMem", {}, Ok);
    return shared_->settings.availableTextureMem;
}

Result RecordingDevice::deviceCaps(Caps* caps) const
{
    if (!caps)
        return record("deviceCaps", {}, InvalidCall);
    // Fills in the two texture limits and leaves the other fields of the caller's structure
    // untouched.
    caps->maxTextureWidth = shared_->settings.maxTextureWidth;
    caps->maxTextureHeight = shared_->settings.maxTextureHeight;
    return record("deviceCaps", {}, Ok);
}

// --- textures and surfaces

Result RecordingDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                      Pool pool, Texture** texture)
{
    std::vector<double> args{double(width), double(height), double(levels), double(usage), number(format), number(pool)};
    if (!texture)
        return record("createTexture", std::move(args), InvalidCall);
    *texture = nullptr;
    const RecordingSettings& settings = shared_->settings;
    const bool renderTarget = (usage & UsageRenderTarget) != 0;
    // A texture to be rendered into must be in the default pool. Formats without a pixel size are
    // refused too, since no memory could be laid out for them.
    if (width == 0 || height == 0 || bytesPerPixel(format) == 0 || (renderTarget && pool != Pool::Default))
        return record("createTexture", std::move(args), InvalidCall);
    if (width > settings.maxTextureWidth || height > settings.maxTextureHeight)
        return record("createTexture", std::move(args), InvalidCall);
    // The simulated shortage strikes render targets alone, so ordinary textures can still be made
    // while it is on.
    if (renderTarget && settings.failRenderTargetTextures)
        return record("createTexture", std::move(args), OutOfVideoMemory);
    auto* created = new RecordingTexture(shared_, width, height, levels, usage, format, pool);
    *texture = created;
    // Logs the texture's id; the ids of its levels are the numbers right after it.
    args.push_back(created->id());
    return record("createTexture", std::move(args), Ok);
}

Result RecordingDevice::createDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** surface)
{
    std::vector<double> args{double(width), double(height), number(format)};
    if (!surface)
        return record("createDepthStencilSurface", std::move(args), InvalidCall);
    *surface = nullptr;
    // Accepts depth formats only, the reverse of createImageSurface.
    if (width == 0 || height == 0 || !isDepthFormat(format))
        return record("createDepthStencilSurface", std::move(args), InvalidCall);
    if (shared_->settings.failDepthStencilSurfaces)
        return record("createDepthStencilSurface", std::move(args), OutOfVideoMemory);
    // Creating the surface does not attach it: the caller owns it and passes it to
    // setRenderTarget.
    auto* created = new RecordingSurface(shared_, SurfaceDesc{format, UsageDepthStencil, Pool::Default, width, height});
    *surface = created;
    args.push_back(created->id());
    return record("createDepthStencilSurface", std::move(args), Ok);
}

Result RecordingDevice::createImageSurface(uint32_t width, uint32_t height, Format format, Surface** surface)
{
    std::vector<double> args{double(width), double(height), number(format)};
    if (!surface)
        return record("createImageSurface", std::move(args), InvalidCall);
    *surface = nullptr;
    if (width == 0 || height == 0 || bytesPerPixel(format) == 0 || isDepthFormat(format))
        return record("createImageSurface", std::move(args), InvalidCall);
    // Placed in system memory, the pool that renderTargetData demands of its destination.
    auto* created = new RecordingSurface(shared_, SurfaceDesc{format, UsageNone, Pool::SystemMemory, width, height});
    *surface = created;
    args.push_back(created->id());
    return record("createImageSurface", std::move(args), Ok);
}

// --- render targets

Result RecordingDevice::renderTarget(Surface** surface)
{
    if (!surface)
        return record("renderTarget", {}, InvalidCall);
    // The caller receives a reference and has to release it, or the surface outlives the device
    // and stays in the live count.
    renderTarget_->addRef();
    *surface = renderTarget_;
    return record("renderTarget", {double(recordingId(renderTarget_))}, Ok);
}

Result RecordingDevice::depthStencilSurface(Surface** surface)
{
    if (!surface)
        return record("depthStencilSurface", {}, InvalidCall);
    *surface = depthStencil_;
    // Having no depth surface gives Fail and a logged id of 0, with the caller's pointer already
    // set to null; a missing pointer gives InvalidCall.
    if (!depthStencil_)
        return record("depthStencilSurface", {0}, Fail);
    depthStencil_->addRef();
    return record("depthStencilSurface", {double(recordingId(depthStencil_))}, Ok);
}

Result RecordingDevice::setRenderTarget(Surface* target, Surface* depthStencil)
{
    const std::vector<double> args{double(recordingId(target)), double(recordingId(depthStencil))};
    // A null target keeps the current one and changes only the depth surface.
    Surface* newTarget = target ? target : renderTarget_;
    // Checks come before changes: a refused call leaves the target and the depth surface as they
    // were.
    RecordingSurface* colour = asSurface(newTarget);
    if (!colour || !(colour->desc().usage & UsageRenderTarget))
        return record("setRenderTarget", args, InvalidCall);
    if (depthStencil) {
        // The depth surface may be larger than the target but not smaller in either direction: 256
        // x 256 serves a 128 x 64 target, while 128 x 32 does not.
        RecordingSurface* depth = asSurface(depthStencil);
        if (!depth || !isDepthFormat(depth->desc().format) || depth->desc().width < colour->desc().width ||
            depth->desc().height < colour->desc().height)
            return record("setRenderTarget", args, InvalidCall);
        depthStencil->addRef();
    }
    // References are added before the old ones are released, because the new target or depth
    // surface may be the current one. With a null target that is always so.
    newTarget->addRef();
    renderTarget_->release();
    renderTarget_ = newTarget;
    if (depthStencil_)
        depthStencil_->release();
    // A null depth surface is not "keep the current one", as it is for the target: it leaves the
    // device without depth.
    depthStencil_ = depthStencil;
    return record("setRenderTarget", args, Ok);
}

Result RecordingDevice::copyRects(Surface* source, const Rect* rects, uint32_t rectCount, Surface* destination,
                                  const Point* points)
{
    std::vector<double> args{double(recordingId(source)), double(rectCount), double(recordingId(destination))};
    for (uint32_t i = 0; rects && i < rectCount; ++i)
        appendRect(args, rects[i]);
    RecordingSurface* from = asSurface(source);
    RecordingSurface* to = asSurface(destination);
    // Both surfaces must be distinct, unlocked and of the same format, since rows are copied as
    // raw bytes without conversion.
    if (!from || !to || from == to || from->desc().format != to->desc().format || from->locked() || to->locked())
        return record("copyRects", std::move(args), InvalidCall);

    const Rect whole = from->wholeRect();
    // Without rectangles the whole source is copied to the top left corner, and the points are
    // ignored.
    const bool wholeSurface = rectCount == 0 || !rects;
    const uint32_t count = wholeSurface ? 1 : rectCount;
    const int32_t size = bytesPerPixel(from->desc().format);
    for (uint32_t i = 0; i < count; ++i) {
        const Rect asked = wholeSurface ? whole : rects[i];
        // Without points, a rectangle lands at the coordinates it had in the source.
        const Point at = wholeSurface ? Point{0, 0} : points ? points[i] : Point{asked.left, asked.top};
        // Clip the rectangle to the source, then its placement to the destination.
        int32_t left = std::max(asked.left, 0), top = std::max(asked.top, 0);
        int32_t right = std::min(asked.right, whole.right), bottom = std::min(asked.bottom, whole.bottom);
        // What was cut off at the left and top moves the placement by the same amount. Asked for
        // columns -2 to 6 at x = 0, the copy starts with source column 0, which belongs at x = 2.
        int32_t x = at.x + (left - asked.left), y = at.y + (top - asked.top);
        // A placement left of the destination skips the source columns that would fall outside: x
        // = -3 moves left on by 3 and x to 0. The rows below are treated likewise.
        if (x < 0) {
            left -= x;
            x = 0;
        }
        if (y < 0) {
            top -= y;
            y = 0;
        }
        // The room left in the destination limits the far edge: from column 0 to x = 2 in a
        // surface 8 wide, at most 6 columns fit.
        right = std::min(right, left + static_cast<int32_t>(to->desc().width) - x);
        bottom = std::min(bottom, top + static_cast<int32_t>(to->desc().height) - y);
        // When clipping leaves nothing, right or bottom ends up at or before its opposite edge;
        // the conditions then skip the copy, which also keeps a negative width from becoming a
        // huge size.
        for (int32_t row = top; row < bottom && left < right; ++row)
            std::memmove(to->pixel(x, y + row - top), from->pixel(left, row), static_cast<size_t>((right - left) * size));
    }
    return record("copyRects", std::move(args), Ok);
}

// --- occlusion queries

Result RecordingDevice::createOcclusionQuery(Query** query)
{
    // The pointer is set to null so the caller cannot mistake an old value for a query. Neither
    // query method writes to the log.
    if (query)
        *query = nullptr;
    return NotAvailable;
}

Result RecordingDevice::setPredication(Query* /*query*/)
{
    return NotAvailable;
}

// Clears honour it; draws are recorded, not drawn.
Result RecordingDevice::setScissorRect(const Rect* rect)
{
    std::vector<double> args;
    if (rect)
        appendRect(args, *rect);
    // Keeps a copy, so the caller's rectangle need not outlive the call. Null removes the limit
    // and is logged without arguments.
    scissor_ = rect ? std::optional<Rect>(*rect) : std::nullopt;
    return record("setScissorRect", std::move(args), Ok);
}

Result RecordingDevice::renderTargetData(Surface* source, Surface* destination)
{
    std::vector<double> args{double(recordingId(source)), double(recordingId(destination))};
    RecordingSurface* from = asSurface(source);
    RecordingSurface* to = asSurface(destination);
    // Demands an exact match in size and format, unlike copyRects, which clips. The source must be
    // a render target and the destination in system memory.
    if (!from || !to || from == to || !(from->desc().usage & UsageRenderTarget) ||
        to->desc().pool != Pool::SystemMemory || from->desc().format != to->desc().format ||
        from->desc().width != to->desc().width || from->desc().height != to->desc().height || from->locked() ||
        to->locked())
        return record("renderTargetData", std::move(args), InvalidCall);
    // Copied row by row without the padding, as the two pitches can differ when extraPitch was
    // changed between the creation of the surfaces.
    const size_t rowBytes = static_cast<size_t>(from->desc().width) * bytesPerPixel(from->desc().format);
    for (uint32_t row = 0; row < from->desc().height; ++row)
        std::memcpy(to->pixel(0, static_cast<int32_t>(row)), from->pixel(0, static_cast<int32_t>(row)), rowBytes);
    return record("renderTargetData", std::move(args), Ok);
}

// --- state blocks

Result RecordingDevice::beginStateBlock()
{
    // A second begin is refused but does not disturb the block in progress: its entries stay and
    // recording goes on.
    const Result result = recordingBlock_ ? InvalidCall : Ok;
    recordingBlock_ = true;
    return record("beginStateBlock", {}, result);
}

Result RecordingDevice::endStateBlock(StateBlock* block)
{
    // With a null pointer recording is not ended, so the call can be repeated with a proper one.
    if (!recordingBlock_ || !block)
        return record("endStateBlock", {}, InvalidCall);
    recordingBlock_ = false;
    // The textures' references move to the stored block along with its entries. The clear
    // afterwards gives the next block a list known to be empty, which a moved-from vector does not
    // promise.
    blocks_.push_back(std::move(pendingBlock_));
    deletedBlocks_.push_back(false);
    pendingBlock_.clear();
    *block = static_cast<StateBlock>(blocks_.size());
    // Handles are the block's index plus 1, so the first block is 1 and 0 is not a handle.
    return record("endStateBlock", {double(*block)}, Ok);
}

Result RecordingDevice::captureStateBlock(StateBlock block)
{
    if (!knownBlock(block))
        return record("captureStateBlock", {double(block)}, InvalidCall);
    // Refreshes the states the block already lists with the device's present values; it adds no
    // new ones.
    for (BlockEntry& entry : blocks_[block - 1]) {
        switch (entry.kind) {
        case BlockEntry::Kind::Render:
            entry.value = renderState(static_cast<RenderState>(entry.state));
            break;
        case BlockEntry::Kind::Stage:
            entry.value = textureStageState(entry.stage, static_cast<StageState>(entry.state));
            break;
        case BlockEntry::Kind::Texture:
            // The stage's texture gains a reference before the entry's old one is released, as the
            // two may be the same. An empty stage leaves the entry with null, which empties the
            // stage when applied.
            if (textures_[entry.stage])
                textures_[entry.stage]->addRef();
            if (entry.texture)
                entry.texture->release();
            entry.texture = textures_[entry.stage];
            break;
        }
    }
    return record("captureStateBlock", {double(block)}, Ok);
}

Result RecordingDevice::applyStateBlock(StateBlock block)
{
    if (!knownBlock(block))
        return record("applyStateBlock", {double(block)}, InvalidCall);
    // Goes through the apply functions and not the public setters, so the log shows one
    // applyStateBlock and no single state calls.
    for (const BlockEntry& entry : blocks_[block - 1]) {
        switch (entry.kind) {
        case BlockEntry::Kind::Render:
            applyRenderState(static_cast<RenderState>(entry.state), entry.value);
            break;
        case BlockEntry::Kind::Stage:
            applyStageState(entry.stage, static_cast<StageState>(entry.state), entry.value);
            break;
        case BlockEntry::Kind::Texture:
            // The stage adds a reference of its own, and the block keeps the one it has: it can be
            // applied again, or deleted while its texture is in use.
            applyTexture(entry.stage, entry.texture);
            break;
        }
    }
    return record("applyStateBlock", {double(block)}, Ok);
}

Result RecordingDevice::deleteStateBlock(StateBlock block)
{
    if (!knownBlock(block))
        return record("deleteStateBlock", {double(block)}, InvalidCall);
    for (BlockEntry& entry : blocks_[block - 1])
        if (entry.texture)
            entry.texture->release();
    // The slot stays, emptied and marked, so that later handles keep their meaning: after blocks 1
    // and 2, deleting 1 makes the next new block 3.
    blocks_[block - 1].clear();
    deletedBlocks_[block - 1] = true;
    return record("deleteStateBlock", {double(block)}, Ok);
}

bool RecordingDevice::knownBlock(StateBlock block) const
{
    // Testing for 0 first matters, since the index is block - 1. While a block is being recorded
    // no handle is accepted, so capture, apply and delete are refused until endStateBlock.
    return block != 0 && block <= blocks_.size() && !deletedBlocks_[block - 1] && !recordingBlock_;
}

// --- the adapter

RecordingAdapter* RecordingAdapter::create() { return new RecordingAdapter(); }

Result RecordingAdapter::adapterDisplayMode(DisplayMode* mode) const
{
    if (!mode)
        return InvalidCall;
    *mode = desktopMode;
    return Ok;
}

Result RecordingAdapter::checkDeviceFormat(Format adapterFormat, uint32_t usage, Format format) const
{
    // Noted before the answer is worked out, so refused formats appear in the list as well.
    formatChecks.push_back(FormatCheck{adapterFormat, usage, format});
    // Says yes to all formats but Unknown, and to D24S8 when acceptD24S8 is set; the adapter
    // format and the usage play no part.
    if (format == Format::Unknown || (format == Format::D24S8 && !acceptD24S8))
        return Fail;
    return Ok;
}

Result RecordingAdapter::createDevice(win::Window* inWindow, const PresentParameters& parameters, Device** device)
{
    // What was asked for is kept before any check, so it can be looked at even when creation is
    // refused.
    deviceRequested = true;
    presentParameters = parameters;
    window = inWindow;
    if (!device)
        return InvalidCall;
    *device = nullptr;
    if (failCreateDevice)
        return Fail;
    uint32_t width = parameters.backBufferWidth, height = parameters.backBufferHeight;
    // In a window, one missing side is enough to take both from the client area: 640 x 0 does not
    // keep the 640. Full screen has no such fallback, and a zero side is refused below.
    if (parameters.windowed && (width == 0 || height == 0)) {
        width = clientWidth;
        height = clientHeight;
    }
    if (width == 0 || height == 0)
        return InvalidCall;
    const Format backFormat =
        parameters.backBufferFormat == Format::Unknown ? desktopMode.format : parameters.backBufferFormat;
    // A copy: the device's settings and the adapter's go separate ways from here. The display
    // format is the desktop's in a window and the back buffer's in full screen.
    RecordingSettings settings = deviceSettings;
    settings.displayFormat = parameters.windowed ? desktopMode.format : backFormat;
    *device = RecordingDevice::create(width, height, backFormat, parameters.depthStencilFormat, settings);
    return Ok;
}

}  // namespace gfx
