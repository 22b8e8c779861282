#pragma once
// A capture split into parts, one part a run of the tool, so that many machines share the work:
// part I of N holds the I-th of N equal ranges of the run's frames, by frame index, so that every
// frame is in exactly one part. A part writes its video, its sound as a WAV file and a manifest
// (media/PartManifest.h) under names made from the --video name; sarvelin-join makes the
// whole video of them.

#include <cstdint>
#include <functional>
#include <string>

struct PartChoice {
    int32_t index = 0;          // from 1; 0 with `automatic` until the job's index is read
    int32_t count = 0;          // 0: the capture is not split
    bool automatic = false;     // --part auto/N: the index comes from the job scheduler
};

// Reads "I/N" (1 <= I <= N) or "auto/N".
bool readPartChoice(const std::string& text, PartChoice* part);

// For --part auto/N: the index from SLURM_ARRAY_TASK_ID (a Slurm job array written 1-N), else
// from JOB_COMPLETION_INDEX plus one (a Kubernetes Indexed Job counts from 0). *used says which
// ("SLURM_ARRAY_TASK_ID=3"). False with *error when neither is set or the index is out of range.
bool readPartIndex(PartChoice& part, const std::function<const char*(const char*)>& environment, std::string* used,
                   std::string* error);

// The frames [first, end) of part `index` of `count` of a run of `frames` frames.
struct PartFrames {
    int64_t first = 0;
    int64_t end = 0;
};
PartFrames partFrames(int64_t frames, int32_t index, int32_t count);

// The name of a part's file: "show.mp4", part 2 of 4, ".wav" gives "show.part-2-of-4.wav".
std::string partFileName(const std::string& videoFile, int32_t index, int32_t count, const std::string& extension);
