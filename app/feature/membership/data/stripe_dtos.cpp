/*
 * Writes the checkout request as JSON and reads the single link out of each session answer.
 */
#include "feature/membership/data/stripe_dtos.h"

namespace zorva {

// Both keys are written every time; a one-off purchase sends subscription as false instead of
// leaving it out.
json::OrderedJson CreateCheckoutSessionRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["membershipTypeName"] = json::str(wireName(membershipTypeName));
  o["subscription"] = subscription;
  return o;
}

QString CreateCheckoutSessionRequest::toString() const {
  return "CreateCheckoutSessionRequest(membershipTypeName: " + enumText(membershipTypeName) +
         ", subscription: " + (subscription ? "true" : "false") + ")";
}

// The object check comes before the key lookup, so an answer of another shape, such as a list, is
// refused under the name given here.
StripeCheckoutUrlResponse StripeCheckoutUrlResponse::fromJson(const json::Json& j) {
  json::requireObject(j, "checkout session");
  return {json::requireLink(j, "checkoutUrl")};
}

StripePortalUrlResponse StripePortalUrlResponse::fromJson(const json::Json& j) {
  json::requireObject(j, "portal session");
  return {json::requireLink(j, "portalUrl")};
}

}  // namespace zorva
