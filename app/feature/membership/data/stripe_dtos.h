#pragma once

#include <QString>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

// Body of the checkout-session request.
struct CreateCheckoutSessionRequest {
  MembershipTypeName membershipTypeName = MembershipTypeName::premiumY1;
  bool subscription = false;

  bool operator==(const CreateCheckoutSessionRequest&) const = default;
  json::OrderedJson toJson() const;
  QString toString() const;
};

// The checkout page's address. Never logged.
struct StripeCheckoutUrlResponse {
  QString checkoutUrl;

  bool operator==(const StripeCheckoutUrlResponse&) const = default;
  // Throws std::invalid_argument unless "checkoutUrl" is a text.
  static StripeCheckoutUrlResponse fromJson(const json::Json& j);
};

// The billing portal's address. Never logged.
struct StripePortalUrlResponse {
  QString portalUrl;

  bool operator==(const StripePortalUrlResponse&) const = default;
  // Throws std::invalid_argument unless "portalUrl" is a text.
  static StripePortalUrlResponse fromJson(const json::Json& j);
};

}  // namespace zorva
