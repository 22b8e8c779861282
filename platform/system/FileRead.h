#pragma once
// Reading a whole file that someone else gave us. Only a regular file is read: a device or a pipe
// can be endless (/dev/zero) or never answer (opening a pipe waits for a writer), and a folder
// holds no bytes, so each is refused before a byte is read. A file larger than the caller's cap is
// refused too, so that a file cannot make a reader take more memory than its kind could need.

#include <cstddef>
#include <string>

namespace sys {

enum class FileRead {
    Done,
    CannotOpen,     // missing, or not readable
    NotRegular,     // a device, pipe, socket or folder
    TooLarge,       // more than the cap
    CannotRead,     // an error while reading
};

// Reads the whole file at path (a path of this system) into bytes, which is left empty on failure.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& bytes);

}  // namespace sys
