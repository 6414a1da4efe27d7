/*
 * Checks how a seed and two mixes become a player's profile, and how that profile becomes the
 * bot's settings. Draws are repeatable, so the population tests use fixed seeds and compare
 * averages or bands. The last part ties the default profile and appetite to the bot's usual
 * behaviour.
 */
#include <gtest/gtest.h>

#include "app/autopilot/player_style.h"
#include "app/sim/profile.h"

namespace vexo::sim {
namespace {

// Averages the skill of players 0 to 399 under run seed 1. The seeds are fixed, so the result is
// the same on each run and the tolerances cannot fail by chance.
double mean_skill(SkillMix mix) {
    double sum = 0;
    for (int i = 0; i < 400; ++i)
        sum += draw_profile(player_seed(1, i), mix, AttitudeMix::Mixed).skill;
    return sum / 400;
}

TEST(SimProfile, TheSkillMixShiftsThePopulation) {
    EXPECT_LT(mean_skill(SkillMix::Low), 0.25);
    EXPECT_NEAR(mean_skill(SkillMix::Mid), 0.5, 0.05);
    EXPECT_GT(mean_skill(SkillMix::High), 0.75);
    // The expected mean weights the three groups by their share: 0.06 + 0.25 + 0.16 = 0.47.
    EXPECT_NEAR(mean_skill(SkillMix::Mixed), 0.3 * 0.2 + 0.5 * 0.5 + 0.2 * 0.8, 0.05);
}

TEST(SimProfile, TheAttitudeMixShiftsAppetiteAndEarlyCloses) {
    const struct {
        AttitudeMix mix;
        double appetite_low, appetite_high, close_low, close_high;
    } bands[] = {{AttitudeMix::Averse, 0.2, 0.6, 0.4, 0.8},
                 {AttitudeMix::Neutral, 0.7, 1.3, 0.1, 0.3},
                 {AttitudeMix::Keen, 1.3, 2.0, 0.0, 0.1}};
    for (const auto& band : bands)
        for (int i = 0; i < 100; ++i) {
            // Skill stays at Mid, so only the attitude mix differs between bands. Each of the 100
            // draws must lie within its band, not just their average.
            const Profile p = draw_profile(player_seed(3, i), SkillMix::Mid, band.mix);
            EXPECT_GE(p.appetite, band.appetite_low);
            EXPECT_LE(p.appetite, band.appetite_high);
            EXPECT_GE(p.close_early, band.close_low);
            EXPECT_LE(p.close_early, band.close_high);
        }
}

TEST(SimProfile, ASeedDrawsOneProfileAndPlayersDiffer) {
    EXPECT_EQ(draw_profile(42, SkillMix::Mixed, AttitudeMix::Mixed),
              draw_profile(42, SkillMix::Mixed, AttitudeMix::Mixed));
    EXPECT_NE(player_seed(1, 0), player_seed(1, 1));
    EXPECT_NE(player_seed(1, 0), player_seed(2, 0));
    EXPECT_NE(draw_profile(player_seed(1, 0), SkillMix::Mixed, AttitudeMix::Mixed),
              draw_profile(player_seed(1, 1), SkillMix::Mixed, AttitudeMix::Mixed));
    // The patience draw is the same whatever the mixes, so a shifted skill changes only skill.
    EXPECT_EQ(draw_profile(9, SkillMix::Low, AttitudeMix::Keen).patience,
              draw_profile(9, SkillMix::High, AttitudeMix::Averse).patience);
}

TEST(SimProfile, PatienceAndSkillBecomeTheBotsKnobs) {
    Profile slow;
    slow.skill = 0;
    slow.patience = 0;
    Profile sharp;
    sharp.skill = 1;
    sharp.patience = 1;
    EXPECT_DOUBLE_EQ(slow.give_up_seconds(), 120);
    EXPECT_DOUBLE_EQ(sharp.give_up_seconds(), 600);
    EXPECT_EQ(slow.failures_before_quitting(), 1);
    EXPECT_EQ(sharp.failures_before_quitting(), 5);
    EXPECT_FLOAT_EQ(slow.style().reaction, 2);
    EXPECT_FLOAT_EQ(sharp.style().reaction, 0.5f);
    EXPECT_GT(slow.style().aim_cone, sharp.style().aim_cone);
    // Skill 0.5 and full patience are the bot as `vexo play` has it.
    Profile middle;
    // Only skill is set, so this also requires a new Profile to start with full patience.
    middle.skill = 0.5;
    EXPECT_FLOAT_EQ(middle.style().reaction, autopilot::PlayerStyle{}.reaction);
    EXPECT_FLOAT_EQ(middle.style().aim_cone, autopilot::PlayerStyle{}.aim_cone);
    EXPECT_DOUBLE_EQ(middle.style().patience, autopilot::PlayerStyle{}.patience);
}

TEST(SimProfile, TheDefaultAppetiteDecidesWithTodaysDraw) {
    // Each offer's odds as the bot has them: the same draw gives the same answer.
    const struct { int of, from, to; } odds[] = {{2, 0, 1}, {3, 0, 1}, {3, 1, 3}, {4, 0, 1}};
    for (const auto& o : odds) {
        // Two generators with the same seed run side by side. decide_offer must take exactly one
        // equal draw per offer, or the two would drift apart within the 50 rounds. For {3, 1, 3}
        // the draws 1 and 2 accept and 0 refuses.
        Random by_hand(77), decided(77);
        for (int i = 0; i < 50; ++i) {
            const int draw = by_hand.range(0, o.of);
            EXPECT_EQ(autopilot::decide_offer(decided, o.of, o.from, o.to, 1),
                      draw >= o.from && draw < o.to);
        }
    }
    Random random(5);
    int never = 0, always = 0;
    for (int i = 0; i < 100; ++i) {
        // Appetite 0 brings odds of one in three down to never, and appetite 2 raises one in two
        // to always, so the counts must be exactly 0 and 100.
        never += autopilot::decide_offer(random, 3, 0, 1, 0) ? 1 : 0;
        always += autopilot::decide_offer(random, 2, 0, 1, 2) ? 1 : 0;
    }
    EXPECT_EQ(never, 0);
    EXPECT_EQ(always, 100);
}

TEST(SimProfile, MixNamesReadBack) {
    // Each mix must survive the trip to its name and back, so a new mix needs both directions and
    // a place in these lists.
    for (SkillMix mix : {SkillMix::Low, SkillMix::Mid, SkillMix::High, SkillMix::Mixed})
        EXPECT_EQ(parse_skill_mix(mix_name(mix)), mix);
    for (AttitudeMix mix :
         {AttitudeMix::Averse, AttitudeMix::Neutral, AttitudeMix::Keen, AttitudeMix::Mixed})
        EXPECT_EQ(parse_attitude_mix(mix_name(mix)), mix);
    EXPECT_FALSE(parse_skill_mix("expert"));
    EXPECT_FALSE(parse_attitude_mix(""));
}

}  // namespace
}  // namespace vexo::sim
