/*
 * Checks that Diagnostics stores its first kKeptMessages messages, prefixed with their severity,
 * and merely counts the later ones.
 */
#include <gtest/gtest.h>

#include "platform/engine/debug_log.h"

namespace vexo {
namespace {

TEST(Diagnostics, KeepsTheFirstMessagesAndCountsTheRest) {
    Diagnostics diagnostics;
    diagnostics.quiet = true;
    diagnostics.warn("first");
    // One warning and kKeptMessages + 1 errors go two over the limit.
    for (size_t i = 1; i < Diagnostics::kKeptMessages + 2; ++i)
        diagnostics.error("again");
    ASSERT_EQ(diagnostics.messages().size(), Diagnostics::kKeptMessages);
    EXPECT_EQ(diagnostics.messages().front(), "warning: first");
    EXPECT_EQ(diagnostics.messages().back(), "error: again");
    EXPECT_EQ(diagnostics.dropped(), 2u);
}

}  // namespace
}  // namespace vexo
