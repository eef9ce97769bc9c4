// The account pages' buttons that take one tap per 500 ms, and those that
// give a light haptic, on a clock the test moves.
#include <cmath>
#include <map>

#include "account_views_test.h"
#include "component/row/qelt_list_item_warp.h"
#include "core/directories/app_directories.h"
#include "core/haptic/haptic_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "feature/user/presentation/avatar_edit_page.h"
#include "feature/user/presentation/avatar_image_editor.h"
#include "feature/user/presentation/user_center_page.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_views_clock.h"
#include "platform/os/image_picker.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// Stands in for the system's picture picker: it counts the calls and answers at once that nothing
// was chosen.
class TapPicker : public ImagePicker {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QWidget*) override {
    ++calls;
    co_return std::nullopt;
  }
  int calls = 0;
};

// Puts the app's directories under the given root. build() also creates the tmp folder, which the
// avatar test needs because QImage::save() makes no folders.
class TapDirectories : public AppDirectories {
 public:
  explicit TapDirectories(QString root) : root_(std::move(root)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    AppDirectoriesData d;
    d.tempDir = root_ + "/tmp";
    d.baseDir = d.assetDir = d.workingDir = root_;
    QDir().mkpath(d.tempDir);
    co_return d;
  }

 private:
  QString root_;
};

class AccountTapsTest : public AccountViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // The clock is handed over as a bare pointer to the fixture's member, so it must outlive the
    // views that read it.
    return {
        imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker)),
        appDirectoriesProvider.overrideWith([this] { return std::make_shared<TapDirectories>(dir.path()); }),
        userViewsClockProvider.overrideWithValue(&taps)};
  }
  void SetUp() override {
    AccountViewsTest::SetUp();
    signInWith(proUser(), json::array({deviceJson(1)}));
    // The three providers are run to completion before the mount, so directories, preferences and
    // user are at hand when a test builds its page.
    runTask(readFuture(*container, appDirectoriesProvider));
    runTask(readFuture(*container, sharedPreferencesProvider));
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(420, 860));
  }
  // The page on top of the root view, with counting actions.
  template <class Page>
  Page* place(Page* page) {
    // Gives the page to the app, which deletes it when TearDown() resets the app; tests therefore
    // never delete it. setParent() also hides a widget, hence the show() below.
    page->setParent(app.get());
    page->setGeometry(0, 0, 420, 860);
    page->show();
    page->raise();
    settle();
    return page;
  }
  // A running total, so tests compare the difference from a value taken before the taps.
  int haptics() { return container->read(hapticServiceProvider.notifier())->playedCount(); }
  QWidget* named(QWidget* root, const char* name) {
    auto* w = root->findChild<QWidget*>(name);
    // Reports a missing widget by name but still returns null; click() then fails on it instead of
    // pressing.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  FakeClock taps;
  std::shared_ptr<TapPicker> picker = std::make_shared<TapPicker>();
};

// What one button is expected to do: whether it drops quick taps, and how many haptics a tap
// gives, dropped or not.
struct TapCase {
  const char* button;
  bool throttled;
  int hapticsPerTap;
};

// Two quick taps, then one more after the interval: a throttled button acts
// twice, the others three times; haptics come with every tap.
TEST_F(AccountTapsTest, UserCentreButtons) {
  int edits = 0, memberships = 0;
  UserCenterActions a;
  a.onEditName = [&] { ++edits; };
  a.onMembership = [&] { ++memberships; };
  auto* page = place(new UserCenterPage(*container, a));
  ASSERT_TRUE(waitFor([&] { return page->bodyCase() == "data"; }));
  settle();
  int toggles = 0;
  bool masked = page->emailMasked();
  const std::map<std::string, std::function<int()>> counts{
      {"user_center.edit_name", [&] { return edits; }},
      {"user_center.camera", [&] { return picker->calls; }},
      {"user_center.membership", [&] { return memberships; }},
      {"user_center.eye",
       [&] {
         // The eye has no callback to count, so a change of the masked state since the last call
         // counts as one toggle. It must be read after each tap, as two toggles in between would
         // cancel out.
         if (page->emailMasked() != masked) ++toggles, masked = page->emailMasked();
         return toggles;
       }},
  };
  const TapCase cases[] = {
      {"user_center.edit_name", true, 0},
      {"user_center.camera", true, 1},
      {"user_center.eye", true, 1},
      {"user_center.membership", false, 1},
  };
  // The taps fall at 0, 200 and 501 ms. A throttled button counts 1, 1, 2 and the membership
  // button 1, 2, 3. The third tap comes just 301 ms after the dropped one, so a dropped tap must
  // not restart the interval.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const auto& count = counts.at(c.button);
    const int before = haptics();
    // The eye rebuilds the page, so each tap finds the button again.
    click(named(page, c.button));
    EXPECT_EQ(count(), 1);
    taps.advance(Milliseconds(200));
    click(named(page, c.button));
    EXPECT_EQ(count(), c.throttled ? 1 : 2);
    taps.advance(Milliseconds(301));
    click(named(page, c.button));
    EXPECT_EQ(count(), c.throttled ? 2 : 3);
    // The eye toggles twice yet gives three haptics, because the dropped tap is felt too.
    EXPECT_EQ(haptics() - before, 3 * c.hapticsPerTap);
    // Leaves any interval behind, so the next button's first tap is accepted.
    taps.advance(Milliseconds(600));
  }
}

// The delete-account row is one list row: its text opens the deletion flow
// as well as its arrow, a moment after the tap.
TEST_F(AccountTapsTest, TheDeleteAccountRowIsTappedAnywhere) {
  int deletions = 0;
  UserCenterActions a;
  a.onDeleteAccount = [&] { ++deletions; };
  auto* page = place(new UserCenterPage(*container, a));
  ASSERT_TRUE(waitFor([&] { return page->bodyCase() == "data"; }));
  settle();
  for (const char* target : {"user_center.delete_row.value", "user_center.delete_account"}) {
    SCOPED_TRACE(target);
    const int before = deletions;
    click(named(page, target));
    settle();
    // The row acts on the test's clock, kDelay after the tap, so the count can't rise until the
    // clock is moved.
    taps.advance(QeltListItemWarp::kDelay);
    settle();
    EXPECT_EQ(deletions, before + 1);
    click(named(page, target));  // inside the row's throttle: dropped
    // Passes the delay again, so a second deletion would show here if the tap had been accepted.
    taps.advance(QeltListItemWarp::kDelay);
    settle();
    EXPECT_EQ(deletions, before + 1);
    // Ends the row's throttle; otherwise the arrow's first tap would be dropped after the text's.
    taps.advance(QeltListItemWarp::kThrottle);
  }
}

TEST_F(AccountTapsTest, AvatarEditorButtons) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString path = dir.path() + "/tmp/taps.png";
  ASSERT_TRUE(image.save(path));
  int leaves = 0;
  AvatarEditActions a;
  // Leaving just counts, so the page stays in place for the rotate and reset cases.
  a.onLeave = [&] { ++leaves; };
  auto* page = place(new AvatarEditPage(*container, path, a));
  ASSERT_TRUE(waitFor([&] { return page->editor()->loadState() == AvatarImageEditor::LoadState::loaded; }));
  settle();
  auto turns = [&] {
    const auto s = page->editor()->cropState();
    // Quarter turns whatever the direction: a rotation of -π/2 gives 1 and one of π gives 2.
    // Without crop details it gives -1, which matches no expected count.
    return s && s->editDetails ? qRound(std::abs(s->editDetails->rotationRadians) / (M_PI / 2)) : -1;
  };
  int resets = 0;
  auto resetCount = [&] {
    // Zoomed in before each tap; a reset that ran shows the start scale again.
    const auto d = page->editor()->editDetails();
    // After a dropped tap the scale is still 2, so nothing is added; after a reset it is 1 and
    // counts once, before the next line zooms in again.
    if (d && qFuzzyCompare(d->totalScale, 1.0)) ++resets;
    page->editor()->setScale(2, page->editor()->rect().center());
    return resets;
  };
  page->editor()->setScale(2, page->editor()->rect().center());
  const std::map<std::string, std::function<int()>> counts{
      {"avatar_edit.cancel", [&] { return leaves; }},
      {"avatar_edit.rotate", [&] { return turns(); }},
      {"avatar_edit.reset", resetCount},
  };
  const TapCase cases[] = {
      {"avatar_edit.cancel", true, 0},
      {"avatar_edit.rotate", true, 1},
      {"avatar_edit.reset", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const auto& count = counts.at(c.button);
    const int before = haptics();
    click(named(page, c.button));
    // settle() spends real time and leaves the throttle's clock alone, so waiting out the turn
    // uses up none of the 500 ms.
    settle(250);  // a turn takes 200 ms
    EXPECT_EQ(count(), 1);
    taps.advance(Milliseconds(200));
    click(named(page, c.button));
    settle(250);
    EXPECT_EQ(count(), 1);
    taps.advance(Milliseconds(301));
    click(named(page, c.button));
    settle(250);
    EXPECT_EQ(count(), 2);
    // Rotate gives three haptics for two turns; cancel and reset give none.
    EXPECT_EQ(haptics() - before, 3 * c.hapticsPerTap);
    taps.advance(Milliseconds(600));
  }
}

}  // namespace
}  // namespace zorva::test
