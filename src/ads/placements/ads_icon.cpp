#include "ads/placements/ads_icon.h"

#include "ads/placements/placement_support.h"
#include "menus/menu_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/image.h"

namespace vexo {

void ADsIcon::describe(TypeBuilder<ADsIcon>& t) {
    t.name("ADsIcon")
        .field("Link", &ADsIcon::Link)
        .field("mini", &ADsIcon::mini)
        .field("maxi", &ADsIcon::maxi)
        .field("Current", &ADsIcon::Current)
        .field("next", &ADsIcon::next)
        .field("Image", &ADsIcon::Image)
        .field("tiMe", &ADsIcon::tiMe)
        .method("chanGe", &ADsIcon::chanGe)
        .method("Btn_myCall", &ADsIcon::Btn_myCall);
}

void ADsIcon::on_enable() {
    maxi = int32_t(Image.size());
    if (maxi == 0) {
        placements::report_scene_fault(*this, "Image holds no picture; the icon shows nothing");
        return;
    }
    if (!get_component<vexo::Image>())
        placements::report_scene_fault(*this,
                                       "no Image on the icon's object to show the pictures in");
    // The cycle re-arms itself and is not stopped when the icon is hidden, so showing the
    // icon again restarts it instead of running a second cycle beside the first.
    cancel_invoke("chanGe");
    chanGe();
}

void ADsIcon::chanGe() {
    maxi = int32_t(Image.size());
    if (maxi == 0)
        return;
    // `next` is scene data too, and the list may have been changed since: start over
    // rather than read past it.
    if (next < 0 || next >= maxi)
        next = 0;
    Current = next;
    if (auto* picture = get_component<vexo::Image>())
        picture->set_sprite(Image[size_t(Current)]);
    next = next + 1 == maxi ? 0 : next + 1;
    invoke("chanGe", tiMe);
}

void ADsIcon::Btn_myCall() {
    menus::open_web_address(engine(), Link);
}

}  // namespace vexo
