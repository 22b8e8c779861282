#pragma once
// A scene of another format (glTF, FBX, COLLADA, LightWave scenes of every version, through
// assimp) baked into an LWSC 1 scene: every mesh an object of its own, written beside the scene
// file, placed by keys in world space at every frame (30 frames a second) with its parents and
// animations evaluated (every animation merged onto one timeline, each node moved by the first
// that moves it, or one chosen by name); the first camera with its zoom from its field of view, or
// where there is none, one that frames everything drawn over the whole animation from the chosen
// side; lights as point lights at their positions, or where there is none, one from behind the
// camera; each loss one warning naming the item.

#include "tools/convert/ModelImport.h"
#include "tools/convert/SceneFile.h"
#include "tools/convert/Warnings.h"

#include <string>

// The frames a second of the scenes the converter writes, LightWave's own.
constexpr double bakedFramesPerSecond = 30.0;

// The side an automatic camera looks from: the source's front is its +z side, facing the viewer.
enum class CameraView { ThreeQuarter, Front, Back, Left, Right, Top };

// The view of a name as --view takes it ("three-quarter", "front", ...); false for another name.
bool cameraViewNamed(const std::string& name, CameraView& view);

// What the user chose for a baked scene.
struct BakeChoices {
    ObjectFormat objects = ObjectFormat::Lwo2;
    std::string animation;      // the one animation to play; empty: every animation, merged
    CameraView view = CameraView::ThreeQuarter;     // of the camera made where the source has none
    double margin = 0.1;        // the share of the screen's height the camera leaves around all
};

// Bakes the source into scene and writes its objects into the folder of output (the scene file's
// path); false, with the reason, when there is nothing to draw, no animation has the chosen name
// or an object cannot be written.
bool bakeScene(const SourceScene& source, const std::string& output, const BakeChoices& choices,
               lightwave::Scene& scene, Warnings& warnings, std::string& reason);
