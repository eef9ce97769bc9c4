#pragma once
// The privacy policy and the terms of service as the app shell's routes show
// them: a dialog over the desktop shell, else a sheet page. Watches the
// translations, so the dialog's title and close label follow the language.
#include "platform/state/async_providers.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class RoutePageRegistry;

class LegalDocumentPage : public ConsumerWidget {
 public:
  bool asDialog() const { return asDialog_; }
  QWidget* frame() const { return frame_; }

  QSize sizeHint() const override;

 protected:
  LegalDocumentPage(ProviderContainer& container, bool asDialog, const FutureProvider<QString>& document,
                    QWidget* parent);
  virtual QString title() const = 0;
  void build() override;

 private:
  bool asDialog_;
  const FutureProvider<QString>* document_;
  QWidget* frame_ = nullptr;
  QString shownTitle_;
};

class PrivacyPolicy : public LegalDocumentPage {
 public:
  PrivacyPolicy(ProviderContainer& container, bool asDialog, QWidget* parent = nullptr);

 protected:
  QString title() const override;
};

class TermsOfService : public LegalDocumentPage {
 public:
  TermsOfService(ProviderContainer& container, bool asDialog, QWidget* parent = nullptr);

 protected:
  QString title() const override;
};

// The pages of PrivacyPolicyRoute and TermsOfServiceRoute; the frame follows
// the width the route table decided by.
void registerDocumentPages(RoutePageRegistry& registry);

}  // namespace zorva
