/*
 * Keeps pictures in a singly linked list in the order they were added, looks them up by name, path
 * or position, and frees them together. Appending passes ownership to the registry, so a picture
 * must come from new and be appended only once.
 */
#include "layers/Picture.h"

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameText(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool sameTextIgnoringCase(const char* a, const char* b)
{
    while (*a && lowerAscii(*a) == lowerAscii(*b)) {
        ++a;
        ++b;
    }
    return lowerAscii(*a) == lowerAscii(*b);
}

}  // namespace

void appendPicture(PictureRegistry& registry, Picture* picture)
{
    picture->next = nullptr;
    if (registry.tail)
        registry.tail->next = picture;
    else
        registry.head = picture;
    registry.tail = picture;
    ++registry.count;
}

Picture* findPictureByName(const PictureRegistry& registry, const char* name)
{
    if (!name)
        return nullptr;
    // The search runs from the oldest picture, so of two with the same name the first one added is
    // found.
    for (Picture* p = registry.head; p; p = p->next) {
        if (sameText(p->name, name))
            return p;
    }
    return nullptr;
}

Picture* findPictureByPath(const PictureRegistry& registry, const char* path)
{
    if (!path || !*path)    // pictures not loaded from a file have an empty path
        return nullptr;
    for (Picture* p = registry.head; p; p = p->next) {
        if (sameTextIgnoringCase(p->filePath, path))
            return p;
    }
    return nullptr;
}

Picture* pictureAt(const PictureRegistry& registry, int32_t index)
{
    if (index < 0)
        return nullptr;
    Picture* p = registry.head;
    for (int32_t i = 0; p && i < index; ++i)
        p = p->next;
    return p;
}

void releasePictures(PictureRegistry& registry)
{
    for (Picture* picture = registry.head; picture;) {
        // The link has to be read before the picture holding it is deleted.
        Picture* next = picture->next;
        if (picture->texture)
            picture->texture->release();
        delete picture;
        picture = next;
    }
    registry = PictureRegistry{};
}

bool findOrLoadSurfaceImage(PictureRegistry& registry, const char* path, Picture** picture)
{
    if (!picture || !*picture || !path)
        return false;
    if (Picture* known = findPictureByPath(registry, path)) {
        *picture = known;
        return true;
    }
    // Registration waits for a successful load, which also sets the path that later lookups
    // compare. After a failure the picture is not in the registry and remains the caller's.
    if (!loadPicture(*picture, path))
        return false;
    appendPicture(registry, *picture);
    return true;
}
