/*
 * Picks a built-in label by interface language, with English as the last branch of each choice.
 */
#include "core/localization/toolkit_labels.h"

namespace zorva {

QString toolkitLabel(ToolkitLabel label, AppLocale locale) {
  const bool zh = locale == AppLocale::zhHans, zht = locale == AppLocale::zhHant,
             ru = locale == AppLocale::ru;
  switch (label) {
    case ToolkitLabel::refresh:
      return zh ? "刷新" : zht ? "重新整理" : ru ? "Обновить" : "Refresh";
    case ToolkitLabel::back:
      return zh || zht ? "返回" : ru ? "Назад" : "Back";
    case ToolkitLabel::close:
      return zh ? "关闭" : zht ? "關閉" : ru ? "Закрыть" : "Close";
    // Close and dismiss share their Chinese and Russian texts and differ only in English.
    case ToolkitLabel::dismiss:
      return zh ? "关闭" : zht ? "關閉" : ru ? "Закрыть" : "Dismiss";
  }
  // Reached only for a value outside the enumeration.
  return {};
}

}  // namespace zorva
