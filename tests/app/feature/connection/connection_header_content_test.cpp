/*
 * Checks the mapping from a connection value to what the header shows: title, subtitle, button,
 * action and animation. stateOf() builds a state for a status, the fixture's resolve() passes it
 * on with translations read from a real container, and the tests compare the returned content. The
 * first test walks through the plain values; the second covers what happens when the value holds
 * no state, or holds an error on top of an earlier one.
 */
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "feature/connection/presentation/ui/connection_header_content.h"

namespace zorva {
namespace {

using test::ControllerWorld;
using Value = AsyncValue<ConnectionState>;
using A = ConnectionHeaderAction;

ConnectionState stateOf(CoreStatus status, NodeModel node = test::tokyo()) {
  return ConnectionState::initial(std::move(node), false, status);
}

class HeaderContentTest : public ::testing::Test {
 protected:
  // Both optional arguments default to nothing, so a bare resolve(value) depends on the value
  // alone.
  ConnectionHeaderContent resolve(const Value& v, std::optional<CoreStatus> fallback = std::nullopt,
                                  std::optional<NodeModel> node = std::nullopt) {
    return resolveConnectionHeaderContent(v, *world.container->read(translationsProvider),
                                          *world.container->read(countryLocalizationsProvider), fallback, node);
  }
  ControllerWorld world;
};

TEST_F(HeaderContentTest, EveryStateSaysAndOffersItsOwnThing) {
  NodeModel tagged = test::tokyo();
  tagged.tags = {NodeTag::netflix, NodeTag::youtube};
  // The status is disconnected, yet with this node and a refresh running the header must show the
  // loading texts and no Connect button.
  ConnectionState refreshingRestricted = stateOf(CoreStatus::disconnected, test::tokyo(0));
  refreshingRestricted.isRefreshing = true;
  // An empty button text goes with the loading action, in which there is nothing to press. The
  // animation is only a part of the asset's name, matched with contains, so its folder and
  // extension are left open.
  struct Case {
    const char* name;
    Value value;
    QString title, subtitle, button;
    A action;
    const char* animation;
  } cases[] = {
      {"error", Value::error(std::make_exception_ptr(std::runtime_error("x"))), "Loading failed",
       "Couldn't load resources. Check your network.", "Retry", A::retry, "sleeping_cat"},
      {"loading", Value::loading(), "Loading", "Fetching server resources…", "", A::loading, "sleeping_cat"},
      {"disconnected", Value::data(stateOf(CoreStatus::disconnected)), "Disconnected",
       "Select a server, or tap to connect.", "Connect", A::connect, "sleeping_cat"},
      {"refreshing restricted", Value::data(refreshingRestricted), "Loading", "Fetching server resources…", "",
       A::loading, "sleeping_cat"},
      {"connecting", Value::data(stateOf(CoreStatus::connecting)), "Connecting", "Connecting to server…", "",
       A::loading, "opening_eyes"},
      {"disconnecting", Value::data(stateOf(CoreStatus::disconnecting)), "Disconnecting", "Disconnecting…", "",
       A::loading, "connection_disconnect"},
      {"connected with tags", Value::data(stateOf(CoreStatus::connected, tagged)), "Japan", "Netflix YouTube",
       "Disconnect", A::disconnect, "flow_awake"},
      {"connected without tags", Value::data(stateOf(CoreStatus::connected)), "Japan", "", "Disconnect",
       A::disconnect, "flow_awake"},
  };
  // EXPECT with the case's name lets the loop go on after a mismatch, so one run lists all the
  // differing cases.
  for (const Case& c : cases) {
    const auto content = resolve(c.value);
    EXPECT_EQ(content.title, c.title) << c.name;
    EXPECT_EQ(content.subtitle, c.subtitle) << c.name;
    EXPECT_EQ(content.buttonText, c.button) << c.name;
    EXPECT_EQ(content.action, c.action) << c.name;
    EXPECT_TRUE(content.animationAsset.contains(c.animation)) << c.name << " " << content.animationAsset.toStdString();
  }
}

TEST_F(HeaderContentTest, WithoutAStateTheServiceStatusDecidesOnlyWhereAFallbackIsGiven) {
  NodeModel tagged = test::tokyo();
  tagged.tags = {NodeTag::netflix};
  // The mobile header passes the service's status and a node.
  const auto mobile = resolve(Value::loading(), CoreStatus::connected, tagged);
  // The value is still loading, but the given status is connected, so the content is that of a
  // connection: country from the node, subtitle from its tags.
  EXPECT_EQ(mobile.title, "Japan");
  EXPECT_EQ(mobile.subtitle, "Netflix");
  EXPECT_EQ(mobile.buttonText, "Disconnect");
  // The desktop card passes none.
  EXPECT_EQ(resolve(Value::loading()).title, "Loading");
  // The country name comes from the node, so without one the title is empty, while the status
  // alone is enough for the Disconnect button.
  const auto noNode = resolve(Value::loading(), CoreStatus::connected);
  EXPECT_EQ(noNode.title, "");
  EXPECT_EQ(noNode.buttonText, "Disconnect");
  // A carried connected state wins over an error.
  Value failedButConnected = Value::error(std::make_exception_ptr(std::runtime_error("x")))
                                 .copyWithPrevious(Value::data(stateOf(CoreStatus::connected)));
  // No fallback is passed, so the disconnect action can only come from the state that
  // copyWithPrevious keeps inside the error.
  EXPECT_EQ(resolve(failedButConnected).action, A::disconnect);
}

}  // namespace
}  // namespace zorva
