/*
 * Supplies button labels either from the installed translators, with the English source text as
 * the fallback, or directly from a given locale.
 */
#include "foundation/text/zorva_toolkit_texts.h"

#include <QCoreApplication>

namespace zorva::ui {

QString zorvaCloseButtonLabel() { return QCoreApplication::translate("ZorvaUi", "Close"); }
QString zorvaCloseButtonLabel(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Chinese:
      // Only the Traditional Han script selects the traditional form; Chinese in another script
      // reads as simplified.
      return locale.script() == QLocale::TraditionalHanScript ? QStringLiteral("關閉") : QStringLiteral("关闭");
    case QLocale::Russian:
      return QStringLiteral("Закрыть");
    default:
      return QStringLiteral("Close");
  }
}
QString zorvaBackButtonLabel() { return QCoreApplication::translate("ZorvaUi", "Back"); }
QString zorvaDeleteButtonLabel() { return QCoreApplication::translate("ZorvaUi", "Delete"); }

}  // namespace zorva::ui
