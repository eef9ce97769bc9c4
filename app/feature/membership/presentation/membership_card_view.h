#pragma once
// One membership line as a card: its picture (faded without a membership),
// name, "Active" badge, status or expiry line, "Manage" for an active
// subscription and an optional "Get now". Drawn at 335 x 372 and scaled to
// its width (at most 335).
#include <QDateTime>
#include <QPainter>
#include <QString>
#include <functional>
#include <optional>

#include "core/model/enums.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltTextButton;
class Translations;

// The card picture of a line, painted from the line's colours.
void paintMembershipCardPicture(QPainter& p, const QRectF& box, LineType line);

struct MembershipCardViewParams {
  LineType lineType = LineType::pro;
  QString imagePath;
  MembershipStatus status = MembershipStatus::none;
  std::optional<QDateTime> expiresAt;
  bool isSubscription = false;
  std::optional<std::int64_t> userId;
  bool showGetButton = false;
  // Runs in place of opening the purchase sheet.
  std::function<void()> onGet;
};

// The status line of a card in the given translations.
QString membershipCardStatusText(const Translations& t, MembershipStatus status,
                                 const std::optional<QDateTime>& expiresAt);

class MembershipCardView : public ConsumerWidget {
 public:
  static constexpr double kDesignWidth = 335;
  static constexpr double kDesignHeight = 372;

  MembershipCardView(ProviderContainer& container, MembershipCardViewParams params, QWidget* parent = nullptr);

  const MembershipCardViewParams& params() const { return p_; }
  bool showsBadge() const;
  bool showsManage() const;
  QString statusText() const { return statusText_; }
  QeltTextButton* manageButton() const { return manage_; }
  QWidget* getButton() const { return get_; }
  // Opens the web membership page signed in (not awaited).
  void openMembershipWebsite();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double scale() const;
  QRectF designBox() const;
  void placeChildren();

  MembershipCardViewParams p_;
  QString statusText_;
  QString badgeText_;
  QeltTextButton* manage_ = nullptr;
  QWidget* get_ = nullptr;
};

}  // namespace zorva
