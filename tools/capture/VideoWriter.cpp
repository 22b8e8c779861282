/*
 * Encodes RGB pictures and 16-bit stereo sound into one video file. open() picks container and
 * encoders from the file name and quality, sets both encoders up and writes the header; only then
 * do addFrame(), addSound() and finish() accept work. Pictures and sound blocks both pass through
 * encode(), which moves the finished packets into the shared container. Sound waits in
 * pendingSound_ until it fills an encoder block. finish() encodes the rest, drains both encoders
 * and writes the trailer, while close() merely releases everything and may be called in any state.
 */
#include "tools/capture/VideoWriter.h"

#include "platform/audio/Audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool fail(std::string* error, const std::string& path, const std::string& why)
{
    *error = "cannot write " + path + ": " + why;
    return false;
}

// libavformat's name of each container's writer.
const char* writerName(VideoContainer container)
{
    switch (container) {
    case VideoContainer::Matroska: return "matroska";
    case VideoContainer::QuickTime: return "mov";
    case VideoContainer::Avi: return "avi";
    case VideoContainer::Mp4: break;
    }
    return "mp4";
}

// FFV1 is the lossless encoder where the container has room for it; H.264 at quantiser 0 elsewhere.
const AVCodec* findVideoEncoder(bool lossless, VideoContainer container)
{
    // A lossless .mkv or .avi gets FFV1; a lossless .mp4 or .mov goes on to libx264, which open()
    // then sets to quantiser 0.
    if (lossless && (container == VideoContainer::Matroska || container == VideoContainer::Avi))
        return avcodec_find_encoder(AV_CODEC_ID_FFV1);
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264"))
        return x264;
    // No other encoder here is set up for lossless work, so null is returned and open() fails
    // rather than quietly writing a lossy file.
    if (lossless)
        return nullptr;
    if (const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264))
        return h264;
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

// Settings that put every second of the video in the file as it is made, so that a capture killed
// part way leaves a file that plays up to its last whole second. MP4 and QuickTime are written
// fragmented: an empty index first, then each second (from a key frame) as a fragment with its own.
// Matroska writes as it goes anyway; its clusters are cut every second. Each packet handed to the
// container is passed on to the file at once.
AVDictionary* writtenAsItGoes(AVFormatContext* format)
{
    // Stays null for AVI, which libavformat takes as no settings. The caller owns the dictionary
    // and has to free it.
    AVDictionary* settings = nullptr;
    const std::string container = format->oformat->name;
    if (container == "mp4" || container == "mov")
        av_dict_set(&settings, "movflags", "frag_keyframe+empty_moov+default_base_moof+global_sidx", 0);
    else if (container == "matroska")
        av_dict_set(&settings, "cluster_time_limit", "1000", 0);
    format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    return settings;
}

}  // namespace

bool videoContainerFor(const std::string& path, VideoContainer* container, std::string* error)
{
    static const struct {
        const char* extension;
        VideoContainer container;
    } known[] = {{".mp4", VideoContainer::Mp4},
                 {".mkv", VideoContainer::Matroska},
                 {".mov", VideoContainer::QuickTime},
                 {".avi", VideoContainer::Avi}};
    // Only the last extension counts, in any letter case: "show.v2.MP4" gives ".mp4". When nothing
    // matches, *container is left as it was.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& entry : known) {
        if (extension == entry.extension) {
            *container = entry.container;
            return true;
        }
    }
    const std::string what = extension.empty() ? "the name has no extension" : "cannot write a " + extension + " file";
    *error = "--video " + path + ": " + what + "; end the name in .mp4, .mkv, .mov or .avi";
    return false;
}

VideoWriter::~VideoWriter()
{
    // Without finish() before it, this writes no trailer and drops whatever the encoders and
    // pendingSound_ still hold.
    close();
}

bool VideoWriter::open(const std::string& path, int width, int height, int fps, const VideoQuality& quality,
                       std::string* error)
{
    // Releases an earlier video, or what a failed open() left half made, so that one writer can be
    // opened again. The failure returns below free nothing themselves: the next open() or the
    // destructor does it.
    close();
    path_ = path;
    av_log_set_level(AV_LOG_ERROR);     // the encoders' statistics are not for our users
    // YUV 4:2:0 keeps one colour sample for each block of 2 by 2 pixels, so both sides have to be
    // even.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0)
        return fail(error, path, "the video needs an even width and height");
    VideoContainer container = VideoContainer::Mp4;
    std::string why;
    if (!videoContainerFor(path, &container, &why)) {
        *error = why;
        return false;
    }
    const char* writer = writerName(container);
    if (avformat_alloc_output_context2(&format_, nullptr, writer, path.c_str()) < 0 || !format_)
        return fail(error, path, std::string("no ") + writer + " writer in libavformat");
    // Matroska draws its segment and track ids at random unless asked to be exact.
    if (container == VideoContainer::Matroska)
        format_->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* videoCodec = findVideoEncoder(quality.lossless, container);
    const AVCodec* soundCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!videoCodec && quality.lossless)
        return fail(error, path, "libavcodec has no lossless encoder for this container (FFV1 or libx264)");
    if (!videoCodec || !soundCodec)
        return fail(error, path, "libavcodec has no H.264, MPEG-4 or AAC encoder");
    videoEncoder_ = videoCodec->name;
    // 0 is a firm no; a writer that cannot tell answers below 0, and is left to try.
    for (const AVCodec* codec : {videoCodec, soundCodec})
        if (avformat_query_codec(format_->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0)
            return fail(error, path, std::string("the ") + writer + " container cannot hold " + codec->long_name);

    video_ = avcodec_alloc_context3(videoCodec);
    sound_ = avcodec_alloc_context3(soundCodec);
    picture_ = av_frame_alloc();
    soundBlock_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!video_ || !sound_ || !picture_ || !soundBlock_ || !packet_)
        return fail(error, path, "out of memory");

    video_->width = width;
    video_->height = height;
    // One tick is one picture, so a picture's time stamp is simply its number: at 60 fps, picture
    // 90 stands at 1.5 seconds.
    video_->time_base = AVRational{1, fps};
    video_->framerate = AVRational{fps, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // Every picture refers only to pictures after the last key frame, so that the video can be cut
    // and joined at any key frame.
    video_->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    if (videoEncoder_ == "libx264") {
        // A key frame at least once a second. The MP4 and QuickTime fragments begin at key frames,
        // so a longer group would make more of the file unplayable after a kill.
        video_->gop_size = fps;
        av_opt_set(video_->priv_data, "preset", quality.preset.c_str(), 0);
        if (quality.lossless)
            av_opt_set(video_->priv_data, "qp", "0", 0);
        else
            av_opt_set(video_->priv_data, "crf", std::to_string(quality.crf).c_str(), 0);
    } else if (videoEncoder_ != "ffv1") {
        video_->gop_size = fps;
        video_->bit_rate = static_cast<int64_t>(width) * height * fps / 4;   // about 2 bits a pixel a second
    }

    // Planar floats: each channel has its own array, which is why encodeSoundBlock() fills data[0]
    // and data[1] separately.
    sound_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound_->sample_rate = audio::OutputRate;
    av_channel_layout_default(&sound_->ch_layout, audio::OutputChannels);
    sound_->bit_rate = 192000;
    sound_->time_base = AVRational{1, audio::OutputRate};

    // Such containers hold the codec headers once, in their own header, instead of in the packets.
    // The encoders read the flag when they are opened, so it has to be set before avcodec_open2().
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        sound_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int result = avcodec_open2(video_, videoCodec, nullptr);
    if (result < 0)
        return fail(error, path, "the video encoder " + videoEncoder_ + " cannot start: " + avError(result));
    result = avcodec_open2(sound_, soundCodec, nullptr);
    if (result < 0)
        return fail(error, path, "the AAC encoder cannot start: " + avError(result));

    videoStream_ = avformat_new_stream(format_, nullptr);
    soundStream_ = avformat_new_stream(format_, nullptr);
    if (!videoStream_ || !soundStream_)
        return fail(error, path, "out of memory");
    // Only a wish: avformat_write_header() may choose another time base for the stream, so
    // encode() converts from the encoder's units to the stream's.
    videoStream_->time_base = video_->time_base;
    soundStream_->time_base = sound_->time_base;
    // Copied after the encoders are opened, as opening them fills in the codec headers and the
    // final parameters that the container stores.
    avcodec_parameters_from_context(videoStream_->codecpar, video_);
    avcodec_parameters_from_context(soundStream_->codecpar, sound_);

    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = width;
    picture_->height = height;
    // Allocates by the format and size set just above, so those have to come first.
    if (av_frame_get_buffer(picture_, 0) < 0)
        return fail(error, path, "out of memory");
    // Source and target have the same size; only the colour format changes.
    scaler_ = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!scaler_)
        return fail(error, path, "no colour conversion from RGB to YUV");

    result = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, path, avError(result));
    AVDictionary* settings = writtenAsItGoes(format_);
    // Takes the settings it knows out of the dictionary and leaves the others in it, so the
    // dictionary is freed whether or not the header was written.
    result = avformat_write_header(format_, &settings);
    av_dict_free(&settings);
    if (result < 0)
        return fail(error, path, avError(result));
    // Set last: from here on the other methods may rely on every pointer that open() fills.
    headerWritten_ = true;
    return true;
}

bool VideoWriter::addFrame(const FrameImage& frame, std::string* error)
{
    // The flag is tested first because video_ is null while no video is open.
    if (!headerWritten_ || frame.width != video_->width || frame.height != video_->height)
        return fail(error, path_, "a frame does not fit the video");
    // The encoder may still hold a reference to the buffer of an earlier picture; in that case the
    // picture gets a buffer of its own before it is drawn over.
    if (av_frame_make_writable(picture_) < 0)
        return fail(error, path_, "out of memory");
    const uint8_t* source[1] = {frame.rgb.data()};
    // Rows are packed without padding, three bytes a pixel: a picture 1920 wide has rows of 5760
    // bytes.
    const int pitch[1] = {frame.width * 3};
    sws_scale(scaler_, source, pitch, 0, frame.height, picture_->data, picture_->linesize);
    picture_->pts = picturesWritten_++;
    return encode(video_, videoStream_, picture_, error);
}

bool VideoWriter::addSound(const int16_t* samples, int frames, std::string* error)
{
    if (!headerWritten_)
        return fail(error, path_, "the video is not open");
    pendingSound_.insert(pendingSound_.end(), samples, samples + static_cast<size_t>(frames) * audio::OutputChannels);
    // The encoder wants blocks of a fixed size, whatever length the caller hands in. With blocks
    // of 1024, two calls of 1500 frames go like this: the first encodes 1024 and keeps 476, the
    // second has 1976, encodes 1024 and keeps 952. An encoder that names no size gets 1024.
    const int block = sound_->frame_size > 0 ? sound_->frame_size : 1024;
    const size_t blockSamples = static_cast<size_t>(block) * audio::OutputChannels;
    while (pendingSound_.size() >= blockSamples) {
        if (!encodeSoundBlock(block, error))
            return false;
        // Removed only after encoding, as encodeSoundBlock() reads from the front of the pending
        // sound and leaves it in place.
        pendingSound_.erase(pendingSound_.begin(), pendingSound_.begin() + static_cast<std::ptrdiff_t>(blockSamples));
    }
    return true;
}

// Encodes the first `frames` sample frames of the pending sound.
bool VideoWriter::encodeSoundBlock(int frames, std::string* error)
{
    // Drops the last block's buffer, which the encoder may still be using, and resets every field,
    // so format, rate, length and layout are set anew for each block.
    av_frame_unref(soundBlock_);
    soundBlock_->format = sound_->sample_fmt;
    soundBlock_->sample_rate = sound_->sample_rate;
    soundBlock_->nb_samples = frames;
    av_channel_layout_copy(&soundBlock_->ch_layout, &sound_->ch_layout);
    if (av_frame_get_buffer(soundBlock_, 0) < 0)
        return fail(error, path_, "out of memory");
    auto* left = reinterpret_cast<float*>(soundBlock_->data[0]);
    auto* right = reinterpret_cast<float*>(soundBlock_->data[1]);
    for (int i = 0; i < frames; ++i) {
        // Splits the interleaved samples into two channels and scales them to the range from -1 to
        // just below 1: -32768 becomes -1.0 and 16384 becomes 0.5.
        left[i] = static_cast<float>(pendingSound_[static_cast<size_t>(i) * 2]) / 32768.0f;
        right[i] = static_cast<float>(pendingSound_[static_cast<size_t>(i) * 2 + 1]) / 32768.0f;
    }
    // Counted in sample frames, the unit of the sound encoder's time base: full blocks of 1024
    // start at 0, 1024, 2048 and so on.
    soundBlock_->pts = soundFramesWritten_;
    soundFramesWritten_ += frames;
    return encode(sound_, soundStream_, soundBlock_, error);
}

// Hands one frame to the encoder and writes every packet that is ready, which may be none, as
// encoders hold frames back. A null frame tells the encoder that no more will come and makes it
// give up what it held; after that it accepts no further frames.
bool VideoWriter::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error)
{
    int result = avcodec_send_frame(codec, frame);
    if (result < 0)
        return fail(error, path_, "encoding failed: " + avError(result));
    for (;;) {
        // EAGAIN means the encoder wants another frame first, and end of file means it is drained.
        // Both are the normal way out of the loop.
        result = avcodec_receive_packet(codec, packet_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return fail(error, path_, "encoding failed: " + avError(result));
        // Every picture lasts one frame; without this the file's length leaves out the last one.
        if (codec == video_ && packet_->duration == 0)
            packet_->duration = 1;
        // For example, picture 30 at 60 fps becomes 7680 in a stream that counts 1/15360 of a
        // second. Duration and decoding time are converted with it.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank for the next round. It may hold
        // packets back to put pictures and sound in order of time.
        result = av_interleaved_write_frame(format_, packet_);
        if (result < 0)
            return fail(error, path_, avError(result));
    }
}

bool VideoWriter::finish(std::string* error)
{
    if (!headerWritten_)
        return fail(error, path_, "the video is not open");
    // The last block may be shorter than the encoder's block size.
    if (!pendingSound_.empty() && !encodeSoundBlock(static_cast<int>(pendingSound_.size() / audio::OutputChannels), error))
        return false;
    pendingSound_.clear();
    // Both encoders are drained before the trailer, since no packet may follow it.
    if (!encode(video_, videoStream_, nullptr, error) || !encode(sound_, soundStream_, nullptr, error))
        return false;
    const int result = av_write_trailer(format_);
    // Cleared whatever the result, so that a failed finish() cannot be repeated and write a second
    // trailer.
    headerWritten_ = false;
    if (result < 0)
        return fail(error, path_, avError(result));
    // Closed here rather than left to close(), which ignores the result, so that a failure is
    // reported. The pointer becomes null, and close() then skips it.
    if (avio_closep(&format_->pb) < 0)
        return fail(error, path_, "the file cannot be closed");
    close();
    return true;
}

// Safe to repeat: the libav functions used here accept null and, where they get the pointer's
// address, set it to null. The streams belong to format_ and go with it, so their pointers are
// only reset.
void VideoWriter::close()
{
    if (format_) {
        if (format_->pb)
            avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    avcodec_free_context(&video_);
    avcodec_free_context(&sound_);
    av_frame_free(&picture_);
    av_frame_free(&soundBlock_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    videoStream_ = nullptr;
    soundStream_ = nullptr;
    headerWritten_ = false;
    picturesWritten_ = 0;
    soundFramesWritten_ = 0;
    pendingSound_.clear();
}
