#pragma once
// Default accessibility texts of the package's standard actions, looked up in
// the installed translators (context "ZorvaUi") so that they follow the locale.
#include <QLocale>
#include <QString>

namespace zorva::ui {

QString zorvaCloseButtonLabel();
// The close label in one of the four interface languages (Simplified and
// Traditional Chinese, Russian, English; others read English). No translator
// is installed for "ZorvaUi", so callers that follow the app's language pass it.
QString zorvaCloseButtonLabel(const QLocale& locale);
QString zorvaBackButtonLabel();
QString zorvaDeleteButtonLabel();

}  // namespace zorva::ui
