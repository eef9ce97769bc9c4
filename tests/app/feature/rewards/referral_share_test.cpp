// Sharing the invite link from both invitation pages, and the friends'
// pictures on the history, over the fake backend and a recording share sheet.
#include <QDir>
#include <QImage>
#include <QLabel>

#include "component/button/qelt_button.h"
#include "components/button/zorva_button.h"
#include "components/display/zorva_avatar.h"
#include "core/directories/app_directories.h"
#include "core/share/share_sheet_provider.h"
#include "feature/referral/presentation/ui/desktop/desktop_invite_friends_view.h"
#include "feature/referral/presentation/ui/invite_friends_page.h"
#include "feature/referral/presentation/ui/invite_link_share.h"
#include "feature/referral/presentation/ui/invite_record_page.h"
#include "recording_share_sheet.h"
#include "support/referral_views_fixture.h"

namespace zorva::test {
namespace {

class ReferralShareTest : public ReferralViewsTest {
 protected:
  void SetUp() override {
    ReferralViewsTest::SetUp();
    // The overrides have to be in the list before makeContainer builds the container below. The
    // lambda hands out the fixture's own sheet, so the tests can read what was shared.
    extraOverrides.push_back(shareSheetProvider.overrideWith(
        [this](Ref) -> std::shared_ptr<ShareSheet> { return std::static_pointer_cast<ShareSheet>(sheet); }));
    const QString base = dir.path();
    // HistoryShowsOnlySafePictures saves a picture into this folder, and saving does not create
    // folders.
    QDir().mkpath(base + "/tmp");
    extraOverrides.push_back(appDirectoriesProvider.overrideWith([base] {
      // Answers with folders below the test's own temporary directory. base is captured by value,
      // since the local it comes from is gone when the provider is read, and it is set on the
      // object before the provider can call build().
      struct Fixed : AppDirectories {
        QString base;
        QCoro::Task<AppDirectoriesData> build() override {
          co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
        }
      };
      auto f = std::make_shared<Fixed>();
      f->base = base;
      return f;
    }));
    makeContainer();
    signIn();
  }
  DesktopInviteFriendsView* openDesktop() {
    view = show<DesktopInviteFriendsView>(QSize(1280, 800), [this](QWidget* h) {
      return new DesktopInviteFriendsView(*container, false, {}, h, uiClock);
    });
    return view;
  }
  // Several kinds of widget could carry this name, so the cast picks the button. It is looked up
  // again for each press because the page may rebuild its content. Gives null when there is none.
  ui::ZorvaButton* shareButton() {
    for (QWidget* w : view->findChildren<QWidget*>("desktop_invitation.share_button"))
      if (auto* b = dynamic_cast<ui::ZorvaButton*>(w)) return b;
    return nullptr;
  }
  int dubLinkPosts() { return countRequests("POST", "/api/v1/private/users/me/dub-link"); }
  // Waits up to 4 s for the running share to end; false means that it was still going.
  bool idle() { return pumpUntil([&] { return !view->share().isRunning(); }, 4000); }

  std::shared_ptr<RecordingShareSheet> sheet = std::make_shared<RecordingShareSheet>();
  DesktopInviteFriendsView* view = nullptr;
};

TEST_F(ReferralShareTest, StoredLinkIsSharedAtOnce) {
  setUser(userWith("ZORVA7", "https://zorva.link/MINE"));
  openDesktop();
  click(shareButton());
  ASSERT_TRUE(idle());
  EXPECT_EQ(sheet->texts, QStringList{"https://zorva.link/MINE"});
  EXPECT_EQ(dubLinkPosts(), 0);
}

TEST_F(ReferralShareTest, AnEmptyLinkIsGeneratedOncePerRunAndOnEveryRun) {
  // The delay of 200 ms keeps the first run waiting for its link while the second and third
  // presses arrive; they must neither ask for another link nor share twice.
  seed({{"dubLink", "https://zorva.link/NEW1"}, {"delayMs", 200}});
  // An empty link, as opposed to none, must also lead to generation and not be shared as it
  // stands.
  setUser(userWith("ZORVA7", QString()));
  openDesktop();
  click(shareButton());
  click(shareButton());
  click(shareButton());
  ASSERT_TRUE(idle());
  EXPECT_EQ(dubLinkPosts(), 1);
  EXPECT_EQ(sheet->texts, QStringList{"https://zorva.link/NEW1"});
  // Not kept: the next press asks again.
  click(shareButton());
  ASSERT_TRUE(idle());
  EXPECT_EQ(dubLinkPosts(), 2);
  EXPECT_EQ(sheet->texts.size(), 2);
}

TEST_F(ReferralShareTest, OnlyWebAddressesAreShared) {
  struct Case {
    const char* link;
    bool shared;
  };
  const Case cases[] = {{"https://zorva.link/A", true},      {"http://zorva.link/B", true},
                        {"ftp://zorva.link/C", false},       {"zorva.link/D", false},
                        {"javascript:alert(1)", false},      {"file:///etc/passwd", false},
                        {"https://", false},                 {"https://exa mple.com/x", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(InviteLinkShare::isShareableLink(c.link), c.shared) << c.link;
  }
  setUser(userWith("ZORVA7", "ftp://zorva.link/C"));
  openDesktop();
  // Drops earlier messages so that the comparison below sees only the one from the press.
  toasts.clear();
  click(shareButton());
  ASSERT_TRUE(idle());
  EXPECT_TRUE(sheet->texts.empty());
  EXPECT_EQ(toasts, std::vector<QString>{"This invite link can't be shared."});
  EXPECT_EQ(logs->count("Invite link is not an http(s) address; not shared.", LogLevel::warning), 1);

  // A generated link is checked the same way.
  seed({{"dubLink", "zorva.link/NOSCHEME"}});
  // With no stored link the press has to generate one. The text list has been empty since the
  // start of the test, so one check covers both refusals.
  setUser(userWith("ZORVA7", std::nullopt));
  click(shareButton());
  ASSERT_TRUE(idle());
  EXPECT_TRUE(sheet->texts.empty());
}

TEST_F(ReferralShareTest, AFailedGenerationSharesNothing) {
  seed({{"failDubLink", true}});
  setUser(userWith("ZORVA7", std::nullopt));
  openDesktop();
  toasts.clear();
  click(shareButton());
  ASSERT_TRUE(idle());
  EXPECT_TRUE(sheet->texts.empty());
  // One press gives exactly one message; its wording is not checked here.
  EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(ReferralShareTest, ALinkArrivingAfterThePageWentIsNotShared) {
  seed({{"dubLink", "https://zorva.link/LATE"}, {"delayMs", 300}});
  setUser(userWith("ZORVA7", std::nullopt));
  auto* page = show<InviteFriendsPage>(QSize(420, 860), [this](QWidget* h) {
    return new InviteFriendsPage(*container, {}, h, uiClock);
  });
  click(page->shareButton());
  // The page is closed only once the request has reached the backend. With the answer held for 300
  // ms, the run is then caught between asking and sharing.
  ASSERT_TRUE(pumpUntil([&] { return dubLinkPosts() == 1; }));
  closeHost();
  // The run goes on past the answer at once; by then it has left quietly.
  ASSERT_TRUE(pumpUntil([&] { return logs->count("DubLink generated successfully") == 1; }));
  settle();
  EXPECT_TRUE(sheet->texts.empty());
}

TEST_F(ReferralShareTest, MobilePageSharesThroughTheSameRun) {
  setUser(userWith("ZORVA7", "https://zorva.link/MINE"));
  auto* page = show<InviteFriendsPage>(QSize(420, 860), [this](QWidget* h) {
    return new InviteFriendsPage(*container, {}, h, uiClock);
  });
  // The back control is announced as one, not by the page's title.
  auto* back = page->findChild<QWidget*>("invite_friends.back_button");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->accessibleName(), "Back");
  click(page->shareButton());
  // Both conditions are needed: isRunning is also false before a run has begun, and a recorded
  // text alone does not show that the run has ended.
  ASSERT_TRUE(pumpUntil([&] { return !page->linkShare().isRunning() && !sheet->texts.empty(); }));
  EXPECT_EQ(sheet->texts, QStringList{"https://zorva.link/MINE"});
}

TEST_F(ReferralShareTest, HistoryShowsOnlySafePictures) {
  // A real picture over plain http and one on disk outside the app's own
  // temporary folder are not shown; one inside that folder is.
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  const QString outside = dir.filePath("outside.png");
  const QString inside = dir.filePath("tmp/inside.png");
  ASSERT_TRUE(picture.save(outside));
  ASSERT_TRUE(picture.save(inside));
  // The folders come from an asynchronous provider. Completing it first means that the temporary
  // folder is known when the page decides about each path.
  runTask(readFuture(*container, appDirectoriesProvider));
  const std::string plain = backend.baseUrl().toStdString() + "/images/plain.png";
  // The avatars go to the rows in this order; the fourth friend has none.
  seed({{"count", 4}, {"avatars", {plain, outside.toStdString(), inside.toStdString(), nullptr}}});
  auto* page = show<InviteRecordPage>(QSize(1280, 800), [this](QWidget* h) {
    return new InviteRecordPage(*container, {}, h, uiClock);
  });
  // desktopView() may still be null at first, so it is tested before it is used.
  ASSERT_TRUE(pumpUntil([&] { return page->desktopView() && page->desktopView()->bodyCase() == "rows"; }));
  const auto shown = [&] {
    QStringList out;
    for (QWidget* w : page->findChildren<QWidget*>("desktop_invitation_history.avatar")) {
      auto* a = dynamic_cast<ui::ZorvaAvatar*>(w);
      // A widget of another class is listed under its own text, so it makes the comparison fail
      // visibly and does not shorten the list.
      out << (a ? a->content() : QStringLiteral("not an avatar"));
    }
    return out;
  };
  // The picture on disk loads in the background; the others never start.
  const QStringList expected{"empty_icon", "empty_icon", "image", "empty_icon"};
  EXPECT_TRUE(pumpUntil([&] { return shown() == expected; })) << shown().join(", ").toStdString();
  // The placeholder alone would not prove that the plain http picture was left alone; this shows
  // that it was not even requested.
  EXPECT_EQ(countRequests("GET", "/images/plain.png"), 0);
}

}  // namespace
}  // namespace zorva::test
