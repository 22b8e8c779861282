// WAV files: a RIFF WAVE container with a "fmt " chunk and a "data" chunk, PCM of 8, 16, 24 or 32
// bits or IEEE floats of 32 or 64 bits, any number of channels. The file is read as it plays.
// Every size in the file is checked against the file's real length; a data chunk that claims more
// than the file holds plays what is there.

#include "platform/audio/StreamDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace audio {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened to uint32_t before it is shifted, because a top byte of 0x80 or more
// shifted left by 24 does not fit the positive range of an int.
uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Filled in by readLayout and complete only when that returns true. From then on frames is at
// least 1 and bytesPerSample lies between 1 and 8, which the decoder's arithmetic relies on.
struct WavLayout {
    bool isFloat = false;
    int channels = 0;
    int rate = 0;
    int bytesPerSample = 0;
    int64_t dataOffset = 0;
    int64_t frames = 0;
};

// A short read counts as a failure, so the caller does not go on to parse a partly filled buffer.
bool readAt(std::FILE* file, int64_t offset, unsigned char* out, size_t size)
{
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, size, file) == size;
}

// Reads the format and finds the samples; the reason in *failure when the file is unusable.
bool readLayout(std::FILE* file, int64_t fileSize, WavLayout* layout, std::string* failure)
{
    bool haveFormat = false;
    bool haveData = false;
    uint16_t format = 0;
    int bits = 0;
    int blockAlign = 0;
    int64_t dataSize = 0;

    // The chunks start after the 12 bytes of the RIFF header. The walk goes on until both chunks
    // are found, so they may come in either order; if one repeats before then, its last occurrence
    // counts.
    int64_t position = 12;
    while (position + 8 <= fileSize && !(haveFormat && haveData)) {
        unsigned char header[8];
        if (!readAt(file, position, header, sizeof header))
            break;
        // Held in 64 bits, so adding a size close to 4 GiB to a file position cannot wrap around.
        const int64_t size = le32(header + 4);
        const int64_t body = position + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            if (size < 16 || body + size > fileSize) {
                *failure = "its format chunk is cut short";
                return false;
            }
            // Reads no more than the buffer holds; after a shorter chunk the rest of the buffer
            // stays zero.
            if (!readAt(file, body, fmt, static_cast<size_t>(std::min<int64_t>(size, 40))))
                break;
            format = le16(fmt);
            layout->channels = le16(fmt + 2);
            // Capped so that the cast to int cannot come out negative; the range check further
            // down then refuses such a rate.
            layout->rate = static_cast<int>(std::min<uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
            blockAlign = le16(fmt + 12);
            bits = le16(fmt + 14);
            if (format == FormatExtensible && size >= 26)
                format = le16(fmt + 24);  // the first two bytes of the sub-format's GUID
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            layout->dataOffset = body;
            // A chunk whose body starts at 44 and claims 5000 bytes in a file of 1044 gives 1000.
            dataSize = std::min(size, fileSize - body);
            haveData = true;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 with its
        // body at 20 puts the next header at 26.
        position = body + size + (size & 1);
    }

    if (!haveFormat) {
        *failure = "it has no format chunk";
        return false;
    }
    if (!haveData) {
        *failure = "it has no data chunk";
        return false;
    }
    const bool pcm = format == FormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = format == FormatFloat && (bits == 32 || bits == 64);
    if (!pcm && !floats) {
        *failure = "its encoding is not PCM or floating point (format " + std::to_string(format) +
                   ", " + std::to_string(bits) + " bits)";
        return false;
    }
    // A frame must be packed without gaps, so 2 channels of 16 bits need a blockAlign of 4. With
    // at least 1 channel and 8 bits, this check also keeps the division below from dividing by
    // zero.
    if (layout->channels < 1 || layout->channels > 32 || layout->rate < 1000 ||
        layout->rate > 768000 || blockAlign != layout->channels * bits / 8) {
        *failure = "its format is not valid";
        return false;
    }
    layout->isFloat = floats;
    layout->bytesPerSample = bits / 8;
    // Only whole frames count: 1003 bytes at 4 bytes a frame make 250 frames, and the last 3 bytes
    // are left out.
    layout->frames = dataSize / blockAlign;
    if (layout->frames == 0) {
        *failure = "it holds no samples";
        return false;
    }
    return true;
}

// One sample on the 16-bit scale.
float sampleValue(const unsigned char* p, int bytes, bool isFloat)
{
    if (isFloat) {
        double value;
        if (bytes == 4) {
            float single;
            std::memcpy(&single, p, 4);  // the tree assumes a little-endian host
            value = single;
        } else {
            std::memcpy(&value, p, 8);
        }
        // Tested before the clamp, whose comparisons are all false for a NaN and would let it
        // through.
        if (!(value == value))
            return 0.0f;  // NaN
        // 0.5 becomes 16384, and 1.0 becomes 32768, one more than the largest 16-bit integer
        // sample.
        return static_cast<float>(std::clamp(value, -1.0, 1.0) * 32768.0);
    }
    switch (bytes) {
    case 1:
        // 8-bit samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0 and 255
        // gives 32512.
        return (static_cast<float>(p[0]) - 128.0f) * 256.0f;
    case 2:
        return static_cast<int16_t>(le16(p));
    case 3:
        // The three bytes fill the top of the word, so their sign bit becomes the sign of the
        // int32_t. The division returns to the 16-bit scale and keeps the lowest byte as a
        // fraction: bytes 00 01 00 make 65536, which gives 1.0.
        return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                                       static_cast<uint32_t>(p[1]) << 16 |
                                                       static_cast<uint32_t>(p[2]) << 24)) /
               65536.0f;
    default:
        return static_cast<float>(static_cast<int32_t>(le32(p))) / 65536.0f;
    }
}

// Owns the file it is given and closes it when destroyed. The play position is next_ alone; read
// sets the file's position from it each time, so seek need not touch the file.
class WavDecoder : public StreamDecoder {
public:
    WavDecoder(std::FILE* file, const WavLayout& layout) : file_(file), layout_(layout)
    {
        rate_ = layout.rate;
        channels_ = layout.channels;
    }
    ~WavDecoder() override { std::fclose(file_); }

    int read(float* out, int frames) override
    {
        const int frameBytes = channels_ * layout_.bytesPerSample;
        const int64_t wanted = std::min<int64_t>(frames, layout_.frames - next_);
        if (wanted <= 0)
            return 0;
        raw_.resize(static_cast<size_t>(wanted * frameBytes));
        if (std::fseek(file_, static_cast<long>(layout_.dataOffset + next_ * frameBytes), SEEK_SET) != 0)
            return 0;
        // The division drops a frame that was only partly read. next_ then advances by whole
        // frames, so the following read starts on a frame boundary.
        const int got = static_cast<int>(std::fread(raw_.data(), 1, raw_.size(), file_) / frameBytes);
        for (int i = 0; i < got * channels_; ++i)
            out[i] = sampleValue(raw_.data() + i * layout_.bytesPerSample, layout_.bytesPerSample,
                                 layout_.isFloat);
        next_ += got;
        return got;
    }

    bool seek(int64_t frame) override
    {
        // An index outside the samples still moves the position, to the nearest end, but returns
        // false. With 250 frames, seek(250) returns false and the next read gives 0.
        next_ = std::clamp<int64_t>(frame, 0, layout_.frames);
        return frame >= 0 && frame < layout_.frames;
    }

private:
    std::FILE* file_;
    WavLayout layout_;
    int64_t next_ = 0;
    std::vector<unsigned char> raw_;
};

}  // namespace

std::unique_ptr<StreamDecoder> openWavDecoder(const char* path, std::string* failure)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        *failure = std::string("cannot open ") + path;
        return nullptr;
    }
    // Stays negative when the seek fails, and ftell also reports failure as -1, so both cases are
    // caught by the size test below.
    int64_t fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileSize = std::ftell(file);
    WavLayout layout;
    std::string why;
    if (fileSize < 12 || !readLayout(file, fileSize, &layout, &why)) {
        // No decoder exists yet to close the file. The reason is empty only when the size test
        // failed before readLayout ran, as readLayout gives one whenever it returns false.
        std::fclose(file);
        *failure = std::string(path) + " is not a usable WAV file: " + (why.empty() ? "it is cut short" : why);
        return nullptr;
    }
    return std::make_unique<WavDecoder>(file, layout);
}

}  // namespace audio
