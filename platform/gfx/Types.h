#pragma once
// The values that cross the graphics device boundary: formats, pools, states and their values,
// rectangles and descriptions. State values keep the numbers the show's drawing code was written
// against (filter point is 1, linear 2; cull none is 1, and so on), so callers can pass them as
// plain numbers where a number is what they hold (the fog colour, the alpha reference).

#include <cstdint>

namespace gfx {

// Result codes: 0 is success, negative is failure.
using Result = int32_t;
constexpr Result Ok = 0;
constexpr Result Fail = static_cast<Result>(0x80004005u);          // E_FAIL
constexpr Result OutOfVideoMemory = static_cast<Result>(0x8876017Cu);
constexpr Result InvalidCall = static_cast<Result>(0x8876086Cu);
constexpr Result NotAvailable = static_cast<Result>(0x8876086Au);  // the device has no such feature
constexpr Result Pending = 1;   // success, but the answer is not there yet
inline bool failed(Result r) { return r < 0; }

enum class Format : uint32_t {
    Unknown = 0,
    R5G6B5,
    X8R8G8B8,
    A8R8G8B8,
    A1R5G5B5,
    A4R4G4B4,
    D16,
    D24S8,
};

// Bytes per texel or pixel of a colour or depth format; 0 for Unknown.
int bytesPerPixel(Format format);
bool isDepthFormat(Format format);

enum class Pool : uint32_t { Default, Managed, SystemMemory };

enum Usage : uint32_t {
    UsageNone = 0,
    UsageRenderTarget = 1,
    UsageDepthStencil = 2,
    UsageWriteOnly = 8,
    UsageDynamic = 0x200,
};

enum class PrimitiveType : uint32_t { PointList = 1, LineList = 2, TriangleList = 4 };

// Flexible vertex format bits: the layout of a pre-transformed vertex.
enum VertexFormat : uint32_t {
    FvfXyzRhw = 0x004,
    FvfDiffuse = 0x040,
    FvfSpecular = 0x080,
    FvfTex1 = 0x100,
};
// x, y, z, rhw, diffuse, specular, u, v: 32 bytes (the vertex batches).
constexpr uint32_t FvfBatchVertex = FvfXyzRhw | FvfDiffuse | FvfSpecular | FvfTex1;   // 0x1C4
// x, y, z, rhw, diffuse, u, v: 28 bytes (the loading font).
constexpr uint32_t FvfFontVertex = FvfXyzRhw | FvfDiffuse | FvfTex1;                  // 0x144
int vertexStride(uint32_t fvf);

enum class RenderState : uint32_t {
    ZEnable,
    ZWriteEnable,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    FillMode,
    Lighting,
    FogEnable,
    FogColor,          // 0x00RRGGBB
    StencilEnable,
    Clipping,
    EdgeAntialias,
    ClipPlaneEnable,
    VertexBlend,
    IndexedVertexBlendEnable,
    ColorWriteEnable,  // ColorWrite bits: the channels drawing writes
    Count
};

enum class StageState : uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    MinFilter,
    MagFilter,
    MipFilter,
    AddressU,
    AddressV,
    TexCoordIndex,
    TextureTransformFlags,
    Count
};

enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,         // a target without alpha (X8R8G8B8, R5G6B5) reads alpha 1
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
    BlendSrcAlphaSat = 11,      // min(source alpha, 1 - target alpha), alpha 1
};

enum Cull : uint32_t { CullNone = 1, CullClockwise = 2, CullCounterClockwise = 3 };

enum Compare : uint32_t {
    CompareNever = 1,
    CompareLess = 2,
    CompareEqual = 3,
    CompareLessEqual = 4,
    CompareGreater = 5,
    CompareNotEqual = 6,
    CompareGreaterEqual = 7,
    CompareAlways = 8,
};

enum Fill : uint32_t { FillPoint = 1, FillWireframe = 2, FillSolid = 3 };

enum TextureOp : uint32_t {
    OpDisable = 1,
    OpSelectArg1 = 2,
    OpSelectArg2 = 3,
    OpModulate = 4,
};

enum TextureArg : uint32_t { ArgDiffuse = 0, ArgCurrent = 1, ArgTexture = 2 };

enum TextureFilter : uint32_t { FilterNone = 0, FilterPoint = 1, FilterLinear = 2 };

enum TextureAddress : uint32_t { AddressWrap = 1, AddressClamp = 3 };

enum ColorWrite : uint32_t {
    ColorWriteRed = 1,
    ColorWriteGreen = 2,
    ColorWriteBlue = 4,
    ColorWriteAlpha = 8,
    ColorWriteAll = 15,
};

enum ClearFlags : uint32_t { ClearTarget = 1, ClearZBuffer = 2, ClearStencil = 4 };

enum LockFlags : uint32_t { LockNone = 0, LockReadOnly = 0x10, LockDiscard = 0x2000 };

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Point {
    int32_t x = 0, y = 0;
};

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    uint32_t usage = UsageNone;
    Pool pool = Pool::Default;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct LockedRect {
    int32_t pitch = 0;      // bytes from one row to the next
    void* bits = nullptr;
};

struct Caps {
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
};

}  // namespace gfx
