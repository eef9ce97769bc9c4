/*
 * Drives the gallery page as a user would: it builds the page at 1280 by 800, finds examples by
 * object name, clicks them and compares the page's state or the widgets' parameters. Pending
 * events are processed between a click and the check that follows, so that updates the page has
 * queued are in place. One case renders the whole body to a PNG file instead.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QLayout>
#include <QScrollArea>

#include "components/button/zorva_button.h"
#include "components/display/zorva_card.h"
#include "components/selection/zorva_radio.h"
#include "components/selection/zorva_selector.h"
#include "gallery/zorva_ui_gallery_page.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class GalleryTest : public ZorvaUiTest {
 protected:
  ZorvaUiGalleryPage* page() {
    auto* p = show(new ZorvaUiGalleryPage(), QSize(1280, 800));
    QApplication::processEvents();
    return p;
  }
  // A missing widget is reported with its key, but EXPECT does not stop the test, so the caller
  // then receives null. Events are processed first so that the search sees the page after earlier
  // clicks took effect.
  template <class W>
  W* find(ZorvaUiGalleryPage* p, const char* key) {
    QApplication::processEvents();
    auto* w = p->findChild<W*>(key);
    EXPECT_NE(w, nullptr) << key;
    return w;
  }
};

TEST_F(GalleryTest, RendersAllSectionsToPng) {
  auto* p = page();
  for (const char* key :
       {"zorva_ui_gallery.card_section", "zorva_ui_gallery.list_item_section",
        "zorva_ui_gallery.modal_section", "zorva_ui_gallery.button_section", "zorva_ui_gallery.input_section",
        "zorva_ui_gallery.pin_code_section", "zorva_ui_gallery.tab_section",
        "zorva_ui_gallery.segment_control_section", "zorva_ui_gallery.checkbox_section",
        "zorva_ui_gallery.radio_section", "zorva_ui_gallery.switch_section"})
    EXPECT_NE(p->findChild<QWidget*>(key), nullptr) << key;
  QWidget* body = p->body();
  int h = body->layout()->totalHeightForWidth(1280);
  // While the scroll area manages its widget's size it would fit the body to the viewport again.
  // Switching that off lets the body keep its full height, so the grab holds every section and not
  // just the visible 800 pixels.
  p->scrollArea()->setWidgetResizable(false);
  body->resize(1280, h);
  QApplication::processEvents();
  // The uploading tile sits in its keyed subtree, as big as the retry tile beside it.
  auto* overlay = p->findChild<QWidget*>("zorva_ui_gallery.uploading_overlay");
  ASSERT_NE(overlay, nullptr);
  auto* uploading = overlay->findChild<QWidget*>("zorva_ui_gallery.uploading_tile");
  ASSERT_NE(uploading, nullptr);
  EXPECT_EQ(uploading->size(), p->findChild<QWidget*>("zorva_ui_gallery.retry_tile")->size());
  QString dir = qEnvironmentVariable("ZORVA_BIN_DIR", QDir::currentPath());
  // The picture lands one level above ZORVA_BIN_DIR, or above the working directory when the
  // variable is unset.
  QString path = QDir(dir).absoluteFilePath("../gallery.png");
  QImage img = body->grab().toImage();
  // grab() returns device pixels: at a ratio of 2 the image is 2560 wide, and dividing gives back
  // the logical 1280.
  EXPECT_EQ(img.width() / img.devicePixelRatio(), 1280);
  EXPECT_TRUE(img.save(path));
}

TEST_F(GalleryTest, InteractiveExamplesChangeOnlyPageState) {
  auto* p = page();
  // The card is looked up afresh for each click, so the loop does not depend on the same widget
  // object surviving a tap.
  for (int i = 0; i < 3; ++i) click(find<ZorvaCard>(p, "zorva_ui_gallery.default_card"));
  QApplication::processEvents();
  EXPECT_EQ(p->state().cardTapCount, 3);
  for (int i = 0; i < 2; ++i) click(find<ZorvaButton>(p, "zorva_ui_gallery.filled_button"));
  QApplication::processEvents();
  EXPECT_EQ(find<ZorvaButton>(p, "zorva_ui_gallery.filled_button")->params().label, "Tapped 2 times");
  // The selectable card starts out selected, so a single click must clear it.
  EXPECT_TRUE(p->state().cardSelected);
  click(find<ZorvaCard>(p, "zorva_ui_gallery.selectable_card"));
  QApplication::processEvents();
  EXPECT_FALSE(p->state().cardSelected);
  auto* brand = find<ZorvaRadioLabel>(p, "zorva_ui_gallery.radio_label");
  click(brand);
  QApplication::processEvents();
  EXPECT_TRUE(p->state().brandRadioSelected);
  click(find<ZorvaRadioLabel>(p, "zorva_ui_gallery.radio_label"));
  QApplication::processEvents();
  // A second click leaves the radio selected; unlike the card above, it does not toggle.
  EXPECT_TRUE(p->state().brandRadioSelected);
  // Disabled examples change nothing.
  click(find<ZorvaCard>(p, "zorva_ui_gallery.disabled_card"));
  click(find<ZorvaButton>(p, "zorva_ui_gallery.loading_button"));
  QApplication::processEvents();
  // Both totals are those of the earlier clicks, three on the default card and two on the filled
  // button.
  EXPECT_EQ(p->state().cardTapCount, 3);
  EXPECT_EQ(p->state().buttonTapCount, 2);
}

TEST_F(GalleryTest, ActiveSelectorKeepsTheChosenValueAndTrojanCannotBeChosen) {
  auto* p = page();
  auto* s = find<ZorvaSelector<QString>>(p, "zorva_ui_gallery.active_optional_selector");
  s->toggleMenu();
  ASSERT_NE(s->menu(), nullptr);
  click(s->menu()->findChild<QWidget*>("zorva_selector.option.trojan"));
  // The refused option leaves the menu open, and the next click relies on that to find its option
  // in the same menu.
  EXPECT_TRUE(s->isOpen());
  click(s->menu()->findChild<QWidget*>("zorva_selector.option.vmess"));
  QApplication::processEvents();
  // The value is the option's lower-case key, while the field shows its display label.
  EXPECT_EQ(s->params().value, QString("vmess"));
  EXPECT_EQ(s->fieldText(), "VMess");
}
