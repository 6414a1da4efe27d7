/*
 * Sorts an audio source into one of a few sounds by searching its clip and object names together
 * for known words. The word groups are tried in a fixed order and the first match wins, so moving
 * a group changes the result for names that fit two. Looping and length count only when no word
 * matches.
 */
#include "platform/window/audio/sound_kind.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace vexo::window {

namespace {

// A loop at least this long is a piece of music rather than a repeating effect.
constexpr float kMusicLoopSeconds = 10;

std::string lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Finds a word anywhere in the text, even inside a longer one. The words must be lower case, as
// the text is.
bool has_any(const std::string& text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

}  // namespace

std::string_view to_string(SoundKind kind) {
    switch (kind) {
        case SoundKind::Music:
            return "music";
        case SoundKind::Shot:
            return "shot";
        case SoundKind::Hit:
            return "hit";
        case SoundKind::Coin:
            return "coin";
        case SoundKind::Click:
            return "click";
        case SoundKind::Power:
            return "power";
    }
    return "?";
}

SoundKind sound_for(std::string_view clip, std::string_view object_name, bool loop,
                    float clip_length) {
    // The space keeps words from forming across the join: "data" and "Plane" would otherwise
    // contain "tap".
    const std::string words = lower(clip) + " " + lower(object_name);
    if (has_any(words, {"music", "theme", "soundtrack"}))
        return SoundKind::Music;
    if (has_any(words, {"coin", "pickup", "collect"}))
        return SoundKind::Coin;
    // Before the hits: a "blaster" is a gun, not a blast.
    if (has_any(words, {"blaster", "shoot", "shot", "gun", "laser", "bullet", "fire"}))
        return SoundKind::Shot;
    if (has_any(words, {"explosion", "explode", "blast", "hit", "damage", "boom", "crash"}))
        return SoundKind::Hit;
    if (has_any(words, {"power", "fly", "super", "special", "transform"}))
        return SoundKind::Power;
    if (has_any(words, {"click", "button", "tap", "ui"}))
        return SoundKind::Click;
    // A loop without a positive length counts as music too: 0 s and 10 s give music, 9.9 s a
    // click.
    if (loop && (clip_length <= 0 || clip_length >= kMusicLoopSeconds))
        return SoundKind::Music;
    return SoundKind::Click;
}

}  // namespace vexo::window
