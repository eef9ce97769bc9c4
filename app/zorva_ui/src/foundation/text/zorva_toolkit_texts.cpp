#include "foundation/text/zorva_toolkit_texts.h"

#include <QCoreApplication>

namespace zorva::ui {

QString zorvaCloseButtonLabel() { return QCoreApplication::translate("ZorvaUi", "Close"); }
QString zorvaBackButtonLabel() { return QCoreApplication::translate("ZorvaUi", "Back"); }
QString zorvaDeleteButtonLabel() { return QCoreApplication::translate("ZorvaUi", "Delete"); }

}  // namespace zorva::ui
