#pragma once
// Models of other formats read through assimp and turned into the converter's Model: meshes
// carried into LightWave's axes (z is turned round, and each triangle's corners with it, so that
// a face that faces the viewer in the source faces the camera in the player), points welded by
// position, one surface per material with its colour, transparency, double-sidedness, smoothing
// and colour texture, and each loss one warning naming the mesh or material.

#include "tools/convert/Model.h"
#include "tools/convert/Warnings.h"

#include <memory>
#include <string>
#include <vector>

struct aiScene;
namespace Assimp {
class Importer;
}

// A file read by assimp, with the importer that owns what it read.
class SourceScene {
public:
    SourceScene();
    ~SourceScene();
    SourceScene(const SourceScene&) = delete;
    SourceScene& operator=(const SourceScene&) = delete;

    // False, with assimp's reason, when the file cannot be read as a scene with meshes or nodes.
    bool read(const std::string& path, std::string& reason);
    // Takes a scene made in memory, as if it had been read from path.
    void adopt(std::unique_ptr<aiScene> scene, const std::string& path);
    const aiScene& scene() const { return *scene_; }
    const std::string& path() const { return path_; }
    // Whether it is a glTF file (.gltf, .glb), whose colours are in linear light.
    bool isGltf() const;

private:
    std::unique_ptr<Assimp::Importer> importer_;
    std::unique_ptr<aiScene> adopted_;
    const aiScene* scene_ = nullptr;
    std::string path_;
};

// Where the converted objects' textures go: the folder the objects are written into, as the
// player names it (relative to the show's folder) and on disk.
struct TextureFolder {
    std::string asNamed;        // e.g. "data\" in front of each image name written into TIMG
    std::string onDisk;         // e.g. "show/data"
    std::string prefix;         // names the files written for textures embedded in the source
};

// The folder a file written as output goes into, as the player names it from the show's folder
// (where the converter runs) and on disk, with output's name to tell files written beside it
// apart.
TextureFolder textureFolderBeside(const std::string& output);

// Which meshes make one model, each with the world transform it is placed by (a 4 x 4 matrix of
// the source's axes, rows first, as assimp holds it).
struct PlacedMesh {
    unsigned mesh;
    float transform[16];
};

// Every mesh of the scene graph, placed by its node's world transform.
std::vector<PlacedMesh> meshesOfScene(const aiScene& scene);

// The model of the given meshes. False, with the reason, when it has nothing to draw or more
// points than an object holds.
bool buildModel(const SourceScene& source, const std::vector<PlacedMesh>& meshes,
                const TextureFolder& textures, Model& model, Warnings& warnings, std::string& reason);
