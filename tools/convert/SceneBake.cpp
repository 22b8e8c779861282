/*
 * Samples a scene graph frame by frame and turns it into world-space keys for objects, lights and
 * a camera, writing the meshes out as object files on the way. It first settles which channel
 * moves a node and how many frames there are, then stores a world matrix per node and frame;
 * objects, bounding box, lights and camera are all made from those matrices. The order of the
 * steps matters: lights take their distance from the finished objects, a made camera needs the
 * bounding box, and the key light needs the camera's place. Measurements stay in the source's axes
 * until a key is made, where z changes sign. Losses become warnings, while failures that end the
 * bake set a reason.
 */
#include "tools/convert/SceneBake.h"

#include "tools/convert/Placement.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Frames past this are not baked: an hour of animation.
constexpr int maxBakedFrames = 108000;

// Linear interpolation of a key list at time t (ticks); keys are in time order.
template <typename Key, typename Value, typename Mix>
Value sampleKeys(const Key* keys, unsigned count, double t, Value fallback, Mix mix)
{
    // A channel may animate only some of position, rotation and scale; for an empty list the
    // caller's fallback, the node's own value, stands.
    if (count == 0 || !keys)
        return fallback;
    // Before the first key its value holds, as the last key's does after the end: nothing is
    // extrapolated.
    if (t <= keys[0].mTime)
        return keys[0].mValue;
    // The first key later than t ends the span that holds t, so keys[i - 1] is at or before t. Of
    // several keys at one time inside the list, the last one counts from that time on.
    for (unsigned i = 1; i < count; ++i)
        if (t < keys[i].mTime) {
            const double span = keys[i].mTime - keys[i - 1].mTime;
            // With keys at ticks 10 and 20 and t = 15 the share is 5 / 10 = 0.5, halfway between
            // the two values.
            const float share = span > 0.0 ? static_cast<float>((t - keys[i - 1].mTime) / span) : 0.0f;
            return mix(keys[i - 1].mValue, keys[i].mValue, share);
        }
    return keys[count - 1].mValue;
}

// Counts the nodes that worldsAt will visit, with the same depth limit and the same skipping of
// null children, so that countFrames can work out the number of matrices before any is made.
// Change both limits together.
size_t countNodes(const aiNode& node, int depth)
{
    size_t count = 1;
    for (unsigned i = 0; depth < 1000 && i < node.mNumChildren; ++i)
        if (node.mChildren[i])
            count += countNodes(*node.mChildren[i], depth + 1);
    return count;
}

// Holds the state of one bake. The references must outlive it, and the channels and nodes it
// points to belong to the source scene.
class SceneBaker {
public:
    SceneBaker(const SourceScene& source, const std::string& output, const BakeChoices& choices,
               lightwave::Scene& scene, Warnings& warnings)
        : source_(source), ai_(source.scene()), output_(output), choices_(choices), scene_(scene), warnings_(warnings)
    {
    }

    // Meant to run once for each baker: worldsAt appends to worlds_, so a second run would put its
    // matrices after the first run's and the frame numbers would no longer index them.
    bool bake(std::string& reason);

private:
    bool chooseAnimations(std::string& reason);
    void countFrames(double seconds);
    // A node's transform, seconds into the animations.
    aiMatrix4x4 localAt(const aiNode& node, double seconds) const;
    void worldsAt(const aiNode& node, const aiMatrix4x4& parent, double seconds, int depth);
    bool writeObjects(std::string& reason);
    void bakeLights();
    void bakeCamera();
    // The bounding box of every mesh over the whole animation, in the source's axes.
    void measureDrawn();
    void frameEverything();
    void addKeyLight();
    std::string nameOf(const aiNode& node) const
    {
        return node.mName.length > 0 ? node.mName.C_Str() : "(unnamed)";
    }

    const SourceScene& source_;
    const aiScene& ai_;
    const std::string& output_;
    const BakeChoices& choices_;
    lightwave::Scene& scene_;
    Warnings& warnings_;
    // Each animated node's channel, with the ticks a second of its animation.
    struct NodeChannel {
        const aiNodeAnim* channel;
        double ticksPerSecond;
    };
    // Keyed by node name, as the channels name their targets; nodes that share a name therefore
    // share a channel.
    std::map<std::string, NodeChannel> channels_;
    // The number of the last frame, not the count: keys run from 0 to frames_ inclusive, so
    // worlds_ holds frames_ + 1 matrices for each node.
    int frames_ = 1;
    // The box starts inside out, so that the first point measured replaces both ends; low_ above
    // high_ means that nothing was measured.
    aiVector3D low_{INFINITY, INFINITY, INFINITY};
    aiVector3D high_{-INFINITY, -INFINITY, -INFINITY};
    // The camera at frame 0, in the source's axes, for the key light.
    aiVector3D eye_;
    aiVector3D forward_{0, 0, -1};
    aiVector3D up_{0, 1, 0};
    std::map<const aiNode*, std::vector<aiMatrix4x4>> worlds_;  // each node's world matrix per frame
    std::vector<const aiNode*> nodes_;                           // in scene-graph order
};

// Every animation plays, on one timeline from its start: exporters such as Blender's write one
// animation per animated object. A node that two animations move follows the first of them.
bool SceneBaker::chooseAnimations(std::string& reason)
{
    // Takes the names of all animations, also those not chosen, so that the error below can list
    // what there is.
    std::vector<std::string> names;
    std::vector<std::string> overlapping;
    double seconds = 0.0;
    for (unsigned a = 0; a < ai_.mNumAnimations; ++a) {
        const aiAnimation* animation = ai_.mAnimations[a];
        if (!animation)
            continue;
        const std::string name = animation->mName.length > 0 ? animation->mName.C_Str() : "(unnamed)";
        names.push_back(name);
        // Several animations of the chosen name all play; one without a name can be chosen as
        // "(unnamed)".
        if (!choices_.animation.empty() && name != choices_.animation)
            continue;
        // A file that gives no tick rate is read at 25 ticks a second; both the length below and
        // the key times in localAt depend on this rate.
        const double ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 25.0;
        bool overlaps = false;
        // try_emplace leaves an existing entry alone, which is what makes the first animation win.
        // It stands before the || so that it still runs once overlaps is true; the other way
        // round, the remaining channels would be lost.
        for (unsigned i = 0; i < animation->mNumChannels; ++i)
            if (const aiNodeAnim* channel = animation->mChannels[i])
                overlaps = !channels_.try_emplace(channel->mNodeName.C_Str(), NodeChannel{channel, ticksPerSecond})
                                .second ||
                           overlaps;
        if (overlaps)
            overlapping.push_back(name);
        if (animation->mNumMorphMeshChannels > 0 || animation->mNumMeshChannels > 0)
            warnings_.add("animation " + name + ": its morph and mesh animation is dropped: objects keep their shape");
        const double length = animation->mDuration / ticksPerSecond;
        // A length that is not finite is ignored, since it would spoil the frame count; the
        // longest of the others sets the timeline.
        if (std::isfinite(length))
            seconds = std::max(seconds, length);
    }
    // Checked after the loop, when all names are known. With no name chosen, a source without
    // animations passes and is baked as a still scene.
    if (!choices_.animation.empty() && std::find(names.begin(), names.end(), choices_.animation) == names.end()) {
        std::string known;
        for (const std::string& name : names)
            known += (known.empty() ? "" : ", ") + name;
        reason = "no animation is named " + choices_.animation +
                 (names.empty() ? std::string(" (it has none)") : " (it has " + known + ")");
        return false;
    }
    if (!overlapping.empty()) {
        std::string list;
        for (const std::string& name : overlapping)
            list += (list.empty() ? "" : ", ") + name;
        warnings_.add(counted(overlapping.size(), "animation") + " (" + list + ")" +
                      (overlapping.size() == 1 ? " moves" : " move") +
                      " nodes that an earlier animation moves: those nodes follow the earlier one "
                      "(--animation NAME plays one alone)");
    }
    countFrames(seconds);
    return true;
}

// Sets frames_ from the length in seconds, then lowers it to fit two limits: the longest timeline
// allowed and the number of matrices held at once. The scene must have a root node.
void SceneBaker::countFrames(double seconds)
{
    // Rounds up so that the end of the animation is reached: 1.01 s is 30.3 frames and gives 31.
    // The small amount taken off keeps a rounding error from adding a frame, as when 2 s comes out
    // a hair above 60.
    const double frames = std::ceil(seconds * bakedFramesPerSecond - 1e-6);
    if (frames > maxBakedFrames)
        warnings_.add("the animation is cut to its first hour");
    // At least 1, so a still scene has frames 0 and 1. The clamp comes before the cast, as a
    // double too large for an int cannot be converted.
    frames_ = static_cast<int>(std::clamp(frames, 1.0, static_cast<double>(maxBakedFrames)));
    // Every node's world matrix is kept for every frame while the keys are made.
    const double nodes = static_cast<double>(countNodes(*ai_.mRootNode, 0));
    if ((frames_ + 1) * nodes > maxBakedKeys) {
        // The 1 taken off makes room for frame 0. Were the limit 1000 with 30 nodes, 1000 / 30
        // gives 33 matrices a node, so the last frame is 32 and 33 x 30 = 990 fit.
        frames_ = std::max(1, static_cast<int>(maxBakedKeys / nodes) - 1);
        warnings_.add("the animation is cut to its first " + std::to_string(frames_) + " frames: its " +
                      std::to_string(static_cast<long>(nodes)) + " items would need more keys than a scene holds");
    }
}

// Looks up the node's channel by name and rebuilds the matrix from sampled scale, rotation and
// position. A node without a channel keeps its matrix untouched, with any skew that splitting it
// would lose.
aiMatrix4x4 SceneBaker::localAt(const aiNode& node, double seconds) const
{
    const auto found = channels_.find(node.mName.C_Str());
    if (found == channels_.end())
        return node.mTransformation;
    const aiNodeAnim& channel = *found->second.channel;
    // Key times are in ticks of the channel's own animation, so merged animations with different
    // rates still run on one clock.
    const double ticks = seconds * found->second.ticksPerSecond;
    aiVector3D scaling, position;
    aiQuaternion rotation;
    // The node's resting parts serve as fallbacks for the key lists that the channel leaves empty.
    node.mTransformation.Decompose(scaling, rotation, position);
    const auto lerp = [](const aiVector3D& a, const aiVector3D& b, float s) { return a + (b - a) * s; };
    position = sampleKeys(channel.mPositionKeys, channel.mNumPositionKeys, ticks, position, lerp);
    scaling = sampleKeys(channel.mScalingKeys, channel.mNumScalingKeys, ticks, scaling, lerp);
    rotation = sampleKeys(channel.mRotationKeys, channel.mNumRotationKeys, ticks, rotation,
                          [](const aiQuaternion& a, const aiQuaternion& b, float s) {
                              aiQuaternion out;
                              // Spherical interpolation, which keeps an even turning speed between
                              // keys; mixing the four numbers one by one would not.
                              aiQuaternion::Interpolate(out, a, b, s);
                              return out.Normalize();
                          });
    // Composes scale first, then rotation, then position, for column vectors.
    return aiMatrix4x4(scaling, rotation.Normalize(), position);
}

// Walks down from the node and appends one world matrix to each node it meets. bake calls it for
// frames 0, 1, 2 and so on, so a matrix's index is its frame number; a call skipped or out of
// order would shift the motion.
void SceneBaker::worldsAt(const aiNode& node, const aiMatrix4x4& parent, double seconds, int depth)
{
    if (depth > 1000)
        return;
    // The parent stands on the left because the matrices act on column vectors: the local
    // transform applies first.
    const aiMatrix4x4 world = parent * localAt(node, seconds);
    std::vector<aiMatrix4x4>& frames = worlds_[&node];
    // An empty list means the first frame, so each node enters nodes_ once, parents before their
    // children.
    if (frames.empty())
        nodes_.push_back(&node);
    frames.push_back(world);
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        if (node.mChildren[i])
            worldsAt(*node.mChildren[i], world, seconds, depth + 1);
}

// Makes one object item for each mesh of each node, writing a mesh's file when it is first needed.
// A mesh that cannot be built is left out with a warning; a file that cannot be written ends the
// bake.
bool SceneBaker::writeObjects(std::string& reason)
{
    namespace fs = std::filesystem;
    const TextureFolder textures = textureFolderBeside(output_);

    // A mesh that several nodes use is written once, and once more mirrored for the nodes that
    // mirror it: the player culls the faces that turn away from the camera, which a key's negative
    // scale would turn inside out, so a mirrored node's mesh is written mirrored (facing as it
    // faces) and its keys do not mirror.
    std::map<std::pair<unsigned, bool>, std::string> fileOfMesh;
    // This matrix is its own inverse, so world * mirrorX applied to a mirrored mesh lands where
    // world puts the plain one. With a world of scale x = -1, the point (1, 2, 3) is written as
    // (-1, 2, 3), world * mirrorX is the identity, and the point stays at (-1, 2, 3), as world
    // would have it.
    const aiMatrix4x4 mirrorX(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (const aiNode* node : nodes_) {
        const std::vector<aiMatrix4x4>& worlds = worlds_[node];
        // A negative determinant means that the transform mirrors. The first frame decides for the
        // whole motion, as an item has one object file.
        const bool mirrored = !worlds.empty() && worlds.front().Determinant() < 0.0f;
        if (std::any_of(worlds.begin(), worlds.end(),
                        [&](const aiMatrix4x4& world) { return (world.Determinant() < 0.0f) != mirrored; }))
            warnings_.add("node " + nameOf(*node) + ": it is mirrored during only part of its animation; there "
                          "its faces turn inside out");
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const unsigned mesh = node->mMeshes[m];
            if (mesh >= ai_.mNumMeshes)
                continue;
            const std::pair<unsigned, bool> written{mesh, mirrored};
            if (!fileOfMesh.count(written)) {
                Model model;
                model.format = choices_.objects;
                PlacedMesh placed{mesh, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
                if (mirrored)
                    std::copy(&mirrorX.a1, &mirrorX.a1 + 16, placed.transform);
                std::string why;
                if (!buildModel(source_, {placed}, textures, model, warnings_, why)) {
                    warnings_.add("node " + nameOf(*node) + ": a mesh is left out: " + why);
                    // The empty name records the failure, so that other nodes using this mesh skip
                    // it without another attempt and another warning.
                    fileOfMesh[written] = "";
                    continue;
                }
                // Mesh numbers count from 1 in file names: mesh 0 ends in "-1.lwo", its mirrored
                // form in "-1-mirrored.lwo".
                const std::string file =
                    textures.prefix + "-" + std::to_string(mesh + 1) + (mirrored ? "-mirrored" : "") + ".lwo";
                std::ofstream object(fs::path(textures.onDisk) / file, std::ios::binary | std::ios::trunc);
                const std::string bytes = writeModel(model);
                object.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                // A stream that failed to open or to write also fails here, so this one test
                // covers both.
                if (!object.flush()) {
                    reason = (fs::path(textures.onDisk) / file).string() + ": cannot write the object";
                    return false;
                }
                // The file is written under onDisk, but the scene refers to it by asNamed.
                fileOfMesh[written] = textures.asNamed + file;
            }
            if (fileOfMesh[written].empty())
                continue;
            lightwave::ObjectItem object;
            object.path = fileOfMesh[written];
            bool sheared = false;
            for (int frame = 0; frame <= frames_; ++frame) {
                bool shearedHere = false;
                const aiMatrix4x4& world = worlds[static_cast<size_t>(frame)];
                lightwave::Key key = objectKey(mirrored ? world * mirrorX : world, frame, shearedHere);
                sheared = sheared || shearedHere;
                // Angles come out of the matrix within one turn, so a steady spin jumps at the
                // seam: -179 after 179 becomes 181, a step of 2 degrees instead of 358 the wrong
                // way. The comparison needs the frame just before, so keys are thinned only after
                // the loop.
                if (!object.motion.empty())
                    keepAnglesNear(key, object.motion.back());
                object.motion.push_back(key);
            }
            if (sheared)
                warnings_.add("node " + nameOf(*node) + ": its parents' uneven scale skews it, which a key cannot "
                              "hold: it keeps the lengths of its axes but not their angle");
            object.motion = withoutStillKeys(object.motion);
            scene_.objects.push_back(std::move(object));
        }
    }
    // Also reached when the source has meshes but none could be built or no node uses them.
    if (scene_.objects.empty()) {
        reason = "no meshes to convert";
        return false;
    }
    return true;
}

// Turns the source's lights into point lights with a position key per frame; ambient light goes
// into the scene's own ambient colour instead.
void SceneBaker::bakeLights()
{
    // Depends on the scene's objects, so writeObjects must have filled them in.
    const double far = farBeyondObjects(scene_);

    for (unsigned i = 0; i < ai_.mNumLights; ++i) {
        const aiLight* light = ai_.mLights[i];
        if (!light)
            continue;
        const std::string name = light->mName.length > 0 ? light->mName.C_Str() : "Light" + std::to_string(i + 1);
        const aiColor3D colour = light->mColorDiffuse;
        // Colour and strength are stored apart: the brightest channel is scaled to 255 and becomes
        // the intensity. (0.5, 0.25, 0) gives the colour 255, 127.5, 0 at intensity 0.5; a
        // brightness above 1 is cut to 1.
        const float brightest = std::max({colour.r, colour.g, colour.b});
        if (light->mType == aiLightSource_AMBIENT) {
            // A black light is skipped, which also avoids dividing by zero. Of several ambient
            // lights the last one that is not black stands.
            if (brightest > 0.0f) {
                for (int c = 0; c < 3; ++c)
                    scene_.ambient[c] = 255.0 * (&colour.r)[c] / brightest;
                scene_.ambientIntensity = std::min(1.0f, brightest);
            }
            continue;
        }
        lightwave::LightItem baked;
        baked.name = oneWordName(name, "Light");
        if (brightest > 0.0f)
            for (int c = 0; c < 3; ++c)
                baked.color[c] = 255.0 * (&colour.r)[c] / brightest;
        baked.intensity = std::clamp(static_cast<double>(brightest), 0.0, 1.0);
        if (light->mType == aiLightSource_DIRECTIONAL)
            warnings_.add("light " + name + ": a distant light is placed as a point light far along its direction");
        else if (light->mType == aiLightSource_SPOT)
            warnings_.add("light " + name + ": a spot light shines as a point light: its cone is dropped");
        else if (light->mType != aiLightSource_POINT)
            warnings_.add("light " + name + ": an area light shines as a point light from its centre");

        // A light is tied by name to the node that places it; without such a node its position and
        // direction are taken as world space.
        const aiNode* node = ai_.mRootNode->FindNode(light->mName);
        const auto worlds = node ? worlds_.find(node) : worlds_.end();
        for (int frame = 0; frame <= frames_; ++frame) {
            const aiMatrix4x4 world = worlds != worlds_.end() ? worlds->second[static_cast<size_t>(frame)] : aiMatrix4x4();
            aiVector3D at = world * light->mPosition;
            if (light->mType == aiLightSource_DIRECTIONAL) {
                // The 3x3 part leaves out the node's translation, which must not bend a direction.
                aiVector3D towards = aiMatrix3x3(world) * light->mDirection;
                towards.NormalizeSafe();
                // The light stands against its direction, seen from the origin: one that shines
                // along (0, -1, 0) with far = 1000 is put at (0, 1000, 0).
                at = aiVector3D(0, 0, 0) - towards * static_cast<float>(far);
            }
            lightwave::Key key;
            key.frame = frame;
            key.position = {at.x, at.y, -at.z};
            baked.motion.push_back(key);
        }
        baked.motion = withoutStillKeys(baked.motion);
        scene_.lights.push_back(std::move(baked));
    }
}

// Sets the zoom and the camera's keys from the first camera, and eye_, forward_ and up_, which
// addKeyLight reads later.
void SceneBaker::bakeCamera()
{
    const aiCamera* camera = ai_.mNumCameras > 0 ? ai_.mCameras[0] : nullptr;
    if (ai_.mNumCameras > 1)
        warnings_.add(counted(ai_.mNumCameras - 1, "camera") + " after the first " +
                      (ai_.mNumCameras == 2 ? "is" : "are") + " dropped: a scene has one");
    if (!camera) {
        // zoomFactor still has the scene's initial value here, and frameEverything works out its
        // distance from it.
        frameEverything();
        return;
    }
    const std::string name = camera->mName.C_Str();
    if (camera->mOrthographicWidth > 0.0f)
        warnings_.add("camera " + name + ": its orthographic view is drawn in perspective");
    // The vertical field of view, shown on the player's 4:3 screen: the focal length is
    // width x zoom / 3.23 pixels and half the height (3/8 of the width) spans half the field.
    // The importers give the whole horizontal field as the vertical one times the aspect.
    const double aspect = camera->mAspect > 0.0f ? camera->mAspect : 4.0 / 3.0;
    const double verticalField = camera->mHorizontalFOV > 0.0f ? camera->mHorizontalFOV / aspect : 0.8;
    // The cap keeps half the angle at 1.55, below a quarter turn (about 1.571), where the tangent
    // grows without bound and then turns negative. A field of 0.8 gives tan 0.4 = 0.4228 and a
    // zoom of 1.21125 / 0.4228, about 2.86.
    const double halfHeightTangent = std::tan(std::min(verticalField, 3.1) / 2);
    scene_.zoomFactor = halfHeightTangent > 0.0 ? 3.23 * 0.375 / halfHeightTangent : 3.2;
    // glTF places a camera at its node's origin; assimp's reader of it copies the node's
    // translation into the camera's own position as well, which would count it twice.
    const aiVector3D cameraPosition = source_.isGltf() ? aiVector3D(0, 0, 0) : camera->mPosition;

    const aiNode* node = ai_.mRootNode->FindNode(camera->mName);
    const auto worlds = node ? worlds_.find(node) : worlds_.end();
    for (int frame = 0; frame <= frames_; ++frame) {
        const aiMatrix4x4 world = worlds != worlds_.end() ? worlds->second[static_cast<size_t>(frame)] : aiMatrix4x4();
        const aiMatrix3x3 turn(world);
        // Kept without turning z round, because addKeyLight works in the source's axes and flips
        // its result itself.
        if (frame == 0) {
            eye_ = world * cameraPosition;
            forward_ = (turn * camera->mLookAt).NormalizeSafe();
            up_ = (turn * camera->mUp).NormalizeSafe();
        }
        lightwave::Key key = cameraKey(world * cameraPosition, turn * camera->mLookAt, turn * camera->mUp, frame);
        if (!scene_.camera.empty())
            keepAnglesNear(key, scene_.camera.back());
        scene_.camera.push_back(key);
    }
    scene_.camera = withoutStillKeys(scene_.camera);
}

bool SceneBaker::bake(std::string& reason)
{
    if (!chooseAnimations(reason))
        return false;
    // Both ends are included: an animation of 2 s has frames 0 to 60, and frame 60 samples it at
    // exactly 2 s.
    for (int frame = 0; frame <= frames_; ++frame)
        worldsAt(*ai_.mRootNode, aiMatrix4x4(), frame / bakedFramesPerSecond, 0);
    scene_.lastFrame = frames_;
    if (!writeObjects(reason))
        return false;
    measureDrawn();
    bakeLights();
    bakeCamera();
    // Ambient light does not count as a light here, so a source with nothing else still gets the
    // key light; a black point light does count.
    if (scene_.lights.empty())
        addKeyLight();
    return true;
}

void SceneBaker::measureDrawn()
{
    // A mesh's own box, its eight corners carried by its node's place at each frame measured (at
    // most about 300 frames, evenly spread, the last among them).
    std::map<unsigned, std::pair<aiVector3D, aiVector3D>> boxes;
    const int step = std::max(1, frames_ / 300);
    for (const aiNode* node : nodes_) {
        const std::vector<aiMatrix4x4>& worlds = worlds_[node];
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const unsigned index = node->mMeshes[m];
            if (index >= ai_.mNumMeshes || !ai_.mMeshes[index] || ai_.mMeshes[index]->mNumVertices == 0)
                continue;
            // The vertices are read once per mesh, however many nodes and frames use it.
            if (!boxes.count(index)) {
                const aiMesh& mesh = *ai_.mMeshes[index];
                aiVector3D low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
                for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                    for (unsigned axis = 0; axis < 3; ++axis)
                        if (std::isfinite(mesh.mVertices[v][axis])) {
                            low[axis] = std::min(low[axis], mesh.mVertices[v][axis]);
                            high[axis] = std::max(high[axis], mesh.mVertices[v][axis]);
                        }
                boxes[index] = {low, high};
            }
            const auto& [low, high] = boxes[index];
            // Still inside out on some axis when no vertex had a finite coordinate there; its
            // corners would be infinite.
            if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z))
                continue;
            // The step is cut to land on the last frame, and the one after it ends the loop: with
            // 1000 frames and a step of 3 it goes ..., 999, 1000, 1001.
            for (int frame = 0; frame <= frames_; frame = frame == frames_ ? frame + 1 : std::min(frames_, frame + step))
                for (int corner = 0; corner < 8; ++corner) {
                    // The three bits of corner pick the ends: corner 5 (binary 101) is high x, low
                    // y, high z. A box around the eight placed corners holds the whole placed
                    // mesh, if sometimes with room to spare.
                    const aiVector3D local(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                           corner & 4 ? high.z : low.z);
                    const aiVector3D placed = worlds[static_cast<size_t>(frame)] * local;
                    for (unsigned axis = 0; axis < 3; ++axis) {
                        low_[axis] = std::min(low_[axis], placed[axis]);
                        high_[axis] = std::max(high_[axis], placed[axis]);
                    }
                }
        }
    }
    // With nothing measured the box shrinks to the origin, which keeps infinities out of the
    // camera and light made from it.
    if (!(low_.x <= high_.x))
        low_ = high_ = aiVector3D(0, 0, 0);
}

// A camera that frames everything drawn: it looks at the middle of the bounding box from the
// chosen side, as far away as fits the box's sphere into the screen's height less the margin.
void SceneBaker::frameEverything()
{
    const aiVector3D centre = (low_ + high_) * 0.5f;
    // Half the box's diagonal; the lower bound keeps the camera off the centre when everything
    // lies in one point.
    const double radius = std::max(0.5 * (high_ - low_).Length(), 1e-3);
    aiVector3D towards(0, 0, 1);
    up_ = aiVector3D(0, 1, 0);
    switch (choices_.view) {
    // The directions must have length 1, as distance is multiplied by them: 0.375 + 0.25 + 0.375 =
    // 1.
    case CameraView::ThreeQuarter: towards = aiVector3D(0.61237f, 0.5f, 0.61237f); break;   // 45 degrees round, 30 up
    case CameraView::Front: break;
    case CameraView::Back: towards = aiVector3D(0, 0, -1); break;
    case CameraView::Left: towards = aiVector3D(-1, 0, 0); break;
    case CameraView::Right: towards = aiVector3D(1, 0, 0); break;
    case CameraView::Top:
        towards = aiVector3D(0, 1, 0);
        // Looking straight down, the usual up would be parallel to the view and cameraKey's cross
        // product would be zero, so the source's back (-z) is up on the screen.
        up_ = aiVector3D(0, 0, -1);
        break;
    }
    // Half the screen's height spans atan(0.375 x 3.23 / zoom) of the view (DeviceSetup's focal
    // length: the screen's width x zoom / 3.23).
    const double halfHeight = std::atan(0.375 * 3.23 / scene_.zoomFactor * (1.0 - choices_.margin));
    // The sine, not the tangent, because the edge of the view must touch the sphere rather than
    // pass through its top. With zoom 3.2 and margin 0.1 the slope is 0.3407, its angle 0.328, and
    // the distance about 3.1 radii. The margin must stay below 1, where the angle would be 0.
    const double distance = radius / std::sin(halfHeight);
    eye_ = centre + towards * static_cast<float>(distance);
    forward_ = aiVector3D(0, 0, 0) - towards;
    scene_.camera = {cameraKey(eye_, forward_, up_, 0)};
    warnings_.add("the scene has no camera: one frames everything it draws over its whole animation "
                  "(--view and --fit choose how)");
}

// The key light where the source has none: white, behind the camera and above it, as far again
// as the scene's size.
void SceneBaker::addKeyLight()
{
    const float size = std::max(0.5f * (high_ - low_).Length(), 1.0f);
    // With the eye at (0, 0, 10) looking along -z, y up and size 2, the light stands at (0, 2,
    // 12), which the key holds as (0, 2, -12). bakeCamera must have run, or the eye would still be
    // at its initial place.
    const aiVector3D at = eye_ - forward_ * size + up_ * size;
    lightwave::LightItem light;
    light.name = "KeyLight";
    lightwave::Key key;
    key.position = {at.x, at.y, -at.z};
    light.motion = {key};
    scene_.lights.push_back(light);
    warnings_.add("the scene has no light: a white key light shines from behind the camera");
}

}  // namespace

// The scene should come without objects, lights or camera keys, since the baker appends to them
// and tests whether they are empty. After a false return it may be partly filled, and some object
// files may already be written.
bool bakeScene(const SourceScene& source, const std::string& output, const BakeChoices& choices,
               lightwave::Scene& scene, Warnings& warnings, std::string& reason)
{
    return SceneBaker(source, output, choices, scene, warnings).bake(reason);
}

// The name must match exactly, capitals included; view is left as it was when none does.
bool cameraViewNamed(const std::string& name, CameraView& view)
{
    const std::pair<const char*, CameraView> views[] = {
        {"three-quarter", CameraView::ThreeQuarter}, {"front", CameraView::Front}, {"back", CameraView::Back},
        {"left", CameraView::Left}, {"right", CameraView::Right}, {"top", CameraView::Top}};
    for (const auto& [named, chosen] : views)
        if (name == named) {
            view = chosen;
            return true;
        }
    return false;
}
