#pragma once
// The parts given to the join, read and checked: all of one run, each part once, none missing,
// each complete, and their frames following one another without a gap.

#include "media/PartManifest.h"

#include <string>
#include <vector>

struct GivenPart {
    std::string manifestFile;
    PartManifest manifest;
    std::string videoFile;      // beside the manifest
    std::string soundFile;
};

// The manifest a name given to the join stands for: the name itself when it ends in .manifest,
// else the manifest beside the part's video of that name.
std::string manifestFileOf(const std::string& given);

// Reads the manifests and returns the parts in order. False with *error (one line) naming the
// first fault found.
bool readPartSet(const std::vector<std::string>& given, std::vector<GivenPart>* parts, std::string* error);
