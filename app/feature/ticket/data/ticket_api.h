#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/data/dtos/page_dto.h"
#include "core/data/multipart_body.h"
#include "feature/ticket/data/dtos/image_create_response.h"
#include "feature/ticket/data/dtos/ticket_dto.h"
#include "feature/ticket/data/dtos/ticket_log_attachment_dto.h"
#include "feature/ticket/data/dtos/ticket_requests.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The support endpoints of the signed-in user, on the shared client. Every
// call throws rest::RestException for a failed exchange and
// std::invalid_argument for an answer that does not fit its record (an
// empty body included). Nothing is retried or mapped here.
class TicketApi {
 public:
  explicit TicketApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~TicketApi() = default;

  // The backend's default first page: no page or size is sent.
  virtual QCoro::Task<PageDto<TicketDto>> listTicketsByUser();
  virtual QCoro::Task<> createTicket(CreateTicketRequest request);
  virtual QCoro::Task<TicketDto> getTicketById(std::int64_t id);
  virtual QCoro::Task<> replyByUser(std::int64_t id, UserReplyRequest request);
  // "image_type" first, then one "images" part per file, in order.
  virtual QCoro::Task<ImageCreateResponse> createImage(QString imageType, std::vector<MultipartFilePart> files);

  virtual QCoro::Task<TicketLogAttachmentUploadDto> createTicketLogAttachment(
      CreateTicketLogAttachmentRequest request, CancellationToken cancelToken = {});
  virtual QCoro::Task<TicketLogAttachmentPartUrlsDto> createTicketLogAttachmentPartUrls(
      std::int64_t attachmentId, TicketLogAttachmentPartUrlsRequest request, CancellationToken cancelToken = {});
  virtual QCoro::Task<TicketLogAttachmentUploadDto> completeTicketLogAttachment(
      std::int64_t attachmentId, CompleteTicketLogAttachmentRequest request, CancellationToken cancelToken = {});
  virtual QCoro::Task<TicketLogAttachmentUploadStatusDto> getTicketLogAttachmentUploadStatus(
      std::int64_t attachmentId, CancellationToken cancelToken = {});

 private:
  std::shared_ptr<rest::RestClient> client_;
};

// Rebuilt with the shared HTTP client.
extern const Provider<std::shared_ptr<TicketApi>> ticketApiProvider;

}  // namespace zorva
