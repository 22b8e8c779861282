/*
 * Joins separately rendered parts into one file, copying their video packets without decoding them
 * and encoding their sound anew as one continuous AAC stream. joinParts first opens each part's
 * video and checks that it is encoded like the first, then creates the output and hands the parts
 * in order to joinPart. That moves each packet to its frame's place in the run and feeds the sound
 * up to the same point ahead of it. Output holds what must last across parts: the sound encoder
 * and the last decoding time written.
 */
#include "tools/join/JoinedVideo.h"

#include "media/AvError.h"
#include "media/FrameTiming.h"
#include "media/PartSound.h"
#include "media/SoundEncoder.h"
#include "media/WavWriter.h"
#include "platform/audio/Audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <memory>

namespace {

// A part's video file, opened for reading its packets.
struct PartVideo {
    // Owned here and closed by the destructor, which also copes with a file that never opened,
    // since FFmpeg accepts a null context there.
    AVFormatContext* format = nullptr;
    int stream = -1;
    ~PartVideo() { avformat_close_input(&format); }

    bool open(const std::string& path, std::string* error)
    {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0) {
            *error = "cannot read the video " + path;
            return false;
        }
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) {
            *error = "the video " + path + " has no video stream";
            return false;
        }
        return true;
    }
    const AVCodecParameters& parameters() const { return *format->streams[stream]->codecpar; }
    AVRational timeBase() const { return format->streams[stream]->time_base; }
};

// The output has a single header, made from the first part's parameters. Packets are copied as
// they are, so a part with another size, pixel format or extradata would not decode under it.
bool sameEncoding(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height && a.format == b.format &&
           a.extradata_size == b.extradata_size &&
           (a.extradata_size == 0 || std::memcmp(a.extradata, b.extradata, static_cast<size_t>(a.extradata_size)) == 0);
}

// The output file: the copied video stream and the AAC stream encoded here.
class Output {
public:
    ~Output()
    {
        sound_.reset();     // before the file it writes into
        if (format_) {
            // Still set only when finish has not closed the file, as after an error halfway.
            if (format_->pb)
                avio_closep(&format_->pb);
            avformat_free_context(format_);
        }
    }

    // Both streams must exist before the header is written, because the header describes them.
    bool open(const std::string& path, const AVCodecParameters& video, int32_t fps, std::string* error)
    {
        path_ = path;
        if (avformat_alloc_output_context2(&format_, nullptr, nullptr, path.c_str()) < 0 || !format_)
            return fail(error, "no container for its name");
        videoStream_ = avformat_new_stream(format_, nullptr);
        if (!videoStream_)
            return fail(error, "out of memory");
        avcodec_parameters_copy(videoStream_->codecpar, &video);
        // Zero lets the output's container choose its own tag; the one copied from the part
        // belongs to the part's container.
        videoStream_->codecpar->codec_tag = 0;
        // Only a wish: writing the header may change the time base, so addVideo reads it from the
        // stream for each packet.
        videoStream_->time_base = AVRational{1, fps};
        std::string why;
        sound_ = std::make_unique<SoundEncoder>();
        if (!sound_->open(format_, &why))
            return fail(error, why);
        int result = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (result < 0)
            return fail(error, avError(result));
        if ((result = avformat_write_header(format_, nullptr)) < 0)
            return fail(error, avError(result));
        return true;
    }

    // A copied packet, its times moved by `shift` (in the part's time base) and into the output's.
    bool addVideo(AVPacket* packet, AVRational from, int64_t shift, std::string* error)
    {
        // A missing time is a special value and must stay as it is; shifted, it would pass for a
        // real time.
        packet->pts = packet->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : packet->pts + shift;
        packet->dts = packet->dts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : packet->dts + shift;
        av_packet_rescale_ts(packet, from, videoStream_->time_base);
        // Where a part's first pictures wait longer in the decoder than the last part's, its
        // decoding times are kept after theirs.
        if (packet->dts != AV_NOPTS_VALUE && lastDts_ != AV_NOPTS_VALUE && packet->dts <= lastDts_)
            packet->dts = lastDts_ + 1;
        // After a last time of 99, a packet at 98 goes out at 100, and 100 is what the next packet
        // must exceed. The muxer refuses decoding times that do not rise.
        if (packet->dts != AV_NOPTS_VALUE)
            lastDts_ = packet->dts;
        // Until here the packet carries the stream number and byte position of the part's file,
        // which mean nothing in this one.
        packet->stream_index = videoStream_->index;
        packet->pos = -1;
        const int result = av_interleaved_write_frame(format_, packet);
        return result >= 0 || fail(error, avError(result));
    }

    // Interleaved stereo samples, encoded in the AAC encoder's blocks.
    bool addSound(const std::vector<int16_t>& samples, std::string* error)
    {
        std::string why;
        return sound_->add(samples.data(), samples.size() / audio::OutputChannels, &why) || fail(error, why);
    }

    // The order matters: the encoder's last blocks must be in the file before the trailer ends it.
    // Closing is checked too, since buffered data may fail only then; it also clears pb, so the
    // destructor does not close it again.
    bool finish(std::string* error)
    {
        std::string why;
        if (!sound_->finish(&why))
            return fail(error, why);
        int result = av_write_trailer(format_);
        if (result < 0)
            return fail(error, avError(result));
        if (avio_closep(&format_->pb) < 0)
            return fail(error, "the file cannot be closed");
        return true;
    }

private:
    // Returns false in every case, so that callers can report and leave in one statement.
    bool fail(std::string* error, const std::string& why)
    {
        *error = "cannot write " + path_ + ": " + why;
        return false;
    }

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVStream* videoStream_ = nullptr;
    std::unique_ptr<SoundEncoder> sound_;
    int64_t lastDts_ = AV_NOPTS_VALUE;
};

// Copies one part: its packets moved to the times of its frames in the run, each preceded by the
// part's sound up to that frame, then the rest of its sound.
bool joinPart(const GivenPart& part, PartVideo& video, Output& output, WavWriter* soundCopy, std::string* error)
{
    const PartManifest& m = part.manifest;
    PartSound sound;
    if (!sound.open(part.soundFile, error))
        return false;
    const int64_t soundStart = audioFramesBefore(m.fps, m.firstFrame);
    // Taken as the difference of two positions in the whole run, so that rounding cannot add up:
    // one part's sound ends exactly where that of a part starting at the next frame begins.
    const int64_t soundFrames = audioFramesBefore(m.fps, m.lastFrame + 1) - soundStart;
    if (sound.frames() < soundFrames) {
        *error = "the sound " + part.soundFile + " ends before its part's last frame";
        return false;
    }
    const AVRational timeBase = video.timeBase();
    const AVRational frameTime{1, m.fps};
    std::vector<int16_t> samples;
    int64_t soundDone = 0;
    // Takes the sound on to a position counted from the part's start. A position already reached
    // does nothing, so targets may repeat or fall back.
    auto soundUpTo = [&](int64_t frames) {
        if (frames <= soundDone)
            return true;
        if (!sound.read(frames - soundDone, samples, error) || !output.addSound(samples, error))
            return false;
        if (soundCopy && !soundCopy->addSound(samples.data(), static_cast<int>(samples.size() / 2), error))
            return false;
        soundDone = frames;
        return true;
    };

    AVPacket* packet = av_packet_alloc();
    // Set once, from the first video packet. At 30 frames a second and a time base of 1/15360, a
    // part starting at frame 300 belongs at 153600; if its first packet shows 1024, the shift is
    // 152576.
    int64_t shift = AV_NOPTS_VALUE;
    int64_t pictures = 0;
    bool ok = packet != nullptr;
    while (ok && av_read_frame(video.format, packet) >= 0) {
        if (packet->stream_index == video.stream) {
            // The part's first packet is its first frame, a key frame shown first.
            if (shift == AV_NOPTS_VALUE)
                shift = av_rescale_q(m.firstFrame, frameTime, timeBase) - packet->pts;
            // The decoding time sets the pace of the sound, as packets arrive in that order. It
            // can lie before the part's first frame, which counts as no sound yet, or late enough
            // to pass the part's end, where soundFrames is the limit.
            const int64_t frame = av_rescale_q(packet->dts + shift, timeBase, frameTime);
            ok = soundUpTo(std::min(audioFramesBefore(m.fps, std::max(frame, m.firstFrame)) - soundStart, soundFrames)) &&
                 output.addVideo(packet, timeBase, shift, error);
            ++pictures;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Reading stops alike at the end of the file and at an error, so the count is what reveals a
    // video cut short.
    if (ok && pictures != m.frames()) {
        *error = "the video " + part.videoFile + " holds " + std::to_string(pictures) + " frames, its part " +
                 std::to_string(m.frames());
        return false;
    }
    // The packets bring the sound only as far as their own decoding times; this adds what remains
    // of the part.
    return ok && soundUpTo(soundFrames);
}

}  // namespace

// The list must hold at least one part, since the first supplies the encoding and the frame rate.
// The videos are all checked before the output is opened, so a mismatch does not touch an existing
// file.
bool joinParts(const std::vector<GivenPart>& parts, const std::string& output, const std::string& soundOutput,
               std::string* error)
{
    std::vector<std::unique_ptr<PartVideo>> videos;
    for (const GivenPart& part : parts) {
        videos.push_back(std::make_unique<PartVideo>());
        if (!videos.back()->open(part.videoFile, error))
            return false;
        if (!sameEncoding(videos.front()->parameters(), videos.back()->parameters())) {
            *error = "the video " + part.videoFile + " is not encoded as " + parts.front().videoFile + " is";
            return false;
        }
    }
    Output joined;
    if (!joined.open(output, videos.front()->parameters(), parts.front().manifest.fps, error))
        return false;
    WavWriter soundCopy;
    if (!soundOutput.empty() && !soundCopy.open(soundOutput, error))
        return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!joinPart(parts[i], *videos[i], joined, soundOutput.empty() ? nullptr : &soundCopy, error))
            return false;
        // Closes the part's file as soon as it has been copied.
        videos[i].reset();
    }
    return joined.finish(error) && (soundOutput.empty() || soundCopy.finish(error));
}
