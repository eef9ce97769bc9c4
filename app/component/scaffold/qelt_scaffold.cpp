/*
 * Stacks an app bar over a padded body and fills the background behind both. Missing parts are
 * replaced at construction, so appBar() and body() return a widget even when none was given.
 */
#include "component/scaffold/qelt_scaffold.h"

#include <QPainter>
#include <QVBoxLayout>

#include "component/scaffold/qelt_app_bar.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"

namespace zorva {

QeltScaffold::QeltScaffold(QeltScaffoldParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("qelt_scaffold");
  appBar_ = p_.appBar ? p_.appBar : new QeltAppBar({}, nullptr, clock);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(appBar_);
  auto* holder = new QWidget();
  auto* hl = new QVBoxLayout(holder);
  // Margins are taken once, here; insets() computes its default anew on each call, so a later
  // result may differ from the layout.
  hl->setContentsMargins(insets().margins().toMargins());
  if (!p_.body) p_.body = new QWidget();
  hl->addWidget(p_.body);
  l->addWidget(holder, 1);
}

ui::ZorvaInsets QeltScaffold::insets() const {
  if (p_.insets) return *p_.insets;
  const auto& s = spacingOf(this);
  return {s.xl, 0, s.xl, getPaddingBottom(this)};
}

void QeltScaffold::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), p_.backgroundColor.value_or(colorsOf(this).white));
}

}  // namespace zorva
