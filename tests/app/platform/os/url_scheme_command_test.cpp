#include <gtest/gtest.h>

#include "platform/os/url_scheme_registration.h"

namespace zorva {
namespace {

// The link is one word behind "--url": never a word of its own that the
// program or its toolkit could read as an option.
TEST(UrlSchemeCommandTest, PassesTheLinkBehindUrl) {
  EXPECT_EQ(urlSchemeOpenCommand(L"C:\\Program Files\\ZorvaVPN\\ZorvaVPN.exe"),
            L"\"C:\\Program Files\\ZorvaVPN\\ZorvaVPN.exe\" --url \"%1\"");
}

}  // namespace
}  // namespace zorva
