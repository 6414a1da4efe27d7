#pragma once

#include <memory>
#include <string>

namespace vexo {
class Engine;
}

namespace vexo::window {

// Makes the sounds of the engine's AudioSources through SDL audio: short synthesized
// sounds for shots, hits, coins, clicks and powers, and a looping music track for the
// music sources, all generated at start-up. Respects the game's own sound switches.
class SoundSystem {
  public:
    // Null with `error` when no audio device opens (the game plays on silently).
    // `muted` keeps everything silent (the --mute option) without closing the device.
    static std::unique_ptr<SoundSystem> create(bool muted, std::string& error);
    virtual ~SoundSystem() = default;

    // After each simulation step: starts and stops sounds as the sources say.
    virtual void update(Engine& engine) = 0;
    // While held (a full-screen ad covers the game, the app is in the background) nothing
    // sounds, and the sounds go on from where they were when let go, as a phone's do.
    virtual void set_held(bool held) = 0;
};

}  // namespace vexo::window
