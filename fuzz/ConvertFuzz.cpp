// The converter's own readers: any bytes triangulated as an LWOB object, and any bytes made into
// the scene a model importer hands over (meshes with points that may not be finite, faces of any
// size naming any point, materials with colours and textures, a tree of nodes naming any mesh)
// and built into a model. A triangulated object must triangulate again into the same bytes; a
// model's triangles name only its points and surfaces; a refusal always says why.
//
// The importer's own file readers are not run here: they are the importer's, and the converter
// runs them in a child process, so that a fault in one ends the conversion with one line.

#include "tools/convert/IffChunks.h"
#include "tools/convert/LwobTriangulate.h"
#include "tools/convert/ModelImport.h"

#include <assimp/scene.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace {

float anyFloat(FuzzedDataProvider& input)
{
    return std::bit_cast<float>(input.ConsumeIntegral<uint32_t>());
}

aiVector3D anyVector(FuzzedDataProvider& input)
{
    // Mostly small whole numbers, so that points meet and faces have area; now and then any bits.
    if (input.ConsumeBool())
        return {anyFloat(input), anyFloat(input), anyFloat(input)};
    // Braces evaluate their parts from left to right, so the same input gives the same point with
    // any compiler. Once the input is used up, each coordinate comes out as -8, the low end of the
    // range.
    return {input.ConsumeIntegralInRange<int8_t>(-8, 8) * 1.0f, input.ConsumeIntegralInRange<int8_t>(-8, 8) * 1.0f,
            input.ConsumeIntegralInRange<int8_t>(-8, 8) * 1.0f};
}

// The arrays are allocated with new[] because the mesh's own destructor frees them with delete[].
// The caller takes ownership of the mesh.
aiMesh* anyMesh(FuzzedDataProvider& input, unsigned materials)
{
    auto* mesh = new aiMesh;
    mesh->mName = input.ConsumeRandomLengthString(32);
    mesh->mPrimitiveTypes = input.ConsumeIntegralInRange<unsigned>(0, 15);
    // Valid indices end at materials - 1, so the range reaches two past the last: with 3
    // materials, 3 and 4 name none.
    mesh->mMaterialIndex = input.ConsumeIntegralInRange<unsigned>(0, materials + 1);
    mesh->mNumVertices = input.ConsumeIntegralInRange<unsigned>(0, 64);
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i)
        mesh->mVertices[i] = anyVector(input);
    if (input.ConsumeBool()) {
        mesh->mNormals = new aiVector3D[mesh->mNumVertices];
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            mesh->mNormals[i] = anyVector(input);
    }
    if (input.ConsumeBool()) {
        mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
        mesh->mNumUVComponents[0] = 2;
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
            mesh->mTextureCoords[0][i] = anyVector(input);
    }
    mesh->mNumFaces = input.ConsumeIntegralInRange<unsigned>(0, 64);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        aiFace& face = mesh->mFaces[f];
        face.mNumIndices = input.ConsumeIntegralInRange<unsigned>(1, 4);
        face.mIndices = new unsigned[face.mNumIndices];
        // Reaches two past the last point as well: with 64 points, 64 and 65 name none, and in a
        // mesh without points every index is out of range.
        for (unsigned k = 0; k < face.mNumIndices; ++k)
            face.mIndices[k] = input.ConsumeIntegralInRange<unsigned>(0, mesh->mNumVertices + 1);
    }
    return mesh;
}

aiMaterial* anyMaterial(FuzzedDataProvider& input)
{
    auto* material = new aiMaterial;
    const aiString name(input.ConsumeRandomLengthString(64));
    // AddProperty copies the value it is given, so the locals in this function may end while the
    // material lives on.
    material->AddProperty(&name, AI_MATKEY_NAME);
    const aiColor4D colour(anyFloat(input), anyFloat(input), anyFloat(input), anyFloat(input));
    if (input.ConsumeBool())
        material->AddProperty(&colour, 1, AI_MATKEY_BASE_COLOR);
    else
        material->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    if (input.ConsumeBool()) {
        const float opacity = anyFloat(input);
        material->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
    }
    const int twoSided = input.ConsumeIntegral<int>();
    material->AddProperty(&twoSided, 1, AI_MATKEY_TWOSIDED);
    if (input.ConsumeBool()) {
        const aiTextureType type = input.ConsumeBool() ? aiTextureType_DIFFUSE : aiTextureType_EMISSIVE;
        // "*0" is how Assimp names the scene's first embedded texture. anyScene makes one for some
        // inputs only, so the reference may lead nowhere.
        const aiString path(input.ConsumeBool() ? "*0" : input.ConsumeRandomLengthString(64));
        material->AddProperty(&path, AI_MATKEY_TEXTURE(type, 0));
        const int mapping = input.ConsumeIntegralInRange<int>(0, 6);
        material->AddProperty(&mapping, 1, AI_MATKEY_MAPPING(type, 0));
        const aiVector3D axis = anyVector(input);
        material->AddProperty(&axis, 1, AI_MATKEY_TEXMAP_AXIS(type, 0));
    }
    return material;
}

aiNode* anyNode(FuzzedDataProvider& input, unsigned meshes, int depth)
{
    auto* node = new aiNode;
    // A new node's matrix is the identity, and a cell not drawn keeps its value from it. The walk
    // relies on the sixteen floats lying one after another from a1.
    for (float* cell = &node->mTransformation.a1; cell < &node->mTransformation.a1 + 16; ++cell)
        if (input.ConsumeBool())
            *cell = input.ConsumeBool() ? anyFloat(input) : input.ConsumeIntegralInRange<int8_t>(-2, 2) * 1.0f;
    node->mNumMeshes = input.ConsumeIntegralInRange<unsigned>(0, 4);
    node->mMeshes = new unsigned[node->mNumMeshes];
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        node->mMeshes[i] = input.ConsumeIntegralInRange<unsigned>(0, meshes + 1);
    // Nodes at depth 4 are leaves, which bounds the recursion: with three children each, the tree
    // holds at most 1 + 3 + 9 + 27 + 81 = 121 nodes.
    if (depth < 4) {
        node->mNumChildren = input.ConsumeIntegralInRange<unsigned>(0, 3);
        node->mChildren = new aiNode*[node->mNumChildren];
        for (unsigned i = 0; i < node->mNumChildren; ++i) {
            node->mChildren[i] = anyNode(input, meshes, depth + 1);
            node->mChildren[i]->mParent = node;
        }
    }
    return node;
}

// Materials are made before meshes and meshes before nodes, because each step needs the count of
// the one before to choose its indices. The scene's destructor frees everything hung on it here.
std::unique_ptr<aiScene> anyScene(FuzzedDataProvider& input)
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = input.ConsumeIntegralInRange<unsigned>(0, 3);
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
        scene->mMaterials[i] = anyMaterial(input);
    scene->mNumMeshes = input.ConsumeIntegralInRange<unsigned>(0, 4);
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    for (unsigned i = 0; i < scene->mNumMeshes; ++i)
        scene->mMeshes[i] = anyMesh(input, scene->mNumMaterials);
    if (input.ConsumeBool()) {
        scene->mNumTextures = 1;
        scene->mTextures = new aiTexture*[1];
        auto* texture = new aiTexture;
        // Height 0 marks a compressed texture, whose width counts bytes; otherwise the width
        // counts texels.
        texture->mHeight = input.ConsumeBool() ? 0 : 1;
        texture->mWidth = input.ConsumeIntegralInRange<unsigned>(0, 64);
        texture->pcData = new aiTexel[texture->mWidth];     // mWidth bytes or more, either way
        // One short of the field's size, so its last byte stays the zero the constructor put there
        // and the hint is terminated.
        const std::string hint = input.ConsumeRandomLengthString(HINTMAXTEXTURELEN - 1);
        std::copy(hint.begin(), hint.end(), texture->achFormatHint);
        scene->mTextures[0] = texture;
    }
    scene->mRootNode = anyNode(input, scene->mNumMeshes, 0);
    return scene;
}

void triangulateTwice(const std::string& bytes)
{
    LwobTriangulation result;
    std::string reason;
    if (triangulateLwob(bytes, result, reason)) {
        LwobTriangulation again;
        // The second run must succeed, give back the same bytes and cut no polygon. Success is
        // tested first, so the other two tests look only at the result of a run that finished.
        if (!triangulateLwob(result.bytes, again, reason) || again.bytes != result.bytes || again.polygonsCut != 0)
            std::abort();
    } else if (reason.empty()) {
        std::abort();
    }
}

void buildAnyModel(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    SourceScene source;
    // Ownership of the scene passes to source, which must therefore outlive the build below, as
    // that reads the scene through it.
    source.adopt(anyScene(input), "/nonexistent/sarvelin-fuzz/model.glb");
    Model model;
    Warnings warnings(nullptr, true);
    const TextureFolder nowhere{"data\\", "/nonexistent/sarvelin-fuzz", "fuzz"};
    std::string reason;
    if (buildModel(source, meshesOfScene(source.scene()), nowhere, model, warnings, reason)) {
        for (const Triangle& t : model.triangles)
            for (uint32_t corner : t.corners)
                if (corner >= model.points.size() || t.surface >= model.surfaces.size())
                    std::abort();
    } else if (reason.empty()) {
        std::abort();
    }
}

}  // namespace

// libFuzzer calls this once per input and takes an abort as a failure. The copy is given its
// length, so zero bytes in the input survive it. An input headed as an LWOB form goes to the
// triangulator as it is; any other is the supply from which the scene's counts, indices and
// numbers are drawn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (isFormOfType(bytes, "LWOB"))
        triangulateTwice(bytes);
    else
        buildAnyModel(data, size);
    return 0;
}
