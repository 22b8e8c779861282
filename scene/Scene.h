#pragma once
// The model of a loaded LightWave scene: the Scene with its camera, its lights and its objects
// sorted into five groups, the drawable SceneObject and its LensFlare subclass, the polygons and
// the motion keys. The readers (SceneReader.h, ObjectReader.h) fill it, the motion evaluation
// (Motion.h) moves it every frame, the texture maps (TextureMap.h) write its polygons' coordinates
// and the 3D pipeline (pipeline/Transform.h and the renderers) draws it.
//
// Distances are in scene units (LightWave units x 100), angles in degrees, stored in the order
// pitch, heading, bank. A scene owns its items, their arrays and its key arrays; key arrays are
// shared between scenes after a key switch, so they are reference counted.

#include "layers/Picture.h"
#include "platform/gfx/Device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VertexBatch;
struct SceneLight;
struct SceneCamera;

// One key of an item's motion, in the order of the scene file.
struct MotionKey {
    double x = 0.0, y = 0.0, z = 0.0;             // position, LightWave units
    double heading = 0.0, pitch = 0.0, bank = 0.0; // degrees
    double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
    double frame = 0.0;                            // the frame at which the key holds

    // The channels 0 to 9 in file order (x, y, z, heading, pitch, bank, scale x, y, z, frame).
    double channel(int index) const;
    void setChannel(int index, double value);
};

// An item's keys: keyCount keys in ascending frame order. Shared, never copied, by key switches.
using MotionKeys = std::shared_ptr<MotionKey[]>;

struct ScenePolygon {
    int32_t point0 = 0;
    int32_t point1 = 0;
    int32_t point2 = -1;      // -1 when the polygon is not a triangle
    int32_t color = 0xFFFFFF; // 0x00RRGGBB
    double u0 = 0.0, v0 = 0.0;
    double u1 = 0.0, v1 = 0.0;
    double u2 = 0.0, v2 = 0.0;
};

struct SceneCamera {
    double focalLength = 0.0;          // pixels: viewport width x ZoomFactor / 3.23, set every frame
    double position[3] = {0.0, 0.0, 0.0};
    double rotation[3] = {0.0, 0.0, 0.0}; // pitch, heading, bank
    int32_t keyCount = 0;
    MotionKeys keys;
};

struct SceneLight {
    double position[3] = {0.0, 0.0, 0.0};
    double cameraPosition[3] = {0.0, 0.0, 0.0};
    double color[3] = {0.0, 0.0, 0.0};   // LightColor x intensity / 255
    double range = 0.0;                  // > 0 range in scene units; 0 no falloff; -1 left out
    SceneLight* next = nullptr;
    SceneCamera* camera = nullptr;
    double cameraMatrix[3][3] = {};      // the camera's rotation, transposed
    double translationMatrix[4][3] = {}; // identity with the negated camera position
    double viewMatrix[4][3] = {};        // world to camera space
    int32_t keyCount = 0;
    MotionKeys keys;
};

// A drawable item. Plain objects are SceneObjects; lens flares are LensFlares.
class SceneObject {
public:
    SceneObject() = default;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    virtual ~SceneObject() = default;

    // --- the five operations a subclass may replace
    // 0 for a plain object, 1 for a lens flare.
    virtual int kind() const;
    // Builds the rotation, camera, view and projection matrices for the current channels, camera
    // and viewport. Run after the frame's motion evaluation.
    virtual void updateTransform();
    // Adds one light's contribution to one vertex colour (camera-space position and normal).
    virtual void lightVertex(const double* position, double* color, const double* normal,
                             const SceneLight* light);
    // The same without the direction term.
    virtual void lightVertexNoNormal(const double* position, double* color, const double* normal,
                                     const SceneLight* light);
    // Draws the object with its texture.
    virtual void render(const SceneLight* lights);

    // --- shading variants, chosen by the object's group and texture
    void renderSmooth(const SceneLight* lights);
    void renderSmoothTextured(const SceneLight* lights);
    void renderFlat(const SceneLight* lights);
    void renderFlatTextured(const SceneLight* lights);
    void renderTransparentOutlined(const SceneLight* lights);
    void renderTransparentOutlinedTextured(const SceneLight* lights);
    void renderWireframe(const SceneLight* lights);

    // --- transform and projection (pipeline/Transform.cpp)
    // Camera point i = point i x view matrix, for every point.
    void transformPoints();
    // Projects every camera point in front of the camera into its screen point; returns the
    // point count. Points at depth 0 or behind keep their previous screen point.
    int32_t projectPoints();
    // Projects one camera-space point in place: x, y become screen pixels, z stays.
    void projectPoint(double* point) const;
    // The steps updateTransform shares with the lens flare's: stores the given rotation matrix,
    // builds the camera matrix, the relative position, the view matrix with its rows 0 to 2
    // multiplied by rowScale, and the projection matrix.
    void composeTransform(const double rotation[3][3], const double rowScale[3]);

    // --- geometry
    // Makes the object a two-sided w x h square in the x-y plane, centred on the origin.
    void buildSquare(double width, double height, int32_t color);
    // Extent = twice the largest absolute coordinate on each axis.
    void computeExtent();
    // Allocates the points and the four per-point work arrays for count points.
    void allocatePoints(int32_t count);

    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    SceneCamera* camera = nullptr;
    double position[3] = {0.0, 0.0, 0.0};
    double rotation[3] = {0.0, 0.0, 0.0}; // pitch, heading, bank
    double scale[3] = {1.0, 1.0, 1.0};
    double extent[3] = {0.0, 0.0, 0.0};
    int32_t pointCount = 0;
    int32_t polygonCount = 0;
    std::vector<double> points;           // pointCount x (x, y, z), scene units
    std::vector<ScenePolygon> polygons;   // polygonCount
    SceneObject* next = nullptr;          // next object of the same group
    Picture* texture = nullptr;           // null = untextured; owned by the registry or below
    double mappingAngles[3] = {0.0, 0.0, 0.0};
    PictureRegistry* pictureRegistry = nullptr;
    double textureSize[3] = {0.0, 0.0, 0.0}; // TSIZ x 101
    std::vector<double> cameraPoints;     // pointCount x 3
    std::vector<double> screenPoints;     // pointCount x 3: screen x, screen y, camera depth
    std::vector<double> vertexNormals;    // pointCount x 3
    std::vector<double> vertexColors;     // pointCount x 3: r, g, b
    // Transform state.
    double rotationMatrix[3][3] = {};
    double cameraMatrix[3][3] = {};
    double relativePosition[3] = {};
    double viewMatrix[4][3] = {};
    double projectionMatrix[4][4] = {};
    int32_t keyCount = 0;
    MotionKeys keys;
    bool smoothing = false;               // bit value 4 of the first surface's FLAG
    bool outline = false;                 // bit value 2 of the first surface's FLAG
    double transparency = 0.0;            // TRAN / 255
    gfx::Device* device = nullptr;
    VertexBatch* primaryBatch = nullptr;
    VertexBatch* lineBatch = nullptr;
    const double* ambientColor = nullptr;
    double fogDistance = 0.0;
    gfx::Surface* probeSurface = nullptr;
    bool hideTransparentInFog = true;
    std::string surfaceName;              // first surface name; empty = none
    std::string textureType;              // the file's colour texture type, as written
    bool textureTimesColour = false;      // the texture multiplies each polygon's colour (LWO2) instead of covering it
    // A texture picture that could not be loaded is not in any registry; the object keeps it here.
    std::unique_ptr<Picture> ownedTexture;
};

// A glowing square that follows a light and always faces the camera.
class LensFlare : public SceneObject {
public:
    // A size x size white square showing the picture from 0.005 to 0.995 in u and v.
    LensFlare(double size, Picture* picture);
    ~LensFlare() override;

    int kind() const override;
    void updateTransform() override;
    void lightVertex(const double* position, double* color, const double* normal,
                     const SceneLight* light) override;
    void render(const SceneLight* lights) override;

    double sizeFactor = 1.0;        // the scene's flare size, refreshed before every draw
    double fadeOutStart = -1.0;     // milliseconds; -1 = not fading out
    double fadeInStart = -1.0;      // milliseconds; -1 = not fading in
    double brightness = 0.0;
    double fadeStartBrightness = 0.0;
    bool slowFlag = false;          // the scene's slow flares flag, refreshed before every draw

    // Where the device can count the probe's pixels itself, the probe is an occlusion query and
    // the square is drawn on the device's answer; a slow flare's fade reads the answer later, at
    // its next transform or draw, with the time of the draw that asked.
    gfx::Query* visibilityQuery = nullptr;
    gfx::Device* queryDevice = nullptr;   // the device the query belongs to
    bool visibilityPending = false;
    double visibilityAskedAt = 0.0;       // milliseconds

    // The state a flare keeps from frame to frame: its fade's start times and brightnesses.
    struct Fade {
        double fadeOutStart = -1.0;
        double fadeInStart = -1.0;
        double brightness = 0.0;
        double fadeStartBrightness = 0.0;
    };
    Fade fade() const { return {fadeOutStart, fadeInStart, brightness, fadeStartBrightness}; }
    // Puts a fade state back. An answer still pending belongs to the draws being undone: it is
    // waited for and dropped.
    void restoreFade(const Fade& fade);

    // Whether its draw, as its last transform placed it, asks the device whether it is seen: not
    // when its centre is behind the near plane or beyond the fog.
    bool asksDevice() const;
    // The pixel its draw asks the device about, as its last transform placed it; false when it
    // does not ask.
    bool probePixel(int32_t& x, int32_t& y) const;
    // Starts the fade that a visibility seen at the given time calls for (slow flares only).
    void startFade(bool visible, double now);
    // Reads a pending answer and starts its fade; waits for the device when it has not answered.
    void settleVisibility();
};

// A list of objects in appending order, owning them, with the render parameters the frame
// renderer fills before every draw.
// An insertion-ordered list linked through its items' own next field; it owns its items.
template <class Item>
class OwningList {
public:
    OwningList() = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;
    ~OwningList()
    {
        while (head) {
            Item* following = head->next;
            delete head;
            head = following;
        }
    }

    // Links the item behind the tail (its next becomes null) and takes it over.
    Item* append(std::unique_ptr<Item> item)
    {
        Item* added = item.release();
        added->next = nullptr;
        if (tail)
            tail->next = added;
        else
            head = added;
        tail = added;
        return added;
    }

    // Deletes every item after the first `keep` ones (key switches append placeholders; a
    // replayed show takes them away again).
    void truncate(int32_t keep)
    {
        Item* last = nullptr;
        Item* item = head;
        for (int32_t i = 0; item && i < keep; ++i) {
            last = item;
            item = item->next;
        }
        while (item) {
            Item* following = item->next;
            delete item;
            item = following;
        }
        if (last)
            last->next = nullptr;
        else
            head = nullptr;
        tail = last;
    }

    int32_t count() const
    {
        int32_t count = 0;
        for (const Item* item = head; item; item = item->next)
            ++count;
        return count;
    }

    Item* head = nullptr;
    Item* tail = nullptr;
};

class ObjectGroup : public OwningList<SceneObject> {
public:
    // The first object whose surface name equals name exactly; null when none.
    SceneObject* findBySurfaceName(const char* name) const;

    // Render parameters.
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    gfx::Device* device = nullptr;
    VertexBatch* primaryBatch = nullptr;
    VertexBatch* lineBatch = nullptr;
    const double* ambientColor = nullptr;
    double fogDistance = 0.0;
    int32_t fogColor = 0;
    gfx::Surface* probeSurface = nullptr;
    double flareSize = 1.0;
    bool slowFlares = false;
    bool hideTransparentInFog = true;
};

// The scene's lights in file order, owning them.
using LightList = OwningList<SceneLight>;

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The groups in their fixed order: plain, smooth, outlined, transparent, transparent outlined.
    std::array<ObjectGroup*, 5> groups();
    // The group an object belongs in by its surface flags and transparency.
    ObjectGroup& groupFor(const SceneObject& object);
    // Appends the object to the group its flags choose.
    SceneObject* appendObject(std::unique_ptr<SceneObject> object);
    // The object with that surface name, searching the groups in the order plain, smooth,
    // transparent, transparent outlined, outlined; null when none.
    SceneObject* findObjectBySurfaceName(const char* surfaceName);

    SceneObject* currentObject = nullptr;
    SceneLight* currentLight = nullptr;
    ObjectGroup plainGroup;
    ObjectGroup smoothGroup;
    ObjectGroup outlinedGroup;
    ObjectGroup transparentGroup;
    ObjectGroup transparentOutlinedGroup;
    LightList lights;
    int32_t viewportHeight = 0;
    int32_t viewportWidth = 0;
    SceneCamera camera;
    double zoomFactor = 0.0;
    double ambientColor[3] = {0.0, 0.0, 0.0};
    int32_t lastFrame = 0;
    double fogDistance = 0.0;                 // scene units; 0 = no fog
    int32_t fogColor = 0;                     // 0x00RRGGBB; also the clear colour
    bool hideTransparentInFog = true;
    double flareSize = 1.0;
    gfx::Device* device = nullptr;
    VertexBatch* primaryBatch = nullptr;
    VertexBatch* lineBatch = nullptr;
    char name[256] = {};
    Scene* next = nullptr;                    // link in the scene registry
    double currentFrame = 0.0;                // the frame last drawn, before wrapping
    gfx::Surface* probeSurface = nullptr;
    PictureRegistry* pictureRegistry = nullptr;
    bool slowFlares = false;
    // Drawn only as far as its lens flares ask the device what covers them: the opaque groups and
    // the flares, without the blended groups, which write no depth (a seek's replay sets it).
    bool drawnForFlaresOnly = false;
    // The flare picture, when it could not be loaded and so is in no registry.
    std::unique_ptr<Picture> ownedFlarePicture;
};
