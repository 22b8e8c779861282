/*
 * Bakes a LightWave scene's text into keys in world space and writes each object file it names
 * beside the output. Words splits the text, SceneReading walks it once into Items whose motions
 * are envelopes of nine channels, and SceneBaking evaluates those envelopes frame by frame through
 * the chain of parents. The whole scene is read before anything is baked, since parents are
 * indices into a list that later lines still extend. bakeLightWaveScene drives this and bakes the
 * objects before the lights, because the distance given to distant lights is measured from the
 * finished objects.
 */
#include "tools/convert/LightWaveScene.h"

#include "platform/system/FileRead.h"
#include "platform/system/Path.h"
#include "scene/ObjectLookup.h"
#include "tools/convert/IffChunks.h"
#include "tools/convert/LwobTriangulate.h"
#include "tools/convert/ModelImport.h"
#include "tools/convert/Placement.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A number of the scene (always finite) as a whole number: truncated, with numbers beyond an
// int's range held at its ends, so that a wild count, shape or index is refused or ignored by the
// checks that follow instead of being converted out of range.
int wholeNumber(double value)
{
    // A double holds both ends of int exactly, so the cast stays in range: 2.9 gives 2, -2.9 gives
    // -2 and 1e12 gives 2147483647.
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// One key of one channel: LightWave's spline through it, or a straight segment into it.
struct EnvelopeKey {
    // Counted in frames in every scene version; addTimedKey converts the times that are written in
    // seconds.
    double frame = 0.0;
    double value = 0.0;
    bool linear = false;        // the segment into this key is straight
    bool stepped = false;       // the segment into this key holds the key before
    double tension = 0.0, continuity = 0.0, bias = 0.0;
};
using Envelope = std::vector<EnvelopeKey>;

// The Kochanek-Bartels tangents LightWave gives a segment's ends.
double outgoing(const Envelope& keys, size_t i)
{
    // The tangent at key i on the side of key i + 1, so key i + 1 must exist. With tension,
    // continuity and bias at 0, both weights a and b are 1.
    const EnvelopeKey& k0 = keys[i];
    const EnvelopeKey& k1 = keys[i + 1];
    const double a = (1 - k0.tension) * (1 + k0.continuity) * (1 + k0.bias);
    const double b = (1 - k0.tension) * (1 - k0.continuity) * (1 - k0.bias);
    const double d = k1.value - k0.value;
    if (i == 0)
        return b * d;
    const EnvelopeKey& before = keys[i - 1];
    // Scales the sum of both neighbouring steps to the length of this segment. For keys 0, 10 and
    // 30 with values equal to their frames, i = 1 gives 20/30 * (10 + 20) = 20, exactly the
    // segment's own step, so evenly moving keys stay on a straight line.
    const double t = (k1.frame - k0.frame) / (k1.frame - before.frame);
    return t * (a * (k0.value - before.value) + b * d);
}

// The mirror of outgoing: the tangent at key i + 1 on the side of key i, with the signs of
// continuity swapped and the key after in place of the key before. When key i + 1 is the last one,
// only the segment's own step counts.
double incoming(const Envelope& keys, size_t i)
{
    const EnvelopeKey& k0 = keys[i];
    const EnvelopeKey& k1 = keys[i + 1];
    const double a = (1 - k1.tension) * (1 - k1.continuity) * (1 + k1.bias);
    const double b = (1 - k1.tension) * (1 + k1.continuity) * (1 - k1.bias);
    const double d = k1.value - k0.value;
    if (i + 2 >= keys.size())
        return a * d;
    const EnvelopeKey& after = keys[i + 2];
    const double t = (k1.frame - k0.frame) / (after.frame - k0.frame);
    return t * (b * (after.value - k1.value) + a * d);
}

// The channel's value at the frame; before the first key and after the last the value holds.
double evaluate(const Envelope& keys, double frame, double rest)
{
    // A channel that the scene gave no keys takes its rest value, which is 1 for a scale and 0 for
    // the others.
    if (keys.empty())
        return rest;
    if (frame <= keys.front().frame)
        return keys.front().value;
    if (frame >= keys.back().frame)
        return keys.back().value;
    size_t i = 0;
    // The two returns above leave a frame strictly between the first and last key, so the search
    // stops inside the list. As the readers refuse keys out of order, k1 lies after k0, and t runs
    // from 0 to below 1 without a division by zero.
    while (frame >= keys[i + 1].frame)
        ++i;
    const EnvelopeKey& k0 = keys[i];
    const EnvelopeKey& k1 = keys[i + 1];
    const double t = (frame - k0.frame) / (k1.frame - k0.frame);
    // With value 1 at frame 0 and a stepped key of value 5 at frame 10, frame 9 still gives 1 and
    // frame 10 gives 5.
    if (k1.stepped)
        return k0.value;
    if (k1.linear)
        return k0.value + t * (k1.value - k0.value);
    // The cubic Hermite weights: h1 and h2 for the two values, h3 and h4 for the two tangents.
    // Halfway, at t = 0.5, they are 0.5, 0.5, 0.125 and -0.125, so equal tangents cancel and the
    // result is the mean of the values.
    const double t2 = t * t, t3 = t2 * t;
    const double h2 = 3 * t2 - 2 * t3, h1 = 1 - h2, h4 = t3 - t2, h3 = h4 - t2 + t;
    return h1 * k0.value + h2 * k1.value + h3 * outgoing(keys, i) + h4 * incoming(keys, i);
}

// The scene's words with the line each stands on, and the lines' text.
class Words {
public:
    // Keeps each line whole next to its words, because paths and names may contain blanks that
    // splitting would lose. Blank lines are stored too, so that a word's line number stays an
    // index into lines_.
    explicit Words(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Without this, a file with CR LF line ends would leave the carriage return on the end
            // of every path, since restOfLine strips only blanks and tabs.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines_.push_back(line);
            std::istringstream words(line);
            std::string word;
            while (words >> word)
                words_.push_back({word, lines_.size() - 1});
        }
    }

    bool done() const { return at_ >= words_.size(); }
    // Valid only while done() is false; the same holds for startsLine and restOfLine.
    const std::string& word() const { return words_[at_].text; }
    void next() { ++at_; }
    bool startsLine() const { return at_ == 0 || words_[at_ - 1].line != words_[at_].line; }
    // Moves to the first word of the next line.
    void skipRestOfLine()
    {
        next();
        while (!done() && !startsLine())
            next();
    }
    // The rest of the current word's line, after it, without the blanks around it.
    std::string restOfLine() const
    {
        const std::string& line = lines_[words_[at_].line];
        // Looks for the first place where the word's text occurs in the line, which is the right
        // one because callers stand on the word that starts the line.
        std::string rest = line.substr(std::min(line.size(), line.find(word()) + word().size()));
        const size_t start = rest.find_first_not_of(" \t");
        const size_t end = rest.find_last_not_of(" \t");
        return start == std::string::npos ? std::string() : rest.substr(start, end - start + 1);
    }
    // The next word as a number; nothing when the text ends or the word is no number.
    std::optional<double> number()
    {
        if (done())
            return std::nullopt;
        const std::string& text = word();
        double value = 0.0;
        // from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
        const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        // The number must fill the whole word, so 12abc is none. Infinity and NaN are refused as
        // well, which is what lets wholeNumber count on finite input. After a refusal the position
        // has not moved.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            return std::nullopt;
        next();
        return value;
    }

private:
    struct Word {
        std::string text;
        size_t line;
    };
    std::vector<std::string> lines_;
    std::vector<Word> words_;
    // An index into words_ that may pass its end, which done() allows for.
    size_t at_ = 0;
};

enum class ItemKind { Object, Null, Light, Camera };

// One item as the scene describes it, before any baking. The initial values are what stays in
// force when the scene leaves a keyword out, and the light fields mean nothing for the other
// kinds.
struct Item {
    ItemKind kind = ItemKind::Object;
    std::string name;           // the object's path as the scene writes it, or the light's name
    Envelope channels[9];       // x, y, z, heading, pitch, bank, scale x, y, z
    Point3 pivot{0.0, 0.0, 0.0};
    // Counted from 0, with -1 for none. The number is not checked against the list while reading,
    // since the parent may stand further down; worldOf checks it.
    int parent = -1;            // index among the objects and nulls
    // Lights
    double color[3] = {255, 255, 255};
    double intensity = 1.0;
    // 0 is a distant light and 2 a spot light; every other number is baked as a point light
    // without a warning.
    int type = 1;
    bool falloff = false;
    // Reaches the baked scene only when falloff is set.
    double range = 0.0;
    double flare = 0.0;
};

// In the order of Item::channels.
constexpr double restValues[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

class SceneReading {
public:
    SceneReading(const std::string& text, Warnings& warnings) : words_(text), warnings_(warnings) {}

    bool read(std::string& reason);

    int lastFrame = 60;
    std::vector<Item> objects;      // objects and nulls, in file order: ParentObject counts them
    std::vector<Item> lights;
    // Present even when the scene names no camera, in which case it is baked standing still at its
    // rest values; haveCamera only tells whether the scene holds any item.
    Item camera{ItemKind::Camera};
    bool haveCamera = false;
    double ambient[3] = {255, 255, 255};
    double ambientIntensity = 0.25;
    double zoom = 3.2;
    bool fog = false;
    double fogDistance = 0.0;
    double fogColor[3] = {0, 0, 0};

private:
    bool readMotion(Item& item, std::string& reason);
    bool readChannels(Item& item, std::string& reason);
    bool readEnvelope(Envelope& envelope, std::string& reason);
    bool readChannelKeys(Item& item, std::string& reason);
    bool addTimedKey(Envelope& envelope, const double* key, std::string& reason);
    bool readColour(double colour[3], const std::string& what, std::string& reason);
    void takePath(Item& item);

    // Decides the layout of motions and envelopes and the scale of colours, so it must be known
    // before the first item is read. It stays 1 when the header gives no number.
    int version_ = 1;
    // Applied to each key while it is read, so a FramesPerSecond line affects only the envelopes
    // that come after it.
    double framesPerSecond_ = 30.0;
    bool otherSpansReported_ = false;
    bool readValue(double& value, const std::string& what, std::string& reason);
    bool readNumbers(double* values, int count, const std::string& what, std::string& reason);

    Words words_;
    Warnings& warnings_;
};

// The numbers may run over several lines, as Words passes line ends like any blank. On a failure
// the values read so far are already stored.
bool SceneReading::readNumbers(double* values, int count, const std::string& what, std::string& reason)
{
    for (int i = 0; i < count; ++i) {
        const std::optional<double> value = words_.number();
        if (!value) {
            reason = what + ": a number is missing";
            return false;
        }
        values[i] = *value;
    }
    return true;
}

// A key block: the channel count, the key count, then per key the channels' values and the
// frame, linear flag, tension, continuity and bias.
bool SceneReading::readMotion(Item& item, std::string& reason)
{
    words_.skipRestOfLine();    // the keyword and the motion's name, "(unnamed)"
    double counts[2];
    if (!readNumbers(counts, 2, "a motion", reason))
        return false;
    const int channels = wholeNumber(counts[0]), keys = wholeNumber(counts[1]);
    // Checked before any key is read, because a key's values go into arrays of nine. A wild count
    // such as 1e20 was held at the end of int's range by wholeNumber and is refused here.
    if (channels < 1 || channels > 9 || keys < 0 || keys > 1000000) {
        reason = "a motion has " + std::to_string(channels) + " channels and " + std::to_string(keys) + " keys";
        return false;
    }
    for (int k = 0; k < keys; ++k) {
        double values[9], spline[5];
        if (!readNumbers(values, channels, "a motion key", reason) || !readNumbers(spline, 5, "a motion key", reason))
            return false;
        for (int c = 0; c < channels; ++c) {
            Envelope& envelope = item.channels[c];
            // Two keys on the same frame are refused as well: evaluate and the tangents divide by
            // the distance between keys. The channels of one motion share their frames, so each
            // channel is held to the same order.
            if (!envelope.empty() && spline[0] <= envelope.back().frame) {
                reason = "a motion's keys are not in frame order";
                return false;
            }
            EnvelopeKey key{spline[0], values[c]};
            key.linear = spline[1] != 0.0;
            key.tension = spline[2];
            key.continuity = spline[3];
            key.bias = spline[4];
            envelope.push_back(key);
        }
    }
    return true;
}

// A value, or an envelope of one channel in its place: its value at frame 0 then.
bool SceneReading::readValue(double& value, const std::string& what, std::string& reason)
{
    // Starts on the keyword and steps over it. Values that the player cannot animate all come
    // through here, whichever layout their envelope has.
    words_.next();
    if (!words_.done() && words_.word() == "(envelope)") {
        // The motion readers fill an Item, so a temporary one catches the envelope and only its
        // channel 0 is used.
        Item holder;
        // Later versions need the word (envelope) skipped so that readEnvelope stands on the
        // brace. The two older readers skip the rest of the line themselves and would lose the
        // channel count if it were skipped here.
        if (version_ >= 3) {
            words_.next();
            if (!readEnvelope(holder.channels[0], reason))
                return false;
        } else if (!(version_ == 2 ? readChannelKeys(holder, reason) : readMotion(holder, reason))) {
            return false;
        }
        value = evaluate(holder.channels[0], 0.0, 0.0);
        // Keys that all hold the same value lose nothing and give no warning; values of 1, 1 and
        // 0.5 warn once, at the third.
        for (const EnvelopeKey& key : holder.channels[0])
            if (key.value != holder.channels[0].front().value) {
                warnings_.add(what + " is an envelope: the player holds one value, its value at frame 0, " +
                              std::to_string(value));
                break;
            }
        return true;
    }
    return readNumbers(&value, 1, what, reason);
}

// A key of the envelopes that count time in seconds: value, time, shape and, for a TCB span,
// tension, continuity and bias; appended to the envelope.
bool SceneReading::addTimedKey(Envelope& envelope, const double* key, std::string& reason)
{
    // The time becomes a frame here: 2.5 seconds at 30 frames per second is frame 75. The array
    // must hold at least six numbers, which both callers provide.
    EnvelopeKey parsed{key[1] * framesPerSecond_, key[0]};
    const int shape = wholeNumber(key[2]);
    // Only a TCB key has its three parameters taken over. A key of any shape but 0, 3 and 4 keeps
    // them at 0 and is followed as a smooth spline, with one warning for the whole scene.
    if (shape == 0) {
        parsed.tension = key[3];
        parsed.continuity = key[4];
        parsed.bias = key[5];
    } else if (shape == 3) {
        parsed.linear = true;
    } else if (shape == 4) {
        parsed.stepped = true;
    } else if (!otherSpansReported_) {
        otherSpansReported_ = true;
        warnings_.add("Hermite and Bezier spans of envelopes are followed as TCB splines");
    }
    if (!envelope.empty() && parsed.frame <= envelope.back().frame) {
        reason = "an envelope's keys are not in time order";
        return false;
    }
    envelope.push_back(parsed);
    return true;
}

// The motion of LWSC 2 scenes: the channel count, then for each channel its key count and per key
// "value time shape tension continuity bias", times in seconds.
bool SceneReading::readChannelKeys(Item& item, std::string& reason)
{
    words_.skipRestOfLine();    // the keyword and the motion's name
    double channels = 0;
    if (!readNumbers(&channels, 1, "a motion", reason))
        return false;
    // Tested before the cast to int below, so that the loop cannot pass the nine channels of the
    // item.
    if (channels < 1 || channels > 9) {
        reason = "a motion has " + std::to_string(channels) + " channels";
        return false;
    }
    for (int c = 0; c < static_cast<int>(channels); ++c) {
        double keys = 0;
        if (!readNumbers(&keys, 1, "a motion's channel", reason))
            return false;
        if (keys < 0 || keys > 1000000) {
            reason = "a motion's channel has " + std::to_string(keys) + " keys";
            return false;
        }
        Envelope& envelope = item.channels[c];
        // A motion given again for the same item replaces the earlier keys; without this its first
        // key would fail the order test in addTimedKey.
        envelope.clear();
        for (int k = 0; k < static_cast<int>(keys); ++k) {
            double key[6];
            if (!readNumbers(key, 6, "a motion key", reason) || !addTimedKey(envelope, key, reason))
                return false;
        }
    }
    return true;
}

// An envelope of the later scene versions: "{ Envelope", the key count, "Key value time shape
// p1 ... p6" per key, "Behaviors pre post", "}". Times are in seconds.
bool SceneReading::readEnvelope(Envelope& envelope, std::string& reason)
{
    if (words_.done() || words_.word() != "{") {
        reason = "an envelope does not start with {";
        return false;
    }
    words_.next();
    // The word is optional: the key count may follow the brace directly.
    if (!words_.done() && words_.word() == "Envelope")
        words_.next();
    double count = 0;
    if (!readNumbers(&count, 1, "an envelope", reason))
        return false;
    if (count < 0 || count > 1000000) {
        reason = "an envelope has " + std::to_string(count) + " keys";
        return false;
    }
    for (int k = 0; k < static_cast<int>(count); ++k) {
        if (words_.done() || words_.word() != "Key") {
            reason = "an envelope has fewer keys than it says";
            return false;
        }
        words_.next();
        // Nine numbers are read to keep in step with the text, although addTimedKey uses only the
        // first six.
        double key[9];
        if (!readNumbers(key, 9, "an envelope's key", reason) || !addTimedKey(envelope, key, reason))
            return false;
    }
    // Whatever follows the keys is passed over, the behaviours before and after them included,
    // since evaluate holds the end values in any case.
    while (!words_.done() && words_.word() != "}")
        words_.next();
    if (words_.done()) {
        reason = "an envelope does not end with }";
        return false;
    }
    // Steps past the brace, so that readChannels finds either the next Channel or the end of the
    // motion.
    words_.next();
    return true;
}

// The motion of the later scene versions: "NumChannels n", then each "Channel i" and its envelope.
bool SceneReading::readChannels(Item& item, std::string& reason)
{
    words_.skipRestOfLine();
    while (!words_.done() && words_.word() == "NumChannels") {
        // The count is skipped, not used: the loop below reads as many Channel blocks as follow.
        words_.next();
        words_.next();
    }
    while (!words_.done() && words_.word() == "Channel") {
        words_.next();
        double channel = 0;
        if (!readNumbers(&channel, 1, "a channel", reason))
            return false;
        Envelope ignored;
        // A channel outside the nine is still parsed, into an envelope that is thrown away,
        // because the text behind it can only be reached by reading through it.
        Envelope& envelope = channel >= 0 && channel < 9 ? item.channels[static_cast<int>(channel)] : ignored;
        envelope.clear();
        if (!readEnvelope(envelope, reason))
            return false;
        // Later versions keep angles in radians.
        if (channel >= 3 && channel < 6)
            for (EnvelopeKey& key : envelope)
                key.value *= 180.0 / M_PI;
    }
    return true;
}

// Colours are 0 to 255 in LightWave 5 scenes and 0 to 1 in later ones.
bool SceneReading::readColour(double colour[3], const std::string& what, std::string& reason)
{
    words_.next();
    if (!readNumbers(colour, 3, what, reason))
        return false;
    // A later scene's 0.5 becomes 127.5, so the rest of the code knows one scale only.
    if (version_ >= 3)
        for (int c = 0; c < 3; ++c)
            colour[c] *= 255.0;
    return true;
}

// The object's path: the rest of a LoadObject line, or of a LoadObjectLayer line behind the layer
// (and the item number that later versions write there).
void SceneReading::takePath(Item& item)
{
    // Must run while the reader still stands on the keyword, since restOfLine starts from the
    // current word.
    std::string rest = words_.restOfLine();
    if (words_.word() == "LoadObjectLayer") {
        for (int field = 0; field < 2; ++field) {
            const size_t blank = rest.find_first_of(" \t");
            const std::string first = rest.substr(0, blank);
            const bool number = !first.empty() && first.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            // For "1 10000000 Objects/ship.lwo" the first pass drops the layer 1, and the second
            // drops the item number because it has exactly eight hexadecimal digits. The last word
            // on the line is never dropped, since no blank follows it, so a file whose name looks
            // like a number keeps it.
            if (blank == std::string::npos || !number || (field == 1 && first.size() != 8))
                break;
            rest = rest.substr(rest.find_first_not_of(" \t", blank));
        }
    }
    item.name = rest;
}

bool SceneReading::read(std::string& reason)
{
    if (!words_.done() && words_.word() == "LWSC") {
        words_.next();
        double version = 1;
        if (readNumbers(&version, 1, "the scene's version", reason))
            version_ = wholeNumber(version);
        // A header without a readable number is no failure: the version stays 1, and the text that
        // readNumbers left must not pass for a reason later.
        reason.clear();
    }
    Item* current = nullptr;
    while (!words_.done()) {
        // Only a word that starts a line is taken as a keyword. This also passes over the
        // arguments that a branch below has left unread.
        if (!words_.startsLine()) {
            words_.next();
            continue;
        }
        const std::string keyword = words_.word();
        if (keyword == "LoadObject" || keyword == "LoadObjectLayer" || keyword == "AddNullObject") {
            objects.push_back({keyword == "AddNullObject" ? ItemKind::Null : ItemKind::Object});
            takePath(objects.back());
            // Taken anew after each push, because growing the list can move its items and leave an
            // older pointer dangling.
            current = &objects.back();
            words_.next();
        } else if (keyword == "FramesPerSecond") {
            words_.next();
            if (!readNumbers(&framesPerSecond_, 1, "FramesPerSecond", reason))
                return false;
            // A rate of 0 would put every timed key on frame 0, and the order test would then
            // refuse the envelope.
            framesPerSecond_ = std::clamp(framesPerSecond_, 1.0, 1000.0);
        } else if (keyword == "AddCamera") {
            current = &camera;
            haveCamera = true;
            words_.next();
        } else if (keyword == "ParentItem" && current) {
            words_.next();
            const std::string id = words_.done() ? "" : words_.word();
            unsigned long number = 0;
            const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number, 16);
            // The id is hexadecimal, with the kind of item in its top digit and the index, counted
            // from 0, in the other seven: 10000002 is the third object or null.
            if (error == std::errc() && number >> 28 == 1)
                current->parent = static_cast<int>(number & 0x0FFFFFFF);
            else
                warnings_.add("an item's parent that is not an object (a light, camera or bone) is dropped");
        } else if (keyword == "PivotPosition" && current) {
            words_.next();
            if (!readNumbers(current->pivot.data(), 3, "PivotPosition", reason))
                return false;
        } else if (keyword == "AddLight") {
            lights.push_back({ItemKind::Light});
            // A numbered name, counted from 1, that holds until a LightName line replaces it.
            lights.back().name = "Light" + std::to_string(lights.size());
            current = &lights.back();
            words_.next();
        } else if (keyword == "ShowCamera") {
            current = &camera;
            haveCamera = true;
            words_.next();
        } else if (keyword == "ObjectMotion" || keyword == "LightMotion" || keyword == "CameraMotion") {
            // A camera motion selects the camera by itself, so it needs no line before it that
            // introduces the camera. The other two motions belong to the item that was read last.
            if (keyword == "CameraMotion") {
                current = &camera;
                haveCamera = true;
            }
            if (!current) {
                reason = keyword + " stands before its item";
                return false;
            }
            const bool read = version_ >= 3    ? readChannels(*current, reason)
                              : version_ == 2 ? readChannelKeys(*current, reason)
                                              : readMotion(*current, reason);
            if (!read)
                return false;
        } else if (keyword == "LastFrame") {
            double last = 0;
            if (!readValue(last, "LastFrame", reason))
                return false;
            // Held to a range because every frame becomes a key of every item; the lower end
            // leaves at least the two frames 0 and 1 to bake.
            lastFrame = std::clamp(wholeNumber(last), 1, 108000);
        } else if (keyword == "ParentObject" && current) {
            double parent = 0;
            if (!readValue(parent, "ParentObject", reason))
                return false;
            const int number = wholeNumber(parent);
            // This keyword counts from 1 and uses 0 for no parent, unlike ParentItem: 1 becomes
            // index 0.
            current->parent = number > 0 ? number - 1 : -1;
        } else if (keyword == "PivotPoint" && current) {
            words_.next();
            if (!readNumbers(current->pivot.data(), 3, "PivotPoint", reason))
                return false;
        } else if (keyword == "TargetObject" && current) {
            warnings_.add("an item's target is dropped: it keeps its own rotation");
            words_.next();
        } else if (keyword == "LightName" && current && current->kind == ItemKind::Light) {
            current->name = words_.restOfLine();
            words_.next();
        } else if (keyword == "LightColor" && current) {
            if (!readColour(current->color, "LightColor", reason))
                return false;
        } else if ((keyword == "LgtIntensity" || keyword == "LightIntensity") && current) {
            if (!readValue(current->intensity, "light " + current->name + ": LgtIntensity", reason))
                return false;
        } else if (keyword == "LightType" && current) {
            double type = 1;
            if (!readValue(type, "LightType", reason))
                return false;
            current->type = wholeNumber(type);
        } else if ((keyword == "LightFalloff" || keyword == "LightFalloffType") && current) {
            double falloff = 0;
            if (!readValue(falloff, "LightFalloff", reason))
                return false;
            current->falloff = falloff == 1.0;
        } else if (keyword == "LightRange" && current) {
            if (!readValue(current->range, "light " + current->name + ": LightRange", reason))
                return false;
        } else if (keyword == "LensFlare" && current) {
            double on = 0;
            if (!readValue(on, "LensFlare", reason))
                return false;
            // Switching the flare on gives it a strength of 0.5 until a FlareIntensity line
            // follows. That line is ignored while the flare is off, so the order of the two
            // matters.
            current->flare = on == 1.0 ? 0.5 : 0.0;
        } else if (keyword == "FlareIntensity" && current && current->flare > 0.0) {
            if (!readValue(current->flare, "light " + current->name + ": FlareIntensity", reason))
                return false;
        } else if (keyword == "AmbientColor") {
            if (!readColour(ambient, "AmbientColor", reason))
                return false;
        } else if (keyword == "AmbIntensity" || keyword == "AmbientIntensity") {
            if (!readValue(ambientIntensity, "AmbIntensity", reason))
                return false;
        } else if (keyword == "ZoomFactor") {
            if (!readValue(zoom, "the camera's ZoomFactor", reason))
                return false;
        } else if (keyword == "FogType") {
            double type = 0;
            if (!readValue(type, "FogType", reason))
                return false;
            fog = type == 1.0;
        } else if (keyword == "FogMaxDist" || keyword == "FogMaxDistance") {
            if (!readValue(fogDistance, "FogMaxDist", reason))
                return false;
        } else if (keyword == "FogColor") {
            if (!readColour(fogColor, "FogColor", reason))
                return false;
        } else {
            // An unknown keyword is skipped by one word; the test at the top of the loop then
            // skips the rest of its line.
            words_.next();
        }
    }
    // Unknown lines are passed over silently, so a text that is no scene at all gets this far and
    // is caught here.
    if (objects.empty() && lights.empty() && !haveCamera) {
        reason = "not a LightWave scene: it holds no items";
        return false;
    }
    return true;
}

// Turns what SceneReading holds into world placements. It keeps references to the reading and the
// warnings, so both must outlive it, and the list of objects must not change meanwhile, because
// items are told apart by their address.
class SceneBaking {
public:
    SceneBaking(const SceneReading& reading, Warnings& warnings) : reading_(reading), warnings_(warnings) {}

    // The item's world transform at the frame, its parents' motion included. An item turns about
    // its pivot point, which its position places; its children are placed from that point, in its
    // turned and scaled axes.
    RowTransform worldOf(const Item& item, double frame, int depth = 0, bool forChildren = false)
    {
        lightwave::Key channels;
        double values[9];
        for (int c = 0; c < 9; ++c)
            values[c] = evaluate(item.channels[c], frame, restValues[c]);
        channels.position = {values[0], values[1], values[2]};
        channels.heading = values[3];
        channels.pitch = values[4];
        channels.bank = values[5];
        channels.scale = {values[6], values[7], values[8]};
        // For children the pivot is left out of the transform, as they are placed from the pivot
        // point itself and not from the object's origin.
        const RowTransform own = itemTransform(forChildren ? Point3{0.0, 0.0, 0.0} : item.pivot, channels);
        const int parent = item.parent;
        // An index beyond the list, or an item that names itself as its parent, counts as having
        // no parent.
        if (parent < 0 || parent >= static_cast<int>(reading_.objects.size()) ||
            &reading_.objects[static_cast<size_t>(parent)] == &item)
            return own;
        // Two items that are each other's parents would recurse without end. The climb stops past
        // 100 levels, which also cuts an honest chain of that length, and the warning comes once
        // although every frame runs into it.
        if (depth > 100) {
            if (!loopReported_)
                warnings_.add("items are each other's parents: the loop is cut");
            loopReported_ = true;
            return own;
        }
        // The item's own transform comes first and its parent's second, and the parent's already
        // contains everything above it.
        return combined(own, worldOf(reading_.objects[static_cast<size_t>(parent)], frame, depth + 1, true));
    }

    // Makes a key for each frame from 0 to lastFrame inclusive, then drops those that
    // withoutStillKeys finds needless. The sheared flag is only ever set here, so the caller must
    // clear it first.
    lightwave::Motion motionOf(const Item& item, bool& sheared)
    {
        lightwave::Motion motion;
        for (int frame = 0; frame <= reading_.lastFrame; ++frame) {
            bool shearedHere = false;
            lightwave::Key key = rowTransformKey(worldOf(item, frame), frame, shearedHere);
            sheared = sheared || shearedHere;
            // A transform tells angles only up to whole turns, 190 and -170 degrees being the same
            // heading, so each key is adjusted to the one before it. That is why the frames are
            // baked in order.
            if (!motion.empty())
                keepAnglesNear(key, motion.back());
            motion.push_back(key);
        }
        return withoutStillKeys(motion);
    }

private:
    const SceneReading& reading_;
    Warnings& warnings_;
    bool loopReported_ = false;
};

// Reads the object file a scene names, from where the player finds it: the working folder, then the
// scene's folder and the one above it.
bool readNamedObject(const std::string& written, const std::string& sceneFile, std::string& path, std::string& bytes)
{
    // The path found is handed back along with the bytes, because the importer in convertObject
    // opens the file by itself.
    path = findSceneObject(written, sceneFile).path;
    return !path.empty() && sys::readRegularFile(path, 1024u * 1024 * 1024, bytes) == sys::FileRead::Done;
}

// The object file a scene names, converted and written beside the scene; its name as the player
// opens it, or empty with the reason.
std::string convertObject(const std::string& written, const std::string& sceneFile, const TextureFolder& folder,
                          ObjectFormat format, int number, Warnings& warnings, std::string& reason)
{
    std::string path;
    std::string bytes;
    if (!readNamedObject(written, sceneFile, path, bytes)) {
        reason = written + ": cannot open the object file";
        return {};
    }
    // Both branches end in the finished bytes of an object. An LWOB file is only triangulated and
    // stays LWOB whatever format was asked for; other files are rebuilt in the chosen format.
    std::string converted;
    if (isFormOfType(bytes, "LWOB")) {
        LwobTriangulation triangulated;
        if (!triangulateLwob(bytes, triangulated, reason)) {
            reason = written + ": " + reason;
            return {};
        }
        converted = std::move(triangulated.bytes);
    } else {
        SourceScene source;
        Model model;
        model.format = format;
        if (!source.read(path, reason) ||
            !buildModel(source, meshesOfScene(source.scene()), folder, model, warnings, reason)) {
            reason = written + ": " + reason;
            return {};
        }
        converted = writeModel(model);
    }
    // The number keeps the files of one scene apart. The caller must not use one twice, since an
    // existing file is overwritten.
    const std::string file = folder.prefix + "-" + std::to_string(number) + ".lwo";
    std::ofstream out(std::filesystem::path(folder.onDisk) / file, std::ios::binary | std::ios::trunc);
    out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
    if (!out.flush()) {
        reason = (std::filesystem::path(folder.onDisk) / file).string() + ": cannot write the object";
        return {};
    }
    // The folder has two names: onDisk is where the file is written, asNamed is what the scene
    // file says.
    return folder.asNamed + file;
}

}  // namespace

bool bakeLightWaveScene(const std::string& text, const std::string& input, const std::string& output,
                        ObjectFormat format, lightwave::Scene& scene, Warnings& warnings, std::string& reason,
                        double keyLimit)
{
    SceneReading reading(text, warnings);
    if (!reading.read(reason))
        return false;
    // One motion for every object, null and light and one for the camera, each with a key for
    // frame 0 too: 3 objects, 2 lights and a last frame of 60 make 6 * 61 = 366. Counting in
    // double keeps a large product from overflowing, and the test comes before any object file is
    // written.
    const double keys = static_cast<double>(reading.objects.size() + reading.lights.size() + 1) *
                        (reading.lastFrame + 1);
    if (keys > keyLimit) {
        reason = "baking its " + std::to_string(reading.lastFrame) + " frames would take more than " +
                 std::to_string(static_cast<long>(keyLimit)) + " keys";
        return false;
    }
    SceneBaking baking(reading, warnings);
    scene.lastFrame = reading.lastFrame;
    const TextureFolder folder = textureFolderBeside(output);

    std::map<std::string, std::string> converted;   // an object file named twice is converted once
    for (const Item& item : reading.objects) {
        // Nulls are not written; they matter only as parents, which worldOf looks up in the
        // reading.
        if (item.kind != ItemKind::Object)
            continue;
        // The lookup creates the entry at once, so converted.size() below already counts this
        // file: the first gets number 1, the second different one number 2. An empty path marks an
        // entry that is still to be converted.
        std::string& path = converted[item.name];
        if (path.empty()) {
            path = convertObject(item.name, input, folder, format, static_cast<int>(converted.size()), warnings,
                                 reason);
            if (path.empty())
                return false;
        }
        bool sheared = false;
        scene.objects.push_back({path, baking.motionOf(item, sheared)});
        if (sheared)
            warnings.add("object " + item.name + ": its parents' uneven scale skews it, which a key cannot hold: it "
                         "keeps the lengths of its axes but not their angle");
    }

    for (int c = 0; c < 3; ++c)
        scene.ambient[c] = reading.ambient[c];
    scene.ambientIntensity = reading.ambientIntensity;
    // Measured from the objects just added to the scene, so this line cannot move above their
    // loop.
    const double far = farBeyondObjects(scene);
    for (const Item& item : reading.lights) {
        lightwave::LightItem light;
        light.name = oneWordName(item.name, "Light");
        for (int c = 0; c < 3; ++c)
            light.color[c] = item.color[c];
        light.intensity = item.intensity;
        // A light without falloff gets a range of 0, whatever LightRange said.
        light.range = item.falloff ? item.range : 0.0;
        light.flare = item.flare;
        if (item.type == 0)
            warnings.add("light " + light.name + ": a distant light is placed as a point light far along its direction");
        else if (item.type == 2)
            warnings.add("light " + light.name + ": a spot light shines as a point light: its cone is dropped");
        // Only the position is keyed, because a point light has no direction.
        for (int frame = 0; frame <= reading.lastFrame; ++frame) {
            const RowTransform world = baking.worldOf(item, frame);
            lightwave::Key key;
            key.frame = frame;
            // The third row of the transform is the light's z axis in the world, along which it
            // shines. A distant light goes far to the opposite side, hence the minus, and its own
            // position plays no part.
            for (size_t i = 0; i < 3; ++i)
                key.position[i] = item.type == 0 ? -world.a[2][i] * far : world.t[i];
            if (item.type == 0) {
                // Scaling by a parent stretches the axis, and dividing by its length undoes that:
                // an axis of (0, 0, 2) with far at 100 gives -200 and then -100. An axis scaled to
                // nothing puts the light at the origin.
                const double length = std::hypot(world.a[2][0], world.a[2][1], world.a[2][2]);
                for (size_t i = 0; i < 3; ++i)
                    key.position[i] = length > 0.0 ? key.position[i] / length : 0.0;
            }
            light.motion.push_back(key);
        }
        light.motion = withoutStillKeys(light.motion);
        scene.lights.push_back(std::move(light));
    }
    // A scene without lights gets one default light with a single default key.
    if (scene.lights.empty()) {
        scene.lights.push_back({});
        scene.lights.back().name = "Light";
        scene.lights.back().motion = {lightwave::Key{}};
    }

    bool sheared = false;
    scene.camera = baking.motionOf(reading.camera, sheared);
    scene.zoomFactor = reading.zoom;
    // Fog that is switched on without a distance above 0 is left out, and the scene keeps the fog
    // settings it came with.
    if (reading.fog && reading.fogDistance > 0.0) {
        scene.fogDistance = reading.fogDistance;
        for (int c = 0; c < 3; ++c)
            scene.fogColor[c] = reading.fogColor[c];
    }
    return true;
}
