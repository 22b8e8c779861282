#pragma once
// What a long run must not gain: the process's resident memory, its open file descriptors and the
// OpenGL objects its devices hold. Read from /proc/self and the GL layer's own count, after the C
// library's heap has given back the memory it keeps free; a soak compares a reading after warm-up
// with one at the end.

#include <cstdint>
#include <string>

struct GaugeReading {
    int64_t residentKb = 0;
    int openFiles = 0;
    int glObjects = 0;
    int64_t heapKb = 0;         // what the program holds of the C library's heap (not compared)
};

// The reading now.
GaugeReading readGauge();

// Empty when `last` grew no more than allowed over `warm`: resident memory by at most
// `memoryGrowth` (0.05 is 5 %), open files and GL objects not at all. Otherwise what grew, by how
// much, in one line.
std::string gaugeGrowth(const GaugeReading& warm, const GaugeReading& last, double memoryGrowth);

// "resident 123456 kB (heap 23456 kB), 12 files, 345 GL objects"
std::string describe(const GaugeReading& reading);
