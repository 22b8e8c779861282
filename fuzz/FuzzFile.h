#pragma once
// The readers under fuzzing take a path, not bytes. A FuzzFile is an anonymous file in memory
// (memfd) that each run refills with the input; its /proc/self/fd path opens as a regular file,
// so the readers see what a file on disk would give them, without touching the disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class FuzzFile {
public:
    FuzzFile()
    {
        fd_ = memfd_create("sarvelin-fuzz", 0);
        if (fd_ < 0)
            std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;
    ~FuzzFile() { close(fd_); }

    // Replaces the file's content with the bytes; returns the path to open.
    const std::string& fill(const uint8_t* data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0)
            std::abort();
        size_t written = 0;
        while (written < size) {
            const ssize_t n = pwrite(fd_, data + written, size - written, static_cast<off_t>(written));
            if (n <= 0)
                std::abort();
            written += static_cast<size_t>(n);
        }
        return path_;
    }

    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};
