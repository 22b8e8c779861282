#pragma once
// What a LightWave 5 scene or object file holds that the player draws differently from LightWave,
// found by a light reading of its own: the scene as lines of words, the object by its chunk tags.
// The player's readers are not changed or asked for this; they decide only whether a file loads.
//
// Scene findings name the scene file and its line: object files that are missing or found only
// without their volume prefix, envelopes (the player holds their first key's value), parented
// items, lights that are not point lights, a fog distance far below the scene's extent, a missing
// lens-flare picture. Object findings name the object file and the chunk: polygons that are not
// filled, detail polygons, a texture image that is missing. Files of later LightWave versions
// (LWSC 2 and up, LWO2, LWO3) get no findings here: the player's readers refuse them.

#include "tools/check/Findings.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class LightWaveCheck {
public:
    explicit LightWaveCheck(Findings& findings) : findings_(findings) {}

    // Checks the scene file at path (one that opens here). A keys-only scene is used only for its
    // motion keys: its objects need only open. Returns false when an object file does not open as
    // the scene writes it (the scene does not load as the readers stand). surfaces receives the
    // names the scene's objects are found by: an LWOB object's first surface, and the first surface of
    // each part of an LWO2 object.
    bool checkScene(const std::string& path, bool keysOnly, std::vector<std::string>& surfaces);

private:
    struct ObjectFacts {
        std::vector<std::string> surfaces;
        double radius = 0.0;    // the farthest point from the object's origin, in LightWave units
    };

    const ObjectFacts& checkObject(const std::string& path, bool keysOnly);
    void checkLwo2Object(const std::string& path, const std::string& bytes, ObjectFacts& facts);

    Findings& findings_;
    std::map<std::string, ObjectFacts> objects_;
    std::set<std::string> objectsCheckedFully_;
};
