// The ad icon and the two handlers that talk to the scene's ad-mediation object.
#include "ads/placements/ad_handlers.h"
#include "ads/placements/ads_icon.h"
#include "placements_fixture.h"
#include "platform/ui/image.h"

namespace vexo::testing {
namespace {

class Icon : public PlacementsTest {
  protected:
    // The Image component is added before the icon's hooks run, so the icon has a place to put its
    // first picture. An empty list is allowed and leads to the warning case.
    ADsIcon& icon(std::vector<std::string> pictures) {
        return make<ADsIcon>("Icon", [&](ADsIcon& i, GameObject& self) {
            self.add_component<Image>();
            i.Image = std::move(pictures);
            i.Link = "https://example.com/game";
        });
    }
    static std::string shown(ADsIcon& i) { return i.get_component<Image>()->sprite; }
};

TEST_F(Icon, CyclesThroughItsPicturesAndGoesOnFromTheNextWhenShownAgain) {
    ADsIcon& i = icon({"a", "b", "c"});
    EXPECT_EQ(i.maxi, 3);
    std::string seen = shown(i);
    // The first picture is up at once and each 4 s brings the next, so the string grows from a to
    // abcab as the list wraps after c.
    for (int k = 0; k < 4; ++k) {
        run(4);
        seen += shown(i);
    }
    EXPECT_EQ(seen, "abcab");
    // Hidden at b and shown again, the icon moves to c at once. No time passes in between, so a
    // cycle left over from before would come due together with the new one and carry c past a to
    // b.
    i.game_object().set_active(false);
    i.game_object().set_active(true);
    EXPECT_EQ(shown(i), "c");
    run(4);
    EXPECT_EQ(shown(i), "a") << "one cycle, not two after showing it again";
    run(2);
    EXPECT_EQ(shown(i), "a");
}

TEST_F(Icon, ItsButtonOpensTheLink) {
    icon({"a"}).Btn_myCall();
    EXPECT_EQ(engine.device().opened_urls(),
              (std::vector<std::string>{"https://example.com/game"}));
}

TEST_F(Icon, AnIconWithoutPicturesIsReportedAndLeftAlone) {
    ADsIcon& i = icon({});
    // Long enough for two changes of picture, so an empty list must survive the cycle as well as
    // the start.
    run(10);
    EXPECT_EQ(shown(i), "");
    EXPECT_TRUE(warned("ADsIcon on /Icon: Image holds no picture"));
}

// ---- AdsHandler and MediumBannerHandler ------------------------------------------------------

class Handlers : public PlacementsTest {};

TEST_F(Handlers, TheyFindTheAdObjectWhenCreatedAndTheButtonShowsAnInterstitial) {
    // Has to exist before the handler, which looks for the ad object while it is being created.
    RecordingAds& ads = recording_ads();
    AdsHandler& h = make<AdsHandler>("Button");
    EXPECT_EQ(h.mediationHandler.get(), &ads);
    h.showAD();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowInterstitial"}));
}

TEST_F(Handlers, WithoutAnAdObjectTheButtonIsReportedAndDoesNothing) {
    AdsHandler& h = make<AdsHandler>("Button");
    h.showAD();
    EXPECT_TRUE(warned("AdsHandler on /Button: no ad-mediation object"));
}

TEST_F(Handlers, MediumBannerWhileEnabledAndTheSmallBannerBackOutsideScenesTwoToFive) {
    RecordingAds& ads = recording_ads();
    for (int index = 0; index <= 5; ++index) {
        SCOPED_TRACE(index);
        go_to_scene(index);
        // Drops what the previous round and the change of scene recorded, so that the exact
        // comparison sees this handler alone.
        ads.calls.clear();
        MediumBannerHandler& h = make<MediumBannerHandler>("Rect");
        EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowMediumBanner BottomLeft"}));
        ads.calls.clear();
        mark();
        h.game_object().set_active(false);
        // Scenes 0 and 1 get the small banner back after the hide; scenes 2 to 5 only hide the
        // medium one.
        const bool small_back = index < 2;
        std::vector<std::string> expected{"HideMediumBanner"};
        if (small_back)
            expected.push_back("ShowSmallBanner Top");
        EXPECT_EQ(ads.calls, expected);
        EXPECT_EQ(logged("Hiding medium banner and showing small banner"), small_back);
        // The line is the same in each round, so the one from scene 1 must be gone before scene 2
        // is checked for its absence.
        engine.log().clear_memory();
    }
}

}  // namespace
}  // namespace vexo::testing
