/*
 * Checks that the accessible names of the toolkit's close, back and delete buttons follow the
 * installed translation. Each table row builds one component and returns its button. The test
 * builds it first with no translator and then again with the German one installed, and compares
 * both names. As the second widget is made after the translator goes in, nothing here covers
 * widgets that already exist when the language changes.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QTranslator>

#include "components/common/zorva_round_action.h"
#include "components/modal/zorva_modal.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "components/upload/zorva_upload_picture.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

namespace {
// A German catalogue of the package's standard action labels.
class GermanTexts : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char*, int) const override {
    // A null string tells Qt that this catalogue has no entry, and Qt then falls back to the
    // source text.
    if (QString(context) != "ZorvaUi") return {};
    QString s(source);
    if (s == "Close") return "Schließen";
    if (s == "Back") return "Zurück";
    if (s == "Delete") return "Löschen";
    return {};
  }
  // The base class calls a translator without a loaded file empty; this one keeps its texts in
  // code.
  bool isEmpty() const override { return false; }
};
}  // namespace

class ToolkitTextsTest : public ZorvaUiTest {};

TEST_F(ToolkitTextsTest, StandardActionLabelsFollowTheInstalledTranslation) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget*)> build;
    QString english, german;
  } cases[] = {
      {"modal close",
       [](QWidget* h) -> QWidget* {
         ZorvaModalParams p;
         p.title = "T";
         p.content = new QLabel("x");
         return (new ZorvaModal(p, h))->closeButton();
       },
       "Close", "Schließen"},
      {"breadcrumb back",
       [](QWidget* h) -> QWidget* {
         ZorvaBreadcrumbParams p;
         p.items = {"Home"};
         p.onBack = [] {};
         return (new ZorvaBreadcrumb(p, h))->findChild<QWidget*>("zorva_breadcrumb.back");
       },
       "Back", "Zurück"},
      {"upload delete",
       [](QWidget* h) -> QWidget* {
         ZorvaUploadPictureTileParams p;
         p.status = ZorvaUploadPictureTileStatus::error;
         p.caption = "a.png";
         p.onDelete = [] {};
         return (new ZorvaUploadPictureTile(p, h))
             ->findChild<QWidget*>("zorva_upload_picture.error_delete_action");
       },
       "Delete", "Löschen"},
  };
  GermanTexts german;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.build(host_);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->accessibleName(), c.english);
    QCoreApplication::installTranslator(&german);
    QWidget* translated = c.build(host_);
    // The translator must be out again before the next row, whose first build expects the English
    // text.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(translated->accessibleName(), c.german);
  }
}
