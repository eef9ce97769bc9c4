#pragma once
// The small pictures of the server list and the location menu: a node's line
// status, the check of the connected node and a country's flag.
#include <QWidget>

#include "core/model/enums.h"

namespace zorva {

class DesktopNodeStatusIcon : public QWidget {
 public:
  explicit DesktopNodeStatusIcon(NodeStatusColor status, QWidget* parent = nullptr);
  NodeStatusColor status() const { return status_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  NodeStatusColor status_;
};

class DesktopConnectedNodeIcon : public QWidget {
 public:
  explicit DesktopConnectedNodeIcon(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// 24 × 18 with slightly rounded corners; an unknown code draws a grey plate.
class CountryFlag : public QWidget {
 public:
  explicit CountryFlag(const QString& countryCode, QWidget* parent = nullptr);
  QString countryCode() const { return code_; }
  // Whether the flag set has a picture for the code.
  static bool hasFlag(const QString& countryCode);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString code_;
};

}  // namespace zorva
