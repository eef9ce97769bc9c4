/*
 * Turns each support operation into one HTTP request on the shared client and reads the JSON
 * answer into a typed record. Each coroutine builds its options, awaits the fetch and then awaits
 * the reader; the calls that return nothing stop after the fetch and do not look at the answer.
 * Failures pass through the awaits to the caller. The log attachment calls share an id: creation
 * comes first, and part URLs, completion and upload status are then asked for by that id.
 */
#include "feature/ticket/data/ticket_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {
namespace {

const QString kTickets = QStringLiteral("/api/v1/private/tickets");
const QString kAttachments = QStringLiteral("/api/v1/private/ticket-log-attachments");

// Puts the caller's token on a finished request. The options come in by value, so the result of
// jsonRequest is changed and handed back without touching another object. Only the log attachment
// calls go through here; the ticket, reply and image calls carry no token.
rest::RequestOptions cancellable(rest::RequestOptions o, const CancellationToken& token) {
  o.cancelToken = token;
  return o;
}

}  // namespace

QCoro::Task<PageDto<TicketDto>> TicketApi::listTicketsByUser() {
  // The coroutine frame holds its own reference to the client, so the client stays alive if this
  // object goes away while the request is in flight. For the same reason nothing after the await
  // may use a member; the other calls here keep to this too.
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("GET", kTickets));
  // Asked for without a page size: the answer's page is kept as it comes.
  co_return co_await readJsonPage<TicketDto>(response, kWholePage,
                                             [](const nlohmann::json& j) { return TicketDto::fromJson(j); });
}

QCoro::Task<> TicketApi::createTicket(CreateTicketRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("POST", kTickets, request.toJson()));
}

QCoro::Task<TicketDto> TicketApi::getTicketById(std::int64_t id) {
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("GET", kTickets + "/" + QString::number(id)));
  co_return co_await readJson<TicketDto>(response, TicketDto::fromJson);
}

QCoro::Task<> TicketApi::replyByUser(std::int64_t id, UserReplyRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("POST", kTickets + "/" + QString::number(id) + "/replies", request.toJson()));
}

QCoro::Task<ImageCreateResponse> TicketApi::createImage(QString imageType, std::vector<MultipartFilePart> files) {
  // The Content-Type below must come from the same body object as the bytes, because it names the
  // boundary that separates the parts. A new boundary is made for each call.
  const auto body = buildMultipartBody({{"image_type", imageType}}, "images", files, newMultipartBoundary());
  rest::RequestOptions o;
  o.method = "POST";
  o.path = "/api/v1/private/images";
  o.headers.set("Content-Type", body.contentType());
  o.body = body.bytes;
  auto client = client_;
  const auto response = co_await client->fetch(std::move(o));
  co_return co_await readJson<ImageCreateResponse>(response, ImageCreateResponse::fromJson);
}

QCoro::Task<TicketLogAttachmentUploadDto> TicketApi::createTicketLogAttachment(
    CreateTicketLogAttachmentRequest request, CancellationToken cancelToken) {
  auto client = client_;
  const auto response =
      co_await client->fetch(cancellable(jsonRequest("POST", kAttachments, request.toJson()), cancelToken));
  co_return co_await readJson<TicketLogAttachmentUploadDto>(response, TicketLogAttachmentUploadDto::fromJson);
}

QCoro::Task<TicketLogAttachmentPartUrlsDto> TicketApi::createTicketLogAttachmentPartUrls(
    std::int64_t attachmentId, TicketLogAttachmentPartUrlsRequest request, CancellationToken cancelToken) {
  auto client = client_;
  // Attachment 7 gives /api/v1/private/ticket-log-attachments/7/parts.
  const auto path = kAttachments + "/" + QString::number(attachmentId) + "/parts";
  const auto response = co_await client->fetch(cancellable(jsonRequest("POST", path, request.toJson()), cancelToken));
  co_return co_await readJson<TicketLogAttachmentPartUrlsDto>(response, TicketLogAttachmentPartUrlsDto::fromJson);
}

QCoro::Task<TicketLogAttachmentUploadDto> TicketApi::completeTicketLogAttachment(
    std::int64_t attachmentId, CompleteTicketLogAttachmentRequest request, CancellationToken cancelToken) {
  auto client = client_;
  const auto path = kAttachments + "/" + QString::number(attachmentId);
  const auto response =
      co_await client->fetch(cancellable(jsonRequest("PATCH", path, request.toJson()), cancelToken));
  co_return co_await readJson<TicketLogAttachmentUploadDto>(response, TicketLogAttachmentUploadDto::fromJson);
}

QCoro::Task<TicketLogAttachmentUploadStatusDto> TicketApi::getTicketLogAttachmentUploadStatus(
    std::int64_t attachmentId, CancellationToken cancelToken) {
  auto client = client_;
  const auto path = kAttachments + "/" + QString::number(attachmentId) + "/upload-session";
  const auto response = co_await client->fetch(cancellable(jsonRequest("GET", path), cancelToken));
  co_return co_await readJson<TicketLogAttachmentUploadStatusDto>(response, TicketLogAttachmentUploadStatusDto::fromJson);
}

const Provider<std::shared_ptr<TicketApi>> ticketApiProvider("ticketApiProvider", [](Ref ref) {
  return std::make_shared<TicketApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
