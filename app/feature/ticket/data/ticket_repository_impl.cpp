/*
 * Joins the support endpoints with the local cache: reads are streams from the cache, while
 * network calls write their answers into it through the DAO. List refreshes run one at a time
 * under a lock, and an answer is stored only if the session in which it was asked for is still
 * current. A reply may first appear as a local row with a negative id, which is removed on success
 * or marked failed, and a detached fetch then brings in the server's copy. Operations catch an
 * exception, log what concerns attachments and rethrow it as a failure.
 */
#include "feature/ticket/data/ticket_repository_impl.h"

#include <atomic>

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"
#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "feature/ticket/data/diagnose_log.h"
#include "platform/async/detached_task.h"
#include "platform/rest/rest_error.h"

namespace zorva {
namespace {

// Gives "null" when the exchange ended without a status, for instance when no response arrived.
QString statusCodeText(const rest::RestErrorPtr& e) {
  if (e && e->response && e->response->statusCode) return QString::number(*e->response->statusCode);
  return QStringLiteral("null");
}

// The merge after a reply: its outcome is not the reply's.
QCoro::Task<> mergeAfterReply(std::shared_ptr<TicketRepositoryImpl> self, std::int64_t ticketId) {
  // Runs detached, so no caller is left to receive an exception; it is logged here instead. The
  // shared pointer parameter keeps the repository alive until the fetch ends.
  try {
    co_await self->getTicketById(ticketId);
  } catch (...) {
    Logger::logPlatformDispatcherError(std::current_exception());
  }
}

}  // namespace

// The DAO refers to the database owned by database_, so that member has to be initialised before
// dao_ and live at least as long. A failure to mark old replies is only logged, since the
// repository can work without it.
TicketRepositoryImpl::TicketRepositoryImpl(std::shared_ptr<TicketApi> api,
                                           std::shared_ptr<db::AppDatabase> database, SessionStamp session)
    : api_(std::move(api)), database_(std::move(database)), dao_(*database_), session_(std::move(session)) {
  try {
    const int failed = dao_.failInterruptedSends();
    if (failed > 0) logger().info("Marked " + QString::number(failed) + " interrupted replies as failed");
  } catch (...) {
    logger().warning("Cannot mark interrupted replies as failed", LogError(std::current_exception()));
  }
}

// Gives ids that are negative and strictly falling within the process, even for two replies in one
// millisecond or a clock set back. From a start of 0, time 1000 gives -1000; a second call at 1000
// gives -1001, and one at 900 then gives min(-900, -1002) = -1002. When another thread wins the
// exchange, previous is reloaded and the id worked out again.
std::int64_t TicketRepositoryImpl::nextLocalMessageId(std::int64_t nowMs) {
  static std::atomic<std::int64_t> last{0};
  std::int64_t previous = last.load();
  std::int64_t next = 0;
  do {
    next = std::min(-nowMs, previous - 1);
  } while (!last.compare_exchange_weak(previous, next));
  return next;
}

QCoro::Task<bool> TicketRepositoryImpl::hasCachedData() {
  try {
    co_return dao_.hasCachedData();
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
}

QCoro::Task<> TicketRepositoryImpl::refresh() {
  // Declared before the guard, so it is destroyed after it: the repository, and the lock in it,
  // still exist when the guard lets go.
  auto self = shared_from_this();
  auto guard = co_await lock_.lock();
  co_await fetchAndStore();
}

QCoro::Task<> TicketRepositoryImpl::fetchAndStore() {
  // Taken before the request, so that a list arriving after the session ended is dropped rather
  // than written into the cache. That case returns normally, without a failure.
  const int session = session_.take();
  std::exception_ptr error;
  try {
    const auto page = co_await api_->listTicketsByUser();
    if (!session_.isCurrent(session)) {
      logger().debug("Discarded a ticket list from an ended session");
      co_return;
    }
    // The whole page is converted before the cache is touched, so an entry that cannot be
    // converted leaves the old list in place.
    std::vector<TicketModel> tickets;
    tickets.reserve(page.content().size());
    for (const auto& dto : page.content()) tickets.push_back(TicketModel::fromDto(dto));
    dao_.saveTickets(tickets);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<> TicketRepositoryImpl::createTicket(CreateTicketRequest request) {
  auto self = shared_from_this();
  const auto ids = request.logAttachmentIds.value_or(std::vector<std::int64_t>{});
  const bool binds = !ids.empty();
  if (binds) logger().debug(kDiagnose + " Binding attachment to new ticket: attachmentIds=" + idListText(ids));
  std::exception_ptr error;
  try {
    co_await api_->createTicket(request);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    // Rethrown to sort it by type: a failed exchange is mapped by throwRepositoryFailure, anything
    // else goes out as unexpected. The attachment log lines appear only when the request bound
    // attachments.
    try {
      std::rethrow_exception(error);
    } catch (const rest::RestException& e) {
      if (binds) {
        logger().warning(kDiagnose + " Failed to bind attachment to new ticket: type=" + enumName(e.error()->type) +
                         ", statusCode=" + statusCodeText(e.error()));
      }
      throwRepositoryFailure(error);
    } catch (...) {
      if (binds) {
        logger().error(kDiagnose + " Failed to bind attachment to new ticket: errorType=" + errorTypeName(error),
                       LogError(error));
      }
      throwUnexpected(error);
    }
  }
  if (binds) logger().debug(kDiagnose + " Attachment bound to new ticket: attachmentIds=" + idListText(ids));
  // From here on the ticket exists on the server. A failed refresh is therefore logged and not
  // thrown, since the caller would otherwise take the creation as failed and might send it again.
  std::shared_ptr<const Failure> refreshFailure;
  try {
    co_await refresh();
  } catch (const FailureException& e) {
    refreshFailure = e.failure();
  }
  if (refreshFailure) {
    logger().warning(QString(binds ? "[Diagnose] " : "") +
                         "Ticket created but refresh failed: errorType=" + failureTypeName(*refreshFailure),
                     LogError(refreshFailure));
  }
}

QCoro::Task<TicketModel> TicketRepositoryImpl::getTicketById(std::int64_t id) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const int session = session_.take();
    const auto dto = co_await api_->getTicketById(id);
    auto model = TicketModel::fromDto(dto);
    // After a session change the ticket is still returned to the caller, but not stored.
    if (session_.isCurrent(session)) dao_.saveTicket(model);
    co_return model;
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

// Swallows its own error, so that the failure of the reply itself is the one that reaches the
// caller.
void TicketRepositoryImpl::markFailed(std::int64_t localId, std::int64_t ticketId) {
  try {
    dao_.updateMessageStatus(localId, ticketId);
  } catch (...) {
    logger().warning("Cannot mark the reply as failed", LogError(std::current_exception()));
  }
}

// Runs in a fixed order: show the local row, upload the images, send the reply, remove the row,
// start the merge. An error in the upload or the send marks the row failed and leaves it in the
// chat.
QCoro::Task<> TicketRepositoryImpl::replyByUser(std::int64_t ticketId, UserReplyRequest request) {
  auto self = shared_from_this();
  const bool hasImages = request.localImagePaths && !request.localImagePaths->isEmpty();
  const auto ids = request.logAttachmentIds.value_or(std::vector<std::int64_t>{});
  const bool binds = !ids.empty();
  // Text or images without an attachment give a local row; a reply that binds attachment 5 gives
  // none, whatever its text, and neither does an empty reply.
  const bool showsLocal = !binds && (!request.content.isEmpty() || hasImages);
  const QDateTime now = database_->now();
  const std::int64_t localId = nextLocalMessageId(now.toMSecsSinceEpoch());
  const QString ticketText = QString::number(ticketId);

  if (showsLocal) {
    TicketMessageModel local;
    local.id = localId;
    local.ticketId = ticketId;
    local.content = request.content;
    // Until the upload is done the row holds the local file paths, so the chat has images to refer
    // to at once.
    local.images = request.localImagePaths;
    local.senderType = SenderType::user;
    local.localStatus = TicketMessageLocalStatus::sending;
    local.createdAt = now;
    dao_.addMessageToTicket(ticketId, local);
  }

  std::exception_ptr error;
  try {
    // A copy takes the uploaded ids, which must be there before the reply is sent because the
    // reply refers to the images by id.
    UserReplyRequest toSend = request;
    if (hasImages) {
      auto files = co_await readMultipartFileParts(*request.localImagePaths);
      toSend.imageAssetIds = co_await createImage(std::move(files));
    }
    if (binds) {
      logger().debug(kDiagnose + " Binding attachment to ticket reply: ticketId=" + ticketText +
                     ", attachmentIds=" + idListText(ids));
    }
    co_await api_->replyByUser(ticketId, toSend);
    if (binds) {
      logger().debug(kDiagnose + " Attachment bound to ticket reply: ticketId=" + ticketText +
                     ", attachmentIds=" + idListText(ids));
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const rest::RestException& e) {
      if (binds) {
        logger().warning(kDiagnose + " Failed to bind attachment to ticket reply: ticketId=" + ticketText +
                         ", type=" + enumName(e.error()->type) + ", statusCode=" + statusCodeText(e.error()));
      }
      if (showsLocal) markFailed(localId, ticketId);
      throwRepositoryFailure(error);
    } catch (const FailureException&) {
      // Comes from createImage, which has already mapped its error; it goes on unchanged so that a
      // code such as imageSizeExceeded is not lost.
      if (showsLocal) markFailed(localId, ticketId);
      throw;
    } catch (...) {
      if (binds) {
        logger().error(kDiagnose + " Failed to bind attachment to ticket reply: ticketId=" + ticketText +
                           ", errorType=" + errorTypeName(error),
                       LogError(error));
      }
      if (showsLocal) markFailed(localId, ticketId);
      throwUnexpected(error);
    }
  }
  // The row must go before the merge: saveTicket spares rows still marked as sending, so the
  // message would show twice, once as the local row and once as the server's. An error here is
  // only logged, because the reply has been sent.
  if (showsLocal) {
    try {
      dao_.deleteMessage(localId);
    } catch (...) {
      Logger::logPlatformDispatcherError(std::current_exception());
    }
  }
  // Not awaited, so the reply completes without waiting for the fetch. The merge writes the ticket
  // row, and that makes the streams emit.
  startTask("ticket_repository_impl: mergeAfterReply", mergeAfterReply(self, ticketId));
}

QCoro::Task<> TicketRepositoryImpl::deleteMessage(std::int64_t messageId) {
  try {
    dao_.deleteMessage(messageId);
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
  co_return;
}

QCoro::Task<std::vector<std::int64_t>> TicketRepositoryImpl::createImage(std::vector<MultipartFilePart> files) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const auto answer = co_await api_->createImage(QStringLiteral("TICKET"), std::move(files));
    std::vector<std::int64_t> ids;
    ids.reserve(answer.images.size());
    for (const auto& image : answer.images) ids.push_back(image.id);
    co_return ids;
  } catch (...) {
    error = std::current_exception();
  }
  // Only a failed exchange gets the image-specific mapping. The FailureException thrown in that
  // handler leaves the function, as the empty handler beside it takes only what the try block
  // throws; other errors fall through to throwUnexpected.
  try {
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    // A bare 413 means the images were too large for this endpoint.
    throw FailureException(
        HttpExceptionMapper::mapHttpExceptionToFailure(e.error(), makeStackTrace({}), ErrorCode::imageSizeExceeded));
  } catch (...) {
  }
  throwUnexpected(error);
}

const Provider<std::shared_ptr<TicketRepository>> ticketRepositoryProvider(
    "ticketRepositoryProvider", [](Ref ref) -> std::shared_ptr<TicketRepository> {
      // The API is watched and the database only read, so a new HTTP client rebuilds the
      // repository while a change of the database provider does not.
      return std::make_shared<TicketRepositoryImpl>(
          ref.watch(ticketApiProvider), ref.read(db::appDatabaseProvider), SessionStamp::of(ref.container()));
    });

}  // namespace zorva
