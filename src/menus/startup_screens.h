#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class GameObject;
class Slider;
class Text;

// The first screen: asks once for acceptance of the privacy policy (and then shows the
// loading screen), or, with `A`, only waits `timeR` seconds and loads `Name`.
class StartUP : public Reflected<StartUP> {
  public:
    static void describe(TypeBuilder<StartUP>& t);

    bool A = false;
    int32_t timeR = 0;
    std::string Name;
    Ref<GameObject> Policy;
    Ref<GameObject> Loading;

    void on_enable() override;
    void Btn_Accept();
    void DelaY();  // listed only so the delayed call can name it
};

// Privacy-policy, more-games and rating links of the publisher account of the build.
class Acc_URL : public Reflected<Acc_URL> {
  public:
    static void describe(TypeBuilder<Acc_URL>& t);

    bool Studio_Amber = false, Studio_Birch = false, Studio_Cedar = false, Studio_Dune = false,
         Studio_Elm = false, Studio_Fjord = false, Studio_Grove = false, Studio_Heath = false;
    std::string Pakage_ID;
    std::string More_Game;
    std::string Rate_US;

    void on_enable() override;
    void Btn_Link_Policy();
    void Btn_Link_More_Game();
    void Btn_Link_Rate_Us();

    // The settings key of the first account flag that is set, in the accounts' order;
    // empty when none is.
    std::string selected_policy_setting() const;
};

// Shows the rating panel at one level and the other panel at every other level.
class ComRateUs : public Reflected<ComRateUs> {
  public:
    static void describe(TypeBuilder<ComRateUs>& t);

    int32_t at_num = 0;
    int32_t v = 0;
    Ref<GameObject> RateUS;
    Ref<GameObject> Com;
    bool Hunting = false;

    void on_enable() override;
};

// Applies the saved sound setting to the audio source on this object.
class Music_Click : public Reflected<Music_Click> {
  public:
    static void describe(TypeBuilder<Music_Click>& t);

    static inline StaticRef<Music_Click> inst;

    void awake() override;
    void Click();
};

// Keeps the screen on, shows the environment and can let time run again.
class SceneOn : public Reflected<SceneOn> {
  public:
    static void describe(TypeBuilder<SceneOn>& t);

    bool TiMe = false;
    Ref<GameObject> Env;

    void on_enable() override;
};

// A loading bar that fills in `speed` seconds, shows a percentage and loads `next`.
class Filler : public Reflected<Filler> {
  public:
    static void describe(TypeBuilder<Filler>& t);

    std::string next;
    float speed = 1;
    Ref<Slider> Loading;
    Ref<Text> percent;
    int32_t v = 0;

    void on_enable() override;
    void update() override;
};

// Switches the debug log off in store builds.
class apk_aab : public Reflected<apk_aab> {
  public:
    static void describe(TypeBuilder<apk_aab>& t);

    bool Apk = false;
    bool Aab = false;

    void on_enable() override;
};

// The bar value in whole percent with the percent sign, as the label shows it.
std::string percent_label(float value);

}  // namespace vexo
