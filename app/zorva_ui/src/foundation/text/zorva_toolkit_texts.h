#pragma once
// Default accessibility texts of the package's standard actions, looked up in
// the installed translators (context "ZorvaUi") so that they follow the locale.
#include <QString>

namespace zorva::ui {

QString zorvaCloseButtonLabel();
QString zorvaBackButtonLabel();
QString zorvaDeleteButtonLabel();

}  // namespace zorva::ui
