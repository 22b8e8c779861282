#include "platform/system/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace sys {

namespace {

// Closes the descriptor on every path out.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

}  // namespace

FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    // Without O_NONBLOCK, opening a pipe would wait until something writes to it.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return FileRead::CannotOpen;
    struct stat status {};
    if (fstat(file.fd, &status) != 0)
        return FileRead::CannotRead;
    if (!S_ISREG(status.st_mode))
        return FileRead::NotRegular;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
        return FileRead::TooLarge;

    try {
        bytes.resize(static_cast<size_t>(status.st_size));
    } catch (const std::bad_alloc&) {
        return FileRead::TooLarge;
    }
    // The file may change while it is read: read what it holds, up to one byte past the cap. Once
    // the buffer holds the size measured, reads go to a small spill, so that finding the end costs
    // no larger buffer.
    size_t length = 0;
    char spill[4096];
    for (;;) {
        const bool full = length == bytes.size();
        char* const into = full ? spill : bytes.data() + length;
        const size_t room = full ? sizeof spill : bytes.size() - length;
        const ssize_t got = read(file.fd, into, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.clear();
            return FileRead::CannotRead;
        }
        if (got == 0)
            break;
        if (full) {
            if (length + static_cast<size_t>(got) > maxBytes) {
                bytes.clear();
                return FileRead::TooLarge;
            }
            bytes.append(spill, static_cast<size_t>(got));
        }
        length += static_cast<size_t>(got);
    }
    bytes.resize(length);
    return FileRead::Done;
}

}  // namespace sys
