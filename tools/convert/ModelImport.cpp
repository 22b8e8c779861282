/*
 * Reads a scene through assimp, or adopts one made in memory, and turns chosen meshes of it into
 * the converter's Model. Control runs from SourceScene to meshesOfScene, which flattens the node
 * tree into placed meshes, then to buildModel, which feeds them one by one to a ModelBuilder and
 * ends with finish. While meshes are added, the builder welds points across them, makes a surface
 * the first time a material is met and gathers evidence per surface: texture corners and votes for
 * smoothing. What depends on the whole model is settled in finish: texture boxes, projections,
 * surface order, back faces and the point limit. A SourceScene must have been read successfully or
 * given a scene before scene() is used, since that dereferences its pointer.
 */
#include "tools/convert/ModelImport.h"

#include "platform/system/Path.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <unordered_map>

namespace {

// Tags the player's reader searches for: a surface name holding one would be found instead of
// the chunk.
constexpr const char* searchedTags[] = {"SRFS", "SURF", "COLR", "FLAG", "TRAN", "PNTS", "POLS",
                                        "PCHS", "CTEX", "TIMG", "TFLG", "TSIZ"};

// A surface name of one word that spells none of the searched tags.
std::string surfaceName(const std::string& source, size_t number)
{
    // Each character that is not a letter, a digit, '-' or '.' becomes one underscore, so "Hull
    // #2" gives "Hull__2". The cast to unsigned char is needed because isalnum is undefined for
    // negative values.
    std::string name;
    for (char c : source)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    // number counts from 0 and the name from 1: an unnamed surface 0 is "Surface1". The tag search
    // below is case-sensitive, so this name does not match SURF.
    if (name.empty())
        name = "Surface" + std::to_string(number + 1);
    // The tags are all capitals, so lowering the whole name removes every one of them at once:
    // "SURFACE" contains SURF and becomes "surface".
    for (const char* tag : searchedTags)
        if (name.find(tag) != std::string::npos)
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The cut comes before surfaceOf compares names, so two long names that differ only after 200
    // characters are seen there as equal and told apart by a suffix.
    return name.substr(0, 200);
}

// Rounds to the nearest byte: 0.8 gives 204 and 0.5 gives 128. Finiteness is tested before the
// clamp because clamp would pass a NaN through to lround; an infinite value therefore gives 0, not
// 255.
uint8_t colourByte(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255));
}

// A colour channel from 0 to 1; a value that is not a number is 0.
float colourChannel(float value)
{
    // Infinity is not finite either, so it gives 0 rather than 1.
    return std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f);
}

// A colour channel in linear light as the display shows it (sRGB), as glTF viewers show glTF's
// colour factors: 0.8 is shown as about 0.906.
float displayed(float linear)
{
    // Clamping first keeps pow away from negative and NaN input. Very dark values take the
    // straight part of the curve: 0.002 gives about 0.0258.
    const float c = colourChannel(linear);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

struct PointKey {
    float x, y, z;
    bool operator==(const PointKey& other) const { return x == other.x && y == other.y && z == other.z; }
};

// Keys that compare equal must hash alike, so this goes through std::hash<float>, which has to
// give 0.0 and -0.0 the same value, and not through the raw bits. The different multipliers keep
// points with swapped coordinates from colliding as a rule.
struct PointKeyHash {
    size_t operator()(const PointKey& key) const
    {
        const auto bits = [](float v) { return std::hash<float>()(v); };
        return bits(key.x) * 73856093u ^ bits(key.y) * 19349663u ^ bits(key.z) * 83492791u;
    }
};

// A corner of a surface's triangles: its point in LightWave's axes and its texture coordinates.
struct MappedCorner {
    // Already in the model's axes, with z negated, so that the fit sees the same coordinates the
    // object will hold.
    Point3 point;
    double u, v;
};

// The planar axis whose projection best matches the given texture coordinates: u and v fitted as
// straight lines of the two coordinates across the axis, as the player's planar map reads them.
uint16_t bestPlanarAxis(const std::vector<MappedCorner>& corners)
{
    // Two points fit any line exactly, so fewer than three corners say nothing about the axis and
    // z is taken.
    if (corners.size() < 3)
        return lightwave::textureAxisZ;
    // For each axis, the coordinates that give u and v: x: (z, y), y: (x, z), z: (x, y).
    const int across[3][2] = {{2, 1}, {0, 2}, {0, 1}};
    // Same order as the rows of across: the loop's axis indexes both tables.
    const uint16_t flags[3] = {lightwave::textureAxisX, lightwave::textureAxisY, lightwave::textureAxisZ};
    // Starts above any finite error, so the first axis with a finite error is taken. An error that
    // is not a number fails the comparison below and cannot win.
    double bestError = INFINITY;
    uint16_t best = lightwave::textureAxisZ;
    for (int axis = 0; axis < 3; ++axis) {
        double error = 0.0;
        // An axis's error is the sum for u (k = 0) and v (k = 1), each between 0 for an exact line
        // and 1 for no relation, up to rounding. With corners (0,0,0), (1,0,0), (0,1,0) and u = x,
        // v = y, axes x and y each score 1 and z scores 0, so z wins.
        for (int k = 0; k < 2; ++k) {
            // Least squares of t = a s + b, with s the coordinate and t the texture coordinate.
            double sumS = 0, sumT = 0, sumSS = 0, sumST = 0, sumTT = 0;
            for (const MappedCorner& c : corners) {
                const double s = c.point[static_cast<size_t>(across[axis][k])], t = k == 0 ? c.u : c.v;
                sumS += s, sumT += t, sumSS += s * s, sumST += s * t, sumTT += t * t;
            }
            const double n = static_cast<double>(corners.size());
            // These are sums of squared deviations, not divided by n; the factor would cancel in
            // the ratio below.
            const double varS = sumSS - sumS * sumS / n, varT = sumTT - sumT * sumT / n;
            const double covST = sumST - sumS * sumT / n;
            // A texture coordinate that is the same at every corner is matched by a level line on
            // any axis, so it adds no error. Skipping it also avoids a division by zero.
            if (varT <= 0.0)
                continue;
            // The part of t's variance that the line leaves unexplained.
            error += varS > 0.0 ? 1.0 - covST * covST / (varS * varT) : 1.0;
        }
        // Strictly less, so on a tie the earlier axis in the order x, y, z stays.
        if (error < bestError) {
            bestError = error;
            best = flags[axis];
        }
    }
    return best;
}

// Builds one Model: addMesh for each placed mesh, then finish once. The model must arrive without
// surfaces, because the per-surface vectors here start empty and are indexed by the surface's
// position in model_.surfaces.
class ModelBuilder {
public:
    ModelBuilder(const SourceScene& source, const TextureFolder& textures, Model& model, Warnings& warnings)
        : source_(source), scene_(source.scene()), textures_(textures), model_(model), warnings_(warnings)
    {
    }

    void addMesh(const PlacedMesh& placed);
    bool finish(std::string& reason);

private:
    uint16_t surfaceOf(unsigned material);
    void warnSurfacesAfterTheFirst();
    void warnLayersDropped(const aiMaterial& material, const std::string& surfaceName);
    void addBacks();
    void readTexture(const aiMaterial& material, lightwave::Surface& surface, unsigned materialIndex);
    std::string placeImage(const std::string& written, const std::string& surfaceName, unsigned materialIndex);
    std::string meshName(const aiMesh& mesh, unsigned index) const
    {
        // The index is shown counting from 1, so an unnamed mesh 0 is reported as "mesh 1".
        return mesh.mName.length > 0 ? std::string("mesh ") + mesh.mName.C_Str() : "mesh " + std::to_string(index + 1);
    }

    // The builder holds references only: source, textures, model and warnings must outlive it.
    const SourceScene& source_;
    const aiScene& scene_;
    const TextureFolder& textures_;
    Model& model_;
    Warnings& warnings_;
    // From position to index in model_.points. It lasts across addMesh calls, so touching meshes
    // share points as well.
    std::unordered_map<PointKey, uint32_t, PointKeyHash> points_;
    // From assimp's material index to the surface's number before finish reorders the surfaces;
    // finish does not update it, so no mesh can be added afterwards.
    std::map<unsigned, uint16_t> surfaceOfMaterial_;
    std::vector<bool> usesUvs_;                         // per surface: its texture needs UVs
    std::vector<std::vector<MappedCorner>> mapped_;     // per surface: corners with UVs
    // Per surface: triangles whose vertex normals part from the face's normal, and those whose
    // normals agree with it. finish compares the two.
    std::vector<size_t> smoothVotes_, flatVotes_;
};

void ModelBuilder::addMesh(const PlacedMesh& placed)
{
    // A placed mesh that the scene does not hold is passed over without a warning.
    if (placed.mesh >= scene_.mNumMeshes || !scene_.mMeshes[placed.mesh])
        return;
    const aiMesh& mesh = *scene_.mMeshes[placed.mesh];
    const std::string name = meshName(mesh, placed.mesh);
    // mPrimitiveTypes is a set of bits, so a mesh that mixes triangles with lines passes here and
    // its lines are skipped face by face below.
    if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
        warnings_.add(name + ": its lines and points are dropped: the player draws filled triangles");
        return;
    }
    if (mesh.mNumBones > 0)
        warnings_.add(name + ": its " + std::to_string(mesh.mNumBones) +
                      " bones are dropped: it is converted in its rest pose");
    if (mesh.mNumAnimMeshes > 0)
        warnings_.add(name + ": its " + std::to_string(mesh.mNumAnimMeshes) +
                      " morph targets are dropped: it is converted in its base shape");
    if (mesh.GetNumUVChannels() > 1)
        warnings_.add(name + ": " + counted(mesh.GetNumUVChannels() - 1, "UV set") +
                      " after the first " + (mesh.GetNumUVChannels() == 2 ? "is" : "are") +
                      " dropped: a surface shows one texture, by the first");
    const bool colored = mesh.GetNumColorChannels() > 0;
    if (colored && model_.format == ObjectFormat::Lwob)
        warnings_.add(name + ": its vertex colours are dropped: an LWOB object holds none");
    else if (colored)
        warnings_.add(name + ": its vertex colours are kept, but the player draws each triangle in the mean of "
                      "its corners' colours");

    aiMatrix4x4 world;
    // assimp keeps the sixteen floats one after another from a1, row by row, which is the layout
    // PlacedMesh carries.
    std::copy(placed.transform, placed.transform + 16, &world.a1);
    // LightWave's z runs the other way, which turns every triangle round; a mirroring transform
    // turns it round once more.
    const bool keepOrder = world.Determinant() < 0.0f;
    // Must come before the faces are read: it creates the entries of mapped_ and of the votes that
    // are indexed by this number. If no triangle follows, finish drops the surface again.
    const uint16_t surface = surfaceOf(mesh.mMaterialIndex);

    // A point that is not a finite number (a broken file) is left out with its triangles.
    constexpr uint32_t notFinite = UINT32_MAX;
    // For each vertex of the mesh, its point in the model. Several vertices may map to one point,
    // for example where the source splits them for different UVs.
    std::vector<uint32_t> index(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D p = world * mesh.mVertices[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            index[i] = notFinite;
            continue;
        }
        // The change to LightWave's axes: only z is negated, after the world transform, so (1, 2,
        // 3) becomes (1, 2, -3).
        const PointKey key{p.x, p.y, -p.z};
        // One lookup does both jobs: the next free index is stored only when the position is new,
        // and otherwise entry holds the index given earlier. The point must be appended right
        // after a successful insertion to keep the indices true.
        const auto [entry, added] = points_.try_emplace(key, static_cast<uint32_t>(model_.points.size()));
        if (added)
            model_.points.push_back({key.x, key.y, key.z});
        index[i] = entry->second;
    }

    const bool hasUvs = mesh.HasTextureCoords(0);
    size_t smooth = 0, flat = 0, unplaced = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // read() asks assimp to triangulate, but an adopted scene goes through no such step here,
        // so faces with another number of corners can still turn up; they are skipped.
        if (face.mNumIndices != 3)
            continue;
        const unsigned* c = face.mIndices;
        // The indices come from the source and are used on index, the vertices and the normals, so
        // they are checked before the first use.
        if (c[0] >= mesh.mNumVertices || c[1] >= mesh.mNumVertices || c[2] >= mesh.mNumVertices)
            continue;
        if (index[c[0]] == notFinite || index[c[1]] == notFinite || index[c[2]] == notFinite) {
            ++unplaced;
            continue;
        }
        // Corners 0, 1, 2 become 0, 2, 1 under an ordinary transform and stay 0, 1, 2 under a
        // mirroring one. UVs and colours are read through the same order, so that each stays with
        // its point.
        const unsigned order[3] = {c[0], keepOrder ? c[1] : c[2], keepOrder ? c[2] : c[1]};
        Triangle triangle{{index[order[0]], index[order[1]], index[order[2]]}, surface, {}};
        if (hasUvs)
            for (size_t k = 0; k < 3; ++k)
                triangle.uvs[k] = {mesh.mTextureCoords[0][order[k]].x, mesh.mTextureCoords[0][order[k]].y};
        triangle.colored = colored;
        if (colored)
            for (size_t k = 0; k < 3; ++k) {
                // Only glTF colours are taken as linear light and converted for display; other
                // formats' colours are just clamped.
                const aiColor4D& v = mesh.mColors[0][order[k]];
                triangle.colors[k] = source_.isGltf() ? lightwave::Rgb{displayed(v.r), displayed(v.g), displayed(v.b)}
                                                      : lightwave::Rgb{colourChannel(v.r), colourChannel(v.g),
                                                                       colourChannel(v.b)};
            }
        model_.triangles.push_back(triangle);
        // The corners serve only the planar fit in finish, so a sample is enough: three are added
        // at a time and a surface stops at 30000, that is 10000 triangles. Their order does not
        // matter to the fit, so c is used and not order.
        if (hasUvs && mapped_[surface].size() < 30000)
            for (int k = 0; k < 3; ++k)
                mapped_[surface].push_back({model_.points[index[c[k]]], mesh.mTextureCoords[0][c[k]].x,
                                            mesh.mTextureCoords[0][c[k]].y});
        // Vertex normals that part from the face's normal mean a smooth surface.
        if (mesh.HasNormals()) {
            // Face normal, vertex normals and corner order are all the source's own, before
            // transform and mirroring, so they can be compared directly. ^ is assimp's cross
            // product and * between vectors its dot product.
            const aiVector3D normal = ((mesh.mVertices[c[1]] - mesh.mVertices[c[0]]) ^
                                       (mesh.mVertices[c[2]] - mesh.mVertices[c[0]])).NormalizeSafe();
            bool parts = false;
            // 0.999 is the cosine of about 2.6 degrees: one corner tilted further makes the
            // triangle count as smooth. A triangle without area has a zero normal, gives 0 here
            // and counts as smooth too.
            for (int k = 0; k < 3; ++k)
                parts = parts || normal * aiVector3D(mesh.mNormals[c[k]]).NormalizeSafe() < 0.999f;
            ++(parts ? smooth : flat);
        }
    }
    if (unplaced > 0)
        warnings_.add(name + ": " + std::to_string(unplaced) +
                      " triangles whose points are not finite numbers are dropped");
    // Added up, not assigned, since several meshes may share the surface.
    smoothVotes_[surface] += smooth;
    flatVotes_[surface] += flat;
}

// Gives the surface of a material, making it on first use, so later meshes of the same material
// neither repeat its warnings nor place its image again.
uint16_t ModelBuilder::surfaceOf(unsigned materialIndex)
{
    if (const auto found = surfaceOfMaterial_.find(materialIndex); found != surfaceOfMaterial_.end())
        return found->second;
    // The number is the place the surface will take in model_.surfaces. Both paths that create it
    // push exactly one surface before returning, which keeps the four vectors below in step with
    // that list.
    const auto number = static_cast<uint16_t>(model_.surfaces.size());
    surfaceOfMaterial_[materialIndex] = number;
    lightwave::Surface surface;
    usesUvs_.push_back(false);
    mapped_.emplace_back();
    smoothVotes_.push_back(0);
    flatVotes_.push_back(0);
    // A missing material still gets a surface with a name, so that its triangles have something to
    // refer to.
    if (materialIndex >= scene_.mNumMaterials || !scene_.mMaterials[materialIndex]) {
        surface.name = surfaceName("", number);
        model_.surfaces.push_back(surface);
        return number;
    }
    const aiMaterial& material = *scene_.mMaterials[materialIndex];
    aiString name;
    material.Get(AI_MATKEY_NAME, name);
    surface.name = surfaceName(name.C_Str(), number);
    // A name already taken gets this surface's number counted from 1: a second "Hull" that is
    // surface 1 becomes "Hull_2".
    for (const lightwave::Surface& other : model_.surfaces)
        if (other.name == surface.name)
            surface.name += "_" + std::to_string(number + 1);

    // The light grey stands only if the material gives neither colour; a Get that fails leaves its
    // argument as it was.
    aiColor4D colour(0.8f, 0.8f, 0.8f, 1.0f);
    if (material.Get(AI_MATKEY_BASE_COLOR, colour) != aiReturn_SUCCESS)
        material.Get(AI_MATKEY_COLOR_DIFFUSE, colour);
    // Alpha is a share and not light, so it is not converted.
    if (source_.isGltf())
        colour = aiColor4D(displayed(colour.r), displayed(colour.g), displayed(colour.b), colour.a);
    surface.red = colourByte(colour.r);
    surface.green = colourByte(colour.g);
    surface.blue = colourByte(colour.b);
    // The base colour's alpha is the starting value, and a separate opacity property replaces it
    // where there is one.
    float opacity = colour.a;
    material.Get(AI_MATKEY_OPACITY, opacity);
    // Transparency is the reverse of opacity: an opacity of 0.25 gives byte 64 and so a
    // transparency of 191.
    surface.transparency = 255 - colourByte(opacity);
    int twoSided = 0;
    material.Get(AI_MATKEY_TWOSIDED, twoSided);
    surface.doubleSided = twoSided != 0;
    aiString alphaMode;
    const bool alphaModeGiven = material.Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == aiReturn_SUCCESS;
    if (alphaModeGiven && std::string(alphaMode.C_Str()) == "MASK")
        warnings_.add("material " + surface.name + ": its alpha mask is dropped: the surface is drawn whole");
    // With a transparency of 0 the material's own factor is opaque, so blending could come only
    // from the texture's alpha, which is not carried over. A material that is see-through by its
    // factor gets no warning.
    if (alphaModeGiven && std::string(alphaMode.C_Str()) == "BLEND" && surface.transparency == 0)
        warnings_.add("material " + surface.name + ": its texture's alpha is dropped: the surface is drawn opaque");
    warnLayersDropped(material, surface.name);

    const std::string named = "material " + surface.name;
    if (material.GetTextureCount(aiTextureType_EMISSIVE) > 0 || material.GetTextureCount(aiTextureType_NORMALS) > 0 ||
        material.GetTextureCount(aiTextureType_NORMAL_CAMERA) > 0 ||
        material.GetTextureCount(aiTextureType_METALNESS) > 0)
        warnings_.add(named + ": its normal, emission and metal maps are dropped: the player shows one colour "
                              "texture");
    // Must run before the push below: readTexture takes model_.surfaces.size() as this surface's
    // number.
    readTexture(material, surface, materialIndex);
    model_.surfaces.push_back(surface);
    return number;
}

// The layers of today's materials that a LightWave surface of one colour has no place for.
void ModelBuilder::warnLayersDropped(const aiMaterial& material, const std::string& surfaceName)
{
    // Takes three arguments because each AI_MATKEY macro expands to a key, a type and an index. A
    // property that is absent or 0 counts as no layer.
    const auto positive = [&](const char* key, unsigned type, unsigned index) {
        float value = 0.0f;
        return material.Get(key, type, index, value) == aiReturn_SUCCESS && value > 0.0f;
    };
    std::vector<std::string> layers;
    if (positive(AI_MATKEY_CLEARCOAT_FACTOR))
        layers.push_back("clear coat");
    aiColor3D sheen(0.0f, 0.0f, 0.0f);
    if (material.Get(AI_MATKEY_SHEEN_COLOR_FACTOR, sheen) == aiReturn_SUCCESS && !sheen.IsBlack())
        layers.push_back("sheen");
    if (positive(AI_MATKEY_TRANSMISSION_FACTOR))
        layers.push_back("transmission");
    if (positive(AI_MATKEY_VOLUME_THICKNESS_FACTOR))
        layers.push_back("volume");
    if (layers.empty())
        return;
    std::string listed;
    // Joins the names as a sentence would: "clear coat", "clear coat and sheen", "clear coat,
    // sheen and volume".
    for (size_t i = 0; i < layers.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == layers.size() ? " and " : ", ") + layers[i];
    warnings_.add("material " + surfaceName + ": its " + listed + (layers.size() == 1 ? " layer is" : " layers are") +
                  " dropped: the player draws a surface in one colour and its texture");
}

// Fills surface.texture from the first base colour texture, or the first diffuse one if there is
// none. On each early return the texture is left as it was, and finish passes over a surface whose
// projection is None.
void ModelBuilder::readTexture(const aiMaterial& material, lightwave::Surface& surface, unsigned materialIndex)
{
    aiTextureType type = aiTextureType_BASE_COLOR;
    if (material.GetTextureCount(type) == 0)
        type = aiTextureType_DIFFUSE;
    if (material.GetTextureCount(type) == 0)
        return;
    aiString path;
    aiTextureMapping mapping = aiTextureMapping_UV;
    if (material.GetTexture(type, 0, &path, &mapping) != aiReturn_SUCCESS)
        return;
    const std::string named = "material " + surface.name;
    const std::string image = placeImage(path.C_Str(), surface.name, materialIndex);
    if (image.empty())
        return;
    lightwave::Texture& texture = surface.texture;
    texture.image = image;
    aiVector3D axis(0.0f, 0.0f, 1.0f);
    material.Get(AI_MATKEY_TEXMAP_AXIS(type, 0), axis);
    // The axis with the largest part wins whatever its sign, and ties go to x, then y: (0.7, 0.7,
    // 0) gives x. Since the sign is ignored, the turned z needs no correction here.
    const bool alongX = std::fabs(axis.x) >= std::fabs(axis.y) && std::fabs(axis.x) >= std::fabs(axis.z);
    const bool alongY = !alongX && std::fabs(axis.y) >= std::fabs(axis.z);
    texture.axis = alongX ? lightwave::textureAxisX : alongY ? lightwave::textureAxisY : lightwave::textureAxisZ;
    switch (mapping) {
    case aiTextureMapping_PLANE: texture.projection = lightwave::Projection::Planar; break;
    case aiTextureMapping_BOX: texture.projection = lightwave::Projection::Cubic; break;
    case aiTextureMapping_SPHERE: texture.projection = lightwave::Projection::Spherical; break;
    case aiTextureMapping_CYLINDER:
        texture.projection = lightwave::Projection::Spherical;
        warnings_.add(named + ": its cylindrical texture is projected spherically: the player has no cylindrical "
                              "projection");
        break;
    // UV and any other mapping are noted as planar for now. finish makes the choice between real
    // UVs and a fitted plane, once all corners are known.
    default:
        texture.projection = lightwave::Projection::Planar;
        // The surface is not in the list yet, so the list's size is its number.
        usesUvs_[model_.surfaces.size()] = true;
        break;
    }
}

// The image as the player will name it. A texture embedded in the source is written beside the
// objects; an image file beside the source is copied there when it is not there yet.
std::string ModelBuilder::placeImage(const std::string& written, const std::string& surfaceName,
                                     unsigned materialIndex)
{
    namespace fs = std::filesystem;
    const std::string material = "material " + surfaceName;
    std::string fileName;
    if (const aiTexture* embedded = scene_.GetEmbeddedTexture(written.c_str())) {
        // In assimp, a height of 0 marks a whole picture file held in memory; any other height
        // means bare pixels, which would need encoding first.
        if (embedded->mHeight != 0) {
            warnings_.add(material + ": its embedded texture is not a picture file and is dropped");
            return {};
        }
        std::string hint = embedded->achFormatHint;
        // The hint becomes a file extension, so only lower-case letters and digits are let
        // through; anything else is replaced by png. This settles the name only and does not
        // convert the data.
        if (hint.empty() || hint.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
            hint = "png";
        // The material's number keeps the textures of one output apart: prefix "ship", material 0
        // and hint "jpg" give "ship-texture1.jpg".
        fileName = textures_.prefix + "-texture" + std::to_string(materialIndex + 1) + "." + hint;
        std::ofstream out(fs::path(textures_.onDisk) / fileName, std::ios::binary | std::ios::trunc);
        // For a picture file held in memory, mWidth is its size in bytes.
        out.write(reinterpret_cast<const char*>(embedded->pcData), embedded->mWidth);
        // One test covers opening, writing and flushing, because the stream stays failed after the
        // first error.
        if (!out.flush()) {
            warnings_.add(material + ": its embedded texture cannot be written beside the objects and is dropped");
            return {};
        }
    } else {
        std::string portable = written;
        std::replace(portable.begin(), portable.end(), '\\', '/');
        // A relative name is looked up from the model's own folder; an absolute one replaces that
        // folder, as the path operator / does.
        const fs::path image = fs::path(source_.path()).parent_path() / portable;
        // Only the last part is kept, so "maps\hull.png" is placed as "hull.png" directly in the
        // texture folder.
        fileName = fs::path(portable).filename().string();
        if (fileName.empty())
            return {};
        const fs::path target = fs::path(textures_.onDisk) / fileName;
        // With an error code these calls report failure instead of throwing, so an image that
        // cannot be copied costs a warning and not the conversion. The object still names it.
        std::error_code error;
        if (!fs::exists(target, error)) {
            if (!fs::copy_file(image, target, error))
                warnings_.add(material + ": its texture image " + written + " is not beside the model; the object names "
                              "it as " + textures_.asNamed + fileName);
        }
    }
    return textures_.asNamed + fileName;
}

// Turns what the meshes left behind into the final model. The order of steps matters: boxes, votes
// and UV notes are indexed by the first surface numbers, so they are used before the surfaces are
// sorted and renumbered.
bool ModelBuilder::finish(std::string& reason)
{
    if (model_.triangles.empty()) {
        reason = "no triangles to convert";
        return false;
    }
    // Each surface's box starts inside out, so that its first corner sets both ends.
    std::vector<Point3> low(model_.surfaces.size(), {INFINITY, INFINITY, INFINITY});
    std::vector<Point3> high(model_.surfaces.size(), {-INFINITY, -INFINITY, -INFINITY});
    std::vector<size_t> triangles(model_.surfaces.size(), 0);
    std::vector<bool> colouredSurface(model_.surfaces.size(), false);
    for (const Triangle& t : model_.triangles) {
        ++triangles[t.surface];
        if (t.colored)
            colouredSurface[t.surface] = true;
        for (uint32_t corner : t.corners)
            for (size_t axis = 0; axis < 3; ++axis) {
                low[t.surface][axis] = std::min(low[t.surface][axis], model_.points[corner][axis]);
                high[t.surface][axis] = std::max(high[t.surface][axis], model_.points[corner][axis]);
            }
    }
    for (size_t s = 0; s < model_.surfaces.size(); ++s) {
        lightwave::Surface& surface = model_.surfaces[s];
        // A tie is flat, and so is a surface whose meshes had no normals, with 0 votes on either
        // side. This stands before the continue so that surfaces without a texture get it too.
        surface.smoothing = smoothVotes_[s] > flatVotes_[s];
        lightwave::Texture& texture = surface.texture;
        if (triangles[s] == 0 || texture.projection == lightwave::Projection::None)
            continue;
        for (size_t axis = 0; axis < 3; ++axis) {
            // The box over the surface's points becomes the texture's size and centre: x from -1
            // to 3 gives size 4 and centre 1. A flat surface has no extent along one axis; the
            // small floor keeps that size above zero.
            texture.size[axis] = std::max(high[s][axis] - low[s][axis], 1e-6);
            texture.centre[axis] = (high[s][axis] + low[s][axis]) / 2;
        }
        // The source's colour texture is multiplied by the material's colour and the vertex colours,
        // as glTF's base colour is; an LWO2 layer can say so.
        texture.multiply = model_.format == ObjectFormat::Lwo2 &&
                           (surface.red != 255 || surface.green != 255 || surface.blue != 255 || colouredSurface[s]);
        // LWO2 keeps the UVs carried by the triangles, while LWOB has to make do with the planar
        // axis that fits the gathered corners best.
        if (usesUvs_[s] && model_.format == ObjectFormat::Lwo2) {
            texture.projection = lightwave::Projection::Uv;
        } else if (usesUvs_[s]) {
            texture.axis = bestPlanarAxis(mapped_[s]);
            const char axisName = texture.axis == lightwave::textureAxisX   ? 'x'
                                  : texture.axis == lightwave::textureAxisY ? 'y'
                                                                            : 'z';
            warnings_.add("material " + surface.name + ": its texture is placed by UV coordinates, which an LWOB "
                          "object does not hold: it is projected planar along " + std::string(1, axisName) +
                          ", the projection that fits them best");
        }
    }

    // The player draws an LWOB object with its first surface: the surface of most triangles goes first.
    std::vector<uint16_t> order(model_.surfaces.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so surfaces with equally many triangles keep the order in which their materials were
    // met.
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return triangles[a] > triangles[b]; });
    std::vector<uint16_t> newIndex(order.size());
    std::vector<lightwave::Surface> sorted;
    // Surfaces without triangles are left out. Counts of 5, 0 and 9 give the order 2, 0, 1: old
    // surface 2 becomes 0 and old 0 becomes 1. The empty one keeps a meaningless 0 in newIndex,
    // which no triangle looks up.
    for (uint16_t s : order) {
        if (triangles[s] == 0)
            continue;
        newIndex[s] = static_cast<uint16_t>(sorted.size());
        sorted.push_back(model_.surfaces[s]);
    }
    model_.surfaces = std::move(sorted);
    for (Triangle& t : model_.triangles)
        t.surface = newIndex[t.surface];
    // Needs the final list: it names the first surface and counts the rest without the empty ones.
    warnSurfacesAfterTheFirst();
    // Comes after the renumbering, because addBacks looks up each triangle's surface in the sorted
    // list, and before the limit is checked, because it adds points.
    if (model_.format == ObjectFormat::Lwob)
        addBacks();
    const bool lwob = model_.format == ObjectFormat::Lwob;
    const size_t limit = lwob ? lightwave::maxObjectPoints : lightwave::maxLwo2Points;
    if (model_.points.size() > limit) {
        reason = std::to_string(model_.points.size()) + " points: an " + (lwob ? "LWOB" : "LWO2") +
                 " object holds at most " + std::to_string(limit) +
                 " (write a .lws scene, which makes each mesh an object of its own)";
        return false;
    }
    return true;
}

// An LWOB object has one colour, one set of flags and one texture, its first surface's. (An LWO2
// object keeps every surface: the player draws each with its own.)
void ModelBuilder::warnSurfacesAfterTheFirst()
{
    if (model_.surfaces.size() < 2 || model_.format != ObjectFormat::Lwob)
        return;
    const std::string after = counted(model_.surfaces.size() - 1, "surface") + " after the first, " +
                              model_.surfaces[0].name;
    warnings_.add(after + (model_.surfaces.size() == 2 ? ", is" : ", are") +
                  " drawn with its colour, flags and texture: an LWOB object has one surface (write a .lws scene, "
                  "which makes each material an object of its own)");
}

// The turned-round copy of each double-sided triangle, on points of its own: sharing the front's
// points, its normal would cancel the front's in their smoothed normals and draw both black.
void ModelBuilder::addBacks()
{
    // From a front point to its copy. Backs that share a front point share its copy as well, so
    // they stay joined: two triangles over four points add four points, not six.
    std::unordered_map<uint32_t, uint32_t> backPoint;
    // Fixed before the loop, which appends to the same list; otherwise the new backs would be
    // given backs in turn.
    const size_t fronts = model_.triangles.size();
    for (size_t i = 0; i < fronts; ++i) {
        // A copy and not a reference, since push_back below may move the list's storage.
        const Triangle front = model_.triangles[i];
        if (!model_.surfaces[front.surface].doubleSided)
            continue;
        Triangle back = front;
        for (size_t k = 0; k < 3; ++k) {
            const auto [entry, added] =
                backPoint.try_emplace(front.corners[k], static_cast<uint32_t>(model_.points.size()));
            if (added)
                model_.points.push_back(model_.points[front.corners[k]]);
            back.corners[k] = entry->second;
        }
        // Exchanging two corners turns the triangle to face the other way; the UVs move with them
        // so that the picture stays in place.
        std::swap(back.corners[1], back.corners[2]);
        std::swap(back.uvs[1], back.uvs[2]);
        model_.triangles.push_back(back);
    }
}

// Walks the tree parent first, multiplying transforms on the way down. A mesh that several nodes
// refer to is added once for each, with that node's transform.
void collectMeshes(const aiNode& node, const aiMatrix4x4& parent, std::vector<PlacedMesh>& meshes, int depth)
{
    // Bounds the recursion so that a very deep tree cannot exhaust the stack; nodes beneath that
    // depth are left out.
    if (depth > 1000)
        return;
    const aiMatrix4x4 world = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        PlacedMesh placed{node.mMeshes[i], {}};
        std::copy(&world.a1, &world.a1 + 16, placed.transform);
        meshes.push_back(placed);
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        if (node.mChildren[i])
            collectMeshes(*node.mChildren[i], world, meshes, depth + 1);
}

// Files as the source names them: a LightWave scene names its objects as the show does, with
// backslashes, in any letter case and perhaps behind a volume ("HD1:Objects\ship.lwo"), relative
// to the folder the converter runs in.
class PortableFiles : public Assimp::DefaultIOSystem {
public:
    // Exists and Open go through the same resolution, so a file found by one is the file opened by
    // the other.
    bool Exists(const char* file) const override { return DefaultIOSystem::Exists(resolved(file).c_str()); }
    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        return DefaultIOSystem::Open(resolved(file).c_str(), mode);
    }

private:
    // Tries the name as written, then as resolved by the path helper, then the same without its
    // volume. The last is returned untested: if it does not exist either, the caller's own Exists
    // or Open fails on it.
    std::string resolved(const char* file) const
    {
        if (DefaultIOSystem::Exists(file))
            return file;
        const std::string portable = sys::resolvePath(file);
        if (DefaultIOSystem::Exists(portable.c_str()))
            return portable;
        return sys::resolvePath(sys::withoutVolumePrefix(file));
    }
};

}  // namespace

// Defined here and not in the header, where the importer and the scene are only declared:
// unique_ptr needs the complete types to destroy them.
SourceScene::SourceScene() = default;
SourceScene::~SourceScene() = default;

// Replaces whatever was held before. The scene stays owned by importer_, so references to it are
// good only until the next read or adopt.
bool SourceScene::read(const std::string& path, std::string& reason)
{
    adopted_.reset();
    importer_ = std::make_unique<Assimp::Importer>();
    importer_->SetIOHandler(new PortableFiles);     // the importer owns it
    path_ = path;
    // The steps prepare for addMesh: faces become triangles, lines and points are split into
    // meshes of their own, and UV transforms are worked into the coordinates, as the model has no
    // place for them.
    scene_ = importer_->ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_TransformUVCoords |
                                           aiProcess_ValidateDataStructure);
    if (!scene_) {
        reason = importer_->GetErrorString();
        if (reason.empty())
            reason = "not a model or scene that can be read";
        return false;
    }
    if (!scene_->mRootNode) {
        reason = "the file holds no scene";
        // Only the pointer is cleared; the importer still owns the scene and frees it.
        scene_ = nullptr;
        return false;
    }
    return true;
}

// Here the scene is owned by adopted_ instead of an importer. The path is still needed: isGltf
// reads its extension, and image names are resolved from its folder.
void SourceScene::adopt(std::unique_ptr<aiScene> scene, const std::string& path)
{
    importer_.reset();
    adopted_ = std::move(scene);
    scene_ = adopted_.get();
    path_ = path;
}

bool SourceScene::isGltf() const
{
    // Goes by the extension alone, in any letter case, so "Ship.GLB" counts.
    std::string extension = std::filesystem::path(path_).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".gltf" || extension == ".glb";
}

// "data/ship.lwo" gives "data" on disk, "data\" as named and the prefix "ship". A bare "ship.lwo"
// gives "." on disk and nothing in front of the image names.
TextureFolder textureFolderBeside(const std::string& output)
{
    const std::filesystem::path out(output);
    TextureFolder folder;
    folder.onDisk = out.parent_path().empty() ? "." : out.parent_path().string();
    std::string named = out.parent_path().relative_path().string();
    std::replace(named.begin(), named.end(), '/', '\\');
    folder.asNamed = named.empty() ? "" : named + "\\";
    folder.prefix = out.stem().string();
    return folder;
}

std::vector<PlacedMesh> meshesOfScene(const aiScene& scene)
{
    std::vector<PlacedMesh> meshes;
    // The walk starts from the identity matrix. Without a root node the list stays empty, and
    // buildModel then fails for want of triangles.
    if (scene.mRootNode)
        collectMeshes(*scene.mRootNode, aiMatrix4x4(), meshes, 0);
    return meshes;
}

// Adds the meshes in the order given, which decides point numbers and the order of surfaces with
// equal counts. When it returns false the model may be partly filled and should not be written.
bool buildModel(const SourceScene& source, const std::vector<PlacedMesh>& meshes, const TextureFolder& textures,
                Model& model, Warnings& warnings, std::string& reason)
{
    ModelBuilder builder(source, textures, model, warnings);
    for (const PlacedMesh& placed : meshes)
        builder.addMesh(placed);
    return builder.finish(reason);
}
