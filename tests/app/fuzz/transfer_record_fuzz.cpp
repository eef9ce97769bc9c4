// The JSON readers of the transfer records the backend sends. The first byte
// picks the record family, the rest is the JSON text. A reader must either
// build a record or refuse with std::invalid_argument; a record it built and
// can write reads back equal.
#include <QByteArray>
#include <QJsonDocument>
#include <QVariantMap>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/dtos/page_dto.h"
#include "core/network/bad_request_error_response.h"
#include "core/network/pow_challenge.h"
#include "feature/app_update/data/app_version_dtos.h"
#include "feature/device/data/list_devices_dto.h"
#include "feature/lucky_wheel/data/dtos/check_in_history_dto.h"
#include "feature/lucky_wheel/data/dtos/check_in_summary_dto.h"
#include "feature/membership/data/membership_balance_change_dto.h"
#include "feature/membership/data/stripe_dtos.h"
#include "feature/node/data/dtos/client_ip_info_dto.h"
#include "feature/node/data/dtos/host_info_dto.h"
#include "feature/node/data/dtos/line_dto.h"
#include "feature/node/data/dtos/list_lines_response.h"
#include "feature/node/data/dtos/node_dto.h"
#include "feature/node/data/dtos/protocol_config.h"
#include "feature/notification/data/dtos/notification_content_dto.h"
#include "feature/notification/data/dtos/notification_dto.h"
#include "feature/referral/data/dtos/referral_dtos.h"
#include "feature/ticket/data/dtos/image_create_response.h"
#include "feature/ticket/data/dtos/ticket_dto.h"
#include "feature/ticket/data/dtos/ticket_log_attachment_dto.h"
#include "feature/transaction/data/transaction_dto.h"
#include "feature/user/data/user_dtos.h"
#include "fuzz_check.h"

namespace {

using WireJson = nlohmann::json;
using namespace zorva;

// Runs what the record type offers, decided at compile time: toString() if there is one, and the
// round trip only for a type that has toJson(), a fromJson() taking this JSON type, and equality.
// A type lacking one of these still compiles and is only read.
template <typename T>
void exercise(const T& record) {
  if constexpr (requires { record.toString(); }) (void)record.toString();
  if constexpr (requires {
                  record.toJson();
                  T::fromJson(WireJson());
                  record == record;
                }) {
    // Going through text, not the JSON tree in memory, makes the comparison cover what would
    // really be sent.
    const std::string written = record.toJson().dump();
    const T again = T::fromJson(WireJson::parse(written));
    FUZZ_CHECK(again == record);
  }
}

using Reader = std::function<void(const WireJson&)>;

// Bodies read through Qt's JSON (error answers, challenges) as the REST layer
// hands them over.
QVariantMap variantMapOf(const WireJson& j) {
  // Text that Qt refuses, or whose top level is not an object, comes out as an empty map.
  return QJsonDocument::fromJson(QByteArray::fromStdString(j.dump())).toVariant().toMap();
}

template <typename T>
void readMapAs(const WireJson& j) {
  // Without this, an array or a number would reach the reader as an empty map, the same as {}.
  if (!j.is_object()) return;
  const T record = T::fromJson(variantMapOf(j));
  (void)record.toString();
  // A toJson() result that can dump() takes the way through text and variantMapOf again; any other
  // result is handed straight back to fromJson().
  if constexpr (requires { record.toJson().dump(); }) {
    FUZZ_CHECK(T::fromJson(variantMapOf(WireJson::parse(record.toJson().dump()))) == record);
  } else {
    FUZZ_CHECK(T::fromJson(record.toJson()) == record);
  }
}

template <typename T>
void readAs(const WireJson& j) {
  exercise(T::fromJson(j));
}

// Reads a page with T's own reader for its entries, then exercises each entry. The page itself is
// not written back.
template <typename T>
void readPageOf(const WireJson& j) {
  const auto page = PageDto<T>::fromJson(j, PageDto<T>::objectReader(T::fromJson));
  for (const T& item : page.content()) exercise(item);
}

// An empty reader marks the family that takes the bytes as they came.
const std::vector<Reader>& families() {
  // The position in this list is what the first input byte selects, so inserting, removing or
  // reordering entries changes which reader a saved input reaches. Even appending does, for bytes
  // that wrap around.
  static const std::vector<Reader> all{
      Reader(),
      readAs<ListLinesResponse>,
      readAs<LineDto>,
      readAs<NodeDto>,
      readAs<ProtocolConfig>,
      readAs<ClientIpInfoDto>,
      readAs<HostInfoDto>,
      readAs<UserDto>,
      readAs<SubscriptionDto>,
      readAs<UserLoginResponseDto>,
      readAs<NotificationDto>,
      readAs<NotificationContentDto>,
      readPageOf<NotificationDto>,
      readAs<MembershipBalanceChangeDto>,
      readPageOf<MembershipBalanceChangeDto>,
      readAs<StripeCheckoutUrlResponse>,
      readAs<StripePortalUrlResponse>,
      readAs<TicketMessageDto>,
      readAs<TicketDto>,
      readPageOf<TicketDto>,
      readAs<ImageCreateResponse>,
      readAs<ImageAssetDto>,
      readAs<TicketLogAttachmentUploadDto>,
      readAs<TicketLogAttachmentPartUrlDto>,
      readAs<TicketLogAttachmentPartUrlsDto>,
      readAs<TicketLogAttachmentUploadStatusDto>,
      readAs<TicketLogAttachmentDto>,
      readAs<TransactionDto>,
      readPageOf<TransactionDto>,
      readAs<ListDevicesDto>,
      readAs<ReferRewardDto>,
      readPageOf<ReferRewardDto>,
      readAs<ReferRewardStatDto>,
      readAs<DubLinkResponse>,
      readAs<AppVersionInfoDto>,
      readAs<AppDownloadAssetDto>,
      readAs<AppDownloadsDto>,
      readAs<AppVersionsResponseDto>,
      [](const WireJson& j) { (void)DateStringListConverter::fromJson(j); },
      readAs<CheckInHistoryDto>,
      readAs<LotteryRewardDto>,
      readAs<CheckInSummaryDto>,
      readMapAs<BadRequestErrorResponse>,
      readMapAs<PowChallengeResponse>,
  };
  return all;
}

}  // namespace

// Picks a reader by the first byte and gives it the rest. Returning normally means the input was
// read, refused or not JSON; a broken round trip aborts in FUZZ_CHECK.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The remainder keeps the index in range: with 44 entries, byte 46 selects index 2, LineDto.
  const Reader& read = families()[data[0] % families().size()];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  // Only std::invalid_argument counts as a refusal. Any other exception, the JSON library's own
  // type errors included, leaves this function and ends the run as a crash.
  try {
    // An empty std::function throws when called, so this family must be handled before read(j). It
    // gets the raw bytes, malformed JSON included.
    if (!read) {
      exercise(AppVersionsResponseDto::fromJsonText(QByteArray(text, static_cast<qsizetype>(length))));
      return 0;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of a throw. The
    // end pointer is needed because the input has no terminating zero.
    const WireJson j = WireJson::parse(text, text + length, nullptr, false);
    if (j.is_discarded()) return 0;
    read(j);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
