/*
 * Paints the line status, the connected check and the country flags from SVG resources. Drawing
 * goes through svgRenderer(), which shares one renderer per resource path among the widgets. Flags
 * live in a separate resource file beside the executable, registered the first time hasFlag() gets
 * a well-formed code; a code without a picture is drawn as a grey plate.
 */
#include "feature/connection/presentation/ui/node_status_icons.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QResource>
#include <QSvgRenderer>

#include "gen/assets.gen.h"

namespace zorva {
namespace {

// Parses each resource once and keeps the renderer for the life of the process. Callers share it,
// so a setting changed on it holds for later users of the same path. The hash has no lock: call
// this from the GUI thread.
QSvgRenderer* svgRenderer(const QString& resource) {
  static QHash<QString, QSvgRenderer*> renderers;
  auto it = renderers.find(resource);
  if (it != renderers.end()) return *it;
  auto* r = new QSvgRenderer(resource);
  r->setAspectRatioMode(Qt::KeepAspectRatio);
  renderers.insert(resource, r);
  return r;
}

bool registerCountryFlags() {
  // The static runs the registration once; a failed attempt is not repeated. The application
  // object must exist by then, as the path is built from its directory.
  static const bool registered = QResource::registerResource(QCoreApplication::applicationDirPath() +
                                                             QStringLiteral("/country_flags.rcc"));
  return registered;
}

QString flagResource(const QString& code) {
  // "us" becomes ":/flags/US.svg".
  return QStringLiteral(":/flags/") + code.toUpper() + QStringLiteral(".svg");
}

}  // namespace

DesktopNodeStatusIcon::DesktopNodeStatusIcon(NodeStatusColor status, QWidget* parent)
    : QWidget(parent), status_(status) {
  setFixedSize(20, 20);
  setAttribute(Qt::WA_TranslucentBackground);
}

void DesktopNodeStatusIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Any status other than green or yellow gets the busy picture.
  const SvgGenImage& picture = status_ == NodeStatusColor::green    ? assets::svg::lineExcellent
                               : status_ == NodeStatusColor::yellow ? assets::svg::lineGood
                                                                    : assets::svg::lineBusy;
  svgRenderer(picture.resource())->render(&p, QRectF(0, 0, 20, 20));
}

DesktopConnectedNodeIcon::DesktopConnectedNodeIcon(QWidget* parent) : QWidget(parent) {
  setFixedSize(20, 20);
  setAttribute(Qt::WA_TranslucentBackground);
}

void DesktopConnectedNodeIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  svgRenderer(assets::svg::nodeListConnectedCheck.resource())->render(&p, QRectF(1, 1, 18, 18));
}

CountryFlag::CountryFlag(const QString& countryCode, QWidget* parent)
    : QWidget(parent), code_(countryCode.toUpper()) {
  setFixedSize(24, 18);
  setAttribute(Qt::WA_TranslucentBackground);
}

bool CountryFlag::hasFlag(const QString& countryCode) {
  // Two letters only: the code names a file of the resource, nothing else.
  if (countryCode.size() != 2 || !countryCode[0].isLetter() || !countryCode[1].isLetter()) return false;
  // Registration has to come before the lookup, as the path does not resolve until the file is
  // registered.
  registerCountryFlags();
  return QFile::exists(flagResource(countryCode));
}

void CountryFlag::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath plate;
  plate.addRoundedRect(QRectF(rect()), 3, 3);
  p.setClipPath(plate);
  if (hasFlag(code_)) {
    QSvgRenderer* r = svgRenderer(flagResource(code_));
    // Stretches the flag over the whole widget, whatever its proportions: 24 by 18 by default, 35
    // by 24 in a node row.
    r->setAspectRatioMode(Qt::IgnoreAspectRatio);
    r->render(&p, QRectF(rect()));
  } else {
    p.fillPath(plate, QColor(0xE4, 0xE4, 0xE7));
  }
  // A hairline keeps white flags apart from the white pane.
  p.setClipping(false);
  p.setPen(QPen(QColor(0, 0, 0, 24), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the one-pixel line on whole pixels inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

}  // namespace zorva
