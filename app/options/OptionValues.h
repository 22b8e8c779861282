#pragma once
// Values of command-line options that the player and every tool read alike: whole numbers in a
// range and frame sizes.

#include <cstdint>
#include <string>

// A decimal number from low to high with nothing after it.
bool readWholeNumber(const std::string& text, int32_t low, int32_t high, int32_t* value);

// WIDTHxHEIGHT, each from 1 to 8192.
bool readFrameSize(const std::string& text, int32_t* width, int32_t* height);
