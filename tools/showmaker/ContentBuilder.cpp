/*
 * Collects the show's content as a list of names, each with a function that writes the file, and
 * offers the surfaces, motions and sky mesh that scenes share. Adding an entry draws, encodes and
 * writes nothing; that happens when its function is called with a path, so each function holds its
 * own copies of what it needs. Objects, pictures and other files share one set of names, in which
 * the first entry wins.
 */
#include "tools/showmaker/ContentBuilder.h"

#include "tools/showmaker/Music.h"
#include "tools/showmaker/Path.h"
#include "tools/showmaker/Shapes.h"

#include <fstream>

namespace showmaker {

namespace {

// A file that cannot be opened leaves the stream failed, so the write does nothing and the result
// is false.
bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

void ContentBuilder::object(const std::string& name, std::shared_ptr<const Mesh> mesh, const Surface& surface)
{
    // The name alone decides: a second entry is dropped even if its mesh or surface differs.
    if (!named_.insert({name, 0}).second)
        return;
    // Sharing the mesh keeps it alive until the file is written, without copying its points.
    files_.push_back({name, [mesh, surface](const std::string& path) {
                          return writeBytes(path, lightwave::writeLwob(meshObject(*mesh, surface)));
                      }});
}

void ContentBuilder::scene(const std::string& name, lightwave::Scene description)
{
    // Scenes skip the check of names, so each call adds an entry.
    files_.push_back(
        {name, [description](const std::string& path) { return writeBytes(path, lightwave::writeLws(description)); }});
}

void ContentBuilder::picture(const std::string& name, std::function<Image()> draw, int quality)
{
    if (!named_.insert({name, 0}).second)
        return;
    // The picture is drawn inside the writer, so a repeated name costs no drawing.
    files_.push_back({name, [draw, quality](const std::string& path) { return writeJpeg(draw(), path, quality); }});
}

void ContentBuilder::music(const std::string& name, const MusicPlan& plan, int kilobitsPerSecond)
{
    files_.push_back({name, [plan, kilobitsPerSecond](const std::string& path) {
                          return writeMusicMp3(plan, path, kilobitsPerSecond);
                      }});
}

void ContentBuilder::file(const std::string& name, std::function<bool(const std::string& path)> write)
{
    if (named_.insert({name, 0}).second)
        files_.push_back({name, std::move(write)});
}

void ContentBuilder::bytes(const std::string& name, std::function<std::string()> make)
{
    file(name, [make](const std::string& path) { return writeBytes(path, make()); });
}

std::string dataPath(const std::string& name)
{
    return "data\\" + name;
}

Surface plainSurface(const char* name, uint8_t r, uint8_t g, uint8_t b)
{
    Surface surface;
    surface.name = name;
    surface.red = r;
    surface.green = g;
    surface.blue = b;
    return surface;
}

Surface texturedSurface(const char* name, Projection map, const char* image, uint16_t axis, double size)
{
    Surface surface = plainSurface(name, 255, 255, 255);
    surface.texture.projection = map;
    surface.texture.image = dataPath(image);
    surface.texture.axis = axis;
    surface.texture.size = {size, size, size};
    return surface;
}

ObjectItem still(const std::string& objectName)
{
    return {dataPath(objectName + ".lwo"), stillMotion()};
}

void unwrapHeadings(Motion& motion)
{
    // Each key is compared with the one before it as already corrected, so turns add up: 170,
    // -170, -150 becomes 170, 190, 210. A step of exactly 180 stays as it is, and a motion of no
    // keys or one is left alone.
    for (size_t i = 1; i < motion.size(); ++i) {
        while (motion[i].heading - motion[i - 1].heading > 180.0)
            motion[i].heading -= 360.0;
        while (motion[i].heading - motion[i - 1].heading < -180.0)
            motion[i].heading += 360.0;
    }
}

std::shared_ptr<const Mesh> skyMesh()
{
    // Built on the first call and shared by all later ones.
    static const std::shared_ptr<const Mesh> mesh = std::make_shared<Mesh>(sphere(300.0, 24, 12, true));
    return mesh;
}

Surface skySurface()
{
    return texturedSurface("Sky", Projection::Spherical, "nebula.jpg", textureAxisX, 1.0);
}

} // namespace showmaker
