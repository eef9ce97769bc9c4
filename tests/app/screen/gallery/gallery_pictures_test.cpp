/*
 * Builds the component gallery, the shell scaffold and the snap view with tooltips in test
 * windows, checks their state and saves PNG pictures of them in two languages. A fixture prepares
 * each window with locale, theme, provider scope, overlay and toasts, and puts process-wide
 * settings back afterwards. Two kinds of time matter: the window's clock, which moves when a test
 * advances it, and real time, which workers need to decode animations. Views are deleted before
 * the objects they refer to go out of scope.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <algorithm>

#include "background_task.h"
#include "component/lottie/lottie_animation.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/tooltip/qelt_tooltip.h"
#include "component/tooltip/qelt_tooltip_widget.h"
#include "core/localization/locale_settings.h"
#include "gallery/zorva_ui_gallery_page.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/provider_scope.h"
#include "screen/gallery/app_components_gallery.h"
#include "screen/shell/shell_scaffold.h"
#include "themed_window.h"

using namespace zorva;

namespace {

const char* kAppSections[] = {"app_gallery.buttons", "app_gallery.animations", "app_gallery.rows",
                              "app_gallery.shell",   "app_gallery.scaffolds",  "app_gallery.snap",
                              "app_gallery.forms",   "app_gallery.tooltips",   "app_gallery.counter",
                              "app_gallery.triggers"};

struct Variant {
  AppLocale locale;
  const char* tag;
};
const Variant kLocales[] = {{AppLocale::en, "en"}, {AppLocale::zhHans, "zh_hans"}};
const QSize kSizes[] = {QSize(1280, 800), QSize(420, 860)};

QString sizeTag(QSize s) { return QString("%1x%2").arg(s.width()).arg(s.height()); }

QString pngPath(const QString& name) {
  // Starts from the test program's own folder, so the pictures land in the same place whatever the
  // working directory is.
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/components";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// Waits for the animations decoded on workers.
void settle(test::ThemedWindow& w) {
  // Each round gives workers 20 ms of real time and then moves the window's clock by 16 ms. Twenty
  // rounds are at least 400 ms of waiting but 320 ms on the clock, which matters to tests that
  // time something on that clock.
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(20);
    w.clock.advance(Milliseconds(16));
  }
}

class FiveBranches : public NavigationShell {
 public:
  FiveBranches() : stacks_(new QStackedWidget()) {
    for (int i = 0; i < 5; ++i) {
      auto* page = new QLabel(QString("Branch %1").arg(i));
      page->setAlignment(Qt::AlignCenter);
      stacks_->addWidget(page);
    }
  }
  // The stack is created without a parent, so it is deleted here. If a view has taken it over and
  // been deleted already, the QPointer is null and the delete does nothing.
  ~FiveBranches() override { delete stacks_; }
  int branchCount() const override { return 5; }
  int currentIndex() const override { return index_; }
  void goBranch(int index, bool) override {
    // The index is stored before the signal goes out, so a listener that asks currentIndex() gets
    // the new branch.
    index_ = index;
    stacks_->setCurrentIndex(index);
    emit currentIndexChanged(index);
  }
  QWidget* branchStacks() const override { return stacks_; }
  QString currentLocation() const override { return "/Home"; }

 private:
  QPointer<QStackedWidget> stacks_;
  int index_ = 0;
};

class GalleryPicturesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    LocaleSettings::instance().setLocale(AppLocale::en);
    // window() gave the tooltips a clock that stands still unless a test moves it; tooltips of
    // later tests need one that runs by itself.
    QeltTooltip::setClock(Clock::system());
    ui::ZorvaThemeHost::instance().setTheme(ui::ZorvaTheme{});
  }
  std::unique_ptr<test::ThemedWindow> window(QSize size, AppLocale locale) {
    LocaleSettings::instance().setLocale(locale);
    auto w = std::make_unique<test::ThemedWindow>(size, locale);
    // As the root view does: views built before they have a parent read it too.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    setProviderScope(w->window.get(), w->container.get());
    OverlayHost::install(w->window.get());
    w->installToasts();
    QeltTooltip::setClock(w->clock);
    return w;
  }
};
}  // namespace

TEST_F(GalleryPicturesTest, GalleryShowsEveryAppSectionAndItsTriggersWork) {
  for (const auto& v : kLocales) {
    auto w = window(QSize(1280, 800), v.locale);
    ui::ZorvaUiGalleryPage::clearSectionProviders();
    // The provider list outlasts a round of this loop, while the lambda refers to that round's w.
    // The list is therefore cleared before each new provider and once more after the loop.
    ui::ZorvaUiGalleryPage::addSectionProvider([&w] { return appComponentsGallerySections(w->clock); });
    auto* page = new ui::ZorvaUiGalleryPage(w->window.get());
    page->resize(1280, 800);
    page->show();
    QApplication::processEvents();
    for (const char* key : kAppSections) EXPECT_NE(page->findChild<QWidget*>(key), nullptr) << key;
    settle(*w);
    const auto lotties = page->findChildren<QWidget*>("lottie_animation");
    // Decoding may still be going on after settle(), so this pumps until each animation has a
    // composition. The loop below then names the asset of any that has none.
    test::pumpUntil([&] {
      return std::all_of(lotties.begin(), lotties.end(), [](QWidget* a) {
        return static_cast<LottieAnimation*>(a)->composition() != nullptr;
      });
    });
    for (QWidget* a : lotties) {
      auto* anim = static_cast<LottieAnimation*>(a);
      EXPECT_TRUE(anim->composition())
          << anim->params().assetPath.toStdString() << " " << anim->size().width();
    }
    // The whole page as one picture.
    QWidget* body = page->body();
    const int h = body->layout()->totalHeightForWidth(1280);
    // A resizable scroll area would fit the body to its viewport again. With that off, the body
    // keeps its full height at 1280 wide and grab() gets the part below the window too. It is
    // switched back on so the trigger clicks meet the usual layout.
    page->scrollArea()->setWidgetResizable(false);
    body->resize(1280, h);
    settle(*w);
    EXPECT_TRUE(body->grab().save(pngPath(QString("app_components_gallery_%1").arg(v.tag))));
    page->scrollArea()->setWidgetResizable(true);
    // Triggers open what they name on the window's overlay.
    auto* host = OverlayHost::of(w->window.get());
    auto trigger = [&](const char* key) {
      auto* b = page->findChild<QWidget*>(key);
      ASSERT_NE(b, nullptr) << key;
      QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
      QApplication::processEvents();
    };
    trigger("app_gallery.dialog");
    EXPECT_NE(host->topRoute(), nullptr);
    // Popped at once, so the next topRoute() check cannot be met by this route.
    host->popRoute();
    trigger("app_gallery.sheet");
    EXPECT_NE(host->topRoute(), nullptr);
    host->popRoute();
    trigger("app_gallery.tooltip_trigger");
    w->clock.advance(Milliseconds(1));
    EXPECT_TRUE(QeltTooltip::controller().isShowing());
    QeltTooltip::hideAll();
    trigger("app_gallery.toast_success");
    EXPECT_FALSE(host->layers(OverlayTier::top).isEmpty());
    delete page;
  }
  ui::ZorvaUiGalleryPage::clearSectionProviders();
}

TEST_F(GalleryPicturesTest, ShellPictures) {
  struct Shot {
    const char* name;
    QSize size;
    int unread;
  } shots[] = {{"shell_extended", QSize(1280, 800), 0},
               {"shell_narrow", QSize(1100, 800), 0},
               {"shell_mobile_dot", QSize(420, 860), 3}};
  for (const auto& v : kLocales) {
    for (const auto& s : shots) {
      auto w = window(s.size, v.locale);
      FiveBranches shell;
      ShellServices services;
      services.authenticated = [] { return std::optional<bool>(true); };
      services.unreadCount = [u = s.unread] { return u; };
      ProviderContainer* c = w->container.get();
      services.makeRail = [c] { return makeAppShellRail(*c); };
      auto* scaffold = new ShellScaffold(shell, services, w->window.get(), w->clock);
      scaffold->setGeometry(w->window->rect());
      scaffold->show();
      settle(*w);
      // The desktop layout starts at a width of 960: 1280 and 1100 get it, 420 does not.
      EXPECT_EQ(scaffold->isDesktop(), s.size.width() >= 960);
      if (s.unread) EXPECT_TRUE(scaffold->profileDotShown());
      w->grab("unused");
      EXPECT_TRUE(w->window->grab().save(pngPath(QString("%1_%2_%3").arg(s.name, v.tag, sizeTag(s.size)))));
      // The scaffold was given shell and is a child of the window. shell is declared after w and
      // so destroyed before it; without this delete the scaffold would outlive its shell.
      delete scaffold;
    }
  }
}

TEST_F(GalleryPicturesTest, SnapViewAndTooltipPictures) {
  for (const auto& v : kLocales) {
    for (QSize size : kSizes) {
      auto w = window(size, v.locale);
      const bool zh = v.locale == AppLocale::zhHans;
      QeltSnapScrollViewParams p;
      p.title = zh ? "通知中心" : "Notifications";
      p.onBack = [] {};
      test::ThemedWindow* win = w.get();
      p.onRefresh = [win]() -> QCoro::Task<> { co_await sleepFor(win->clock, Milliseconds(2000)); };
      // Forty rows of 56 are 2240 high, more than either window, so there is room to scroll to
      // 300.
      for (int i = 0; i < 40; ++i) {
        auto* row = new QLabel(QString(zh ? "    第 %1 条通知" : "    Notification %1").arg(i + 1));
        row->setFixedHeight(56);
        p.children.push_back(row);
      }
      auto* snap = new QeltSnapScrollView(p, w->window.get(), w->clock);
      snap->setGeometry(w->window->rect());
      snap->show();
      settle(*w);
      const QString tag = QString("%1_%2").arg(v.tag, sizeTag(size));
      EXPECT_TRUE(w->window->grab().save(pngPath("snap_expanded_" + tag)));
      snap->engine().jumpTo(300);
      settle(*w);
      EXPECT_TRUE(w->window->grab().save(pngPath("snap_collapsed_" + tag)));
      snap->engine().jumpTo(0);
      snap->engine().jumpTo(-100);
      // Pulling to -100 starts onRefresh, which sleeps for 2000 ms on the window's clock. settle()
      // advances that clock by 320 ms, so the refresh is still running for the picture; the
      // further 2000 ms below carry it past its end.
      settle(*w);
      EXPECT_TRUE(snap->isRefreshing());
      EXPECT_TRUE(w->window->grab().save(pngPath("snap_refreshing_" + tag)));
      w->clock.advance(Milliseconds(2000));
      EXPECT_FALSE(snap->isRefreshing());
      delete snap;
      // Tooltips: the embedded bubble and the application-wide one.
      auto* page = new QWidget(w->window.get());
      page->setGeometry(w->window->rect());
      page->setAutoFillBackground(true);
      auto* anchor = new QLabel(zh ? "抽奖" : "Draw");
      anchor->setAlignment(Qt::AlignCenter);
      anchor->setStyleSheet("background:#5131E8;color:white;border-radius:22px;");
      QeltTooltipConfig below;
      below.position = QeltTooltipPosition::bottomCenter;
      auto* embedded = new QeltTooltipWidget(anchor, zh ? "剩余 3 次机会" : "3 chances left", true, below,
                                             false, page, w->clock);
      embedded->setGeometry(size.width() / 2 - 60, 140, 120, 44);
      auto* target = new QLabel(zh ? "邀请" : "Invite", page);
      target->setAlignment(Qt::AlignCenter);
      target->setStyleSheet("background:#EFEEFD;border-radius:8px;");
      target->setGeometry(size.width() - 120, 40, 100, 36);  // near the right edge and the top
      page->show();
      QeltTooltipConfig above;
      above.position = QeltTooltipPosition::topCenter;
      QeltTooltip::showText(target, target, zh ? "邀请好友，赚取金币" : "Invite a friend to earn coins",
                            above);
      settle(*w);
      EXPECT_TRUE(QeltTooltip::controller().isShowing());
      EXPECT_TRUE(w->window->grab().save(pngPath("tooltips_" + tag)));
      // The tooltip is tied to target, a child of page, so it is hidden before the page is
      // deleted.
      QeltTooltip::hideAll();
      delete page;
    }
  }
}
