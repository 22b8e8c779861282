#pragma once
// What the show's scene descriptions are assembled with: the builder that collects the content's
// files (each object and picture once, however many scenes use it), and small helpers shared by
// the scenes: surfaces, still items, continuous headings and the nebula sky.

#include "lightwave/LwobWriter.h"
#include "lightwave/LwsWriter.h"
#include "tools/showmaker/Image.h"
#include "tools/showmaker/Mesh.h"
#include "tools/showmaker/Show.h"
#include "tools/showmaker/Song.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace showmaker {

class ContentBuilder {
public:
    // An object file; a second object of the same name is taken to be the same and not added.
    void object(const std::string& name, std::shared_ptr<const Mesh> mesh, const Surface& surface);
    void scene(const std::string& name, lightwave::Scene description);
    // A JPEG picture drawn when the file is written; added once per name.
    void picture(const std::string& name, std::function<Image()> draw, int quality = 92);
    void music(const std::string& name, const MusicPlan& plan, int kilobitsPerSecond = 192);
    // Any other file: written by the given function, or holding the bytes the function makes.
    void file(const std::string& name, std::function<bool(const std::string& path)> write);
    void bytes(const std::string& name, std::function<std::string()> make);
    std::vector<ContentFile> take() { return std::move(files_); }

private:
    std::vector<ContentFile> files_;
    std::map<std::string, int> named_;
};

// A file name as the scenes and objects name it: data\name.
std::string dataPath(const std::string& name);

Surface plainSurface(const char* name, uint8_t r, uint8_t g, uint8_t b);
// A white surface with a colour texture from data\<image>, projected along `axis` over `size`.
Surface texturedSurface(const char* name, Projection map, const char* image, uint16_t axis, double size);

// An object that stands still at the origin (its points are placed in the file).
ObjectItem still(const std::string& objectName);

// Headings of a sequence of keys made continuous, so that interpolation never swings the long
// way round between two keys.
void unwrapHeadings(Motion& motion);

// The nebula sky: a sphere seen from inside, far around a scene.
std::shared_ptr<const Mesh> skyMesh();
Surface skySurface();

} // namespace showmaker
