#pragma once
// A Picture: a device texture with a name, and the registry that owns every Picture of the show.
// Script commands find pictures by name (exact); surface images are found by file path (letter
// case ignored), so an image used by several objects is loaded once and shared.

#include "platform/gfx/Device.h"

#include <cstdint>

class VertexBatch;

struct Picture {
    gfx::Texture* texture = nullptr;    // none until a load succeeds
    gfx::Device* device = nullptr;
    char name[256] = {};                // script name; empty for surface images
    char filePath[256] = {};            // set by a successful loadPicture
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    VertexBatch* batch = nullptr;
    // Texture rectangle: left u, top v, right u, bottom v.
    double textureRect[4] = {0.0, 0.0, 1.0, 1.0};
    // Layer corners in screen pixels: top-left, top-right, bottom-right, bottom-left.
    double corners[4][2] = {};
    Picture* next = nullptr;
};

struct PictureRegistry {
    Picture* head = nullptr;
    Picture* tail = nullptr;
    int32_t count = 0;
};

void appendPicture(PictureRegistry& registry, Picture* picture);
Picture* findPictureByName(const PictureRegistry& registry, const char* name);
Picture* findPictureByPath(const PictureRegistry& registry, const char* path);
Picture* pictureAt(const PictureRegistry& registry, int32_t index);
// Lets go of every picture of the registry with its texture, and empties the registry.
void releasePictures(PictureRegistry& registry);

// For a surface image: the registered picture of that path replaces *picture; otherwise the fresh
// *picture (device set) is loaded and registered. False when the file cannot be loaded.
bool findOrLoadSurfaceImage(PictureRegistry& registry, const char* path, Picture** picture);

// Loaders: 1 on success, 0 on failure. The picture's device must be set.
int loadPicture(Picture* picture, const char* path);
int loadKeyedPicture(Picture* picture, const char* path, uint32_t color);
int loadAlphaPicture(Picture* picture, const char* path);
int mergeAlphaMask(Picture* picture, const char* maskPath);
