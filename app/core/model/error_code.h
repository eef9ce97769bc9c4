/*
 * Defines the error codes the client can recognise and the lookup from their wire text. The
 * enumerator names lead to that text, and errorCodeWireExceptions supplies it where a name would
 * not give the right spelling. Callers get an optional and must handle an empty one, since a
 * backend can send a code that is not listed here. AuthInterceptor relies on userNotFound to end a
 * session.
 */
#pragma once

// The backend's error codes, sent as "errorCode" in an error body. Not stored;
// new codes may be added anywhere.

#include <QVariant>
#include <optional>

#include "platform/enum/enum_meta.h"

namespace zorva {

// Pairs of enumerator name and the exact text the backend uses. A rule that breaks before each
// capital would turn invalid2FACode into INVALID2_F_A_CODE, which can never equal
// INVALID_2FA_CODE, so the pair states the text outright. The first half must match the
// enumerator's spelling in the list below.
inline std::vector<std::pair<QString, QString>> errorCodeWireExceptions() {
  return {{"invalid2FACode", "INVALID_2FA_CODE"}};
}
// The spelling of a name is part of the contract with the backend, including forms such as
// deviceAlreadyBindedByAnotherUser and dataQuotaExceed: userNotFound stands for USER_NOT_FOUND, so
// renaming an enumerator changes what is matched unless an exception pair keeps the old text. The
// value other is an ordinary code and no fallback; parseBackendErrorCode does not return it for
// unknown text.
ZORVA_ENUM_EX(
    ErrorCode, errorCodeWireExceptions, accountBalanceChangeInvalidAmount, accountBalanceChangeRecordNotFound,
    accountBalanceChangeRecordQueryFailed, accountBalanceChangeRecordSavingFailed,
    accountBalanceChangeUserRecordsNotFound, activeSubscriptionConflict, adLotteryQuotaExceeded,
    adLotteryRateLimitExceeded, adLotteryRecordNotFound, adVerificationFailed, accountDeleted,
    accountSuspended, belowMinimumWithdrawalAmount, codeAlreadyUsed, cacheOperationFailed,
    cannotUnbindCurrentDevice, careerNotFound, careerSavingFailed, careerValidationFailed,
    cloudflareTurnstileNullResponse, constantNotFound, databaseOperationFailed, dataQuotaExceed,
    deserializationFailed, deviceAlreadyBindedByAnotherUser, deviceNotFound, deviceQueryFailed,
    deviceQuotaExceed, deviceSavingFailed, deviceUpdateFailed, disposableEmailAddress, duplicateStripePriceId,
    duplicateSubscriptionFound, emailAlreadyExists, emailHistoryNotFound, emailHistorySavingFailed,
    emailHistoryValidationFailed, emailVerificationNotFound, emptyAdId, emptyEmailContent, fileSizeExceeded,
    fixedOffsetCreateFailed, idempotencyCacheError, idempotencyConcurrentRequest, idempotencyKeyInvalid,
    idempotencyKeyNotFound, idempotencyUserMismatch, illegalArgument, illegalCacheKey, illegalPortNumber,
    illegalState, illegalUserState, imageReadFailed, imageResizeFailed, imageSizeExceeded,
    insufficientLotteryBalance, userLotteryCoinRewardAlreadyGranted, insufficientWithdrawalBalance,
    internalAuthenticationFailed, invalid2FACode, invalidAccessToken, invalidAdId, invalidAspectRatio,
    invalidCountryCode, invalidDeviceId, invalidEmailAddress, invalidMembershipType,
    invalidPowChallengeResult, invalidReferCode, invalidRefreshToken, invalidTimezoneOffset, invalidTzid,
    invalidVerificationCode, jwtExpired, jwtProcessingError, jwtRefreshRateLimitExceeded, jwtUserIdMismatch,
    jwtValidationRateLimitExceeded, lineNotFound, lotteryBalanceNotFound, membershipNotFound,
    membershipTypeFieldCountMismatch, membershipTypeFieldParseError, membershipTypeFileEmpty,
    membershipTypeFileNotFound, membershipTypeHeaderMismatch, missingAccessToken, missingResume,
    missingTimezoneParam, nodeNotFound, noActiveMembershipFound, noWatchOpportunityAvailable,
    onetimeMembershipConflict, other, passwordIncorrect, powChallengeRequired, powChallengeExpired,
    powDifficultyNotMet, powInvalidNonce, recordSaveFailed, referCodeCannotBeAddedTwice, refundLimitExceeded,
    s3UploadFailed, serializationFailed, serviceUnavailable, stripeCustomerIdConflict, stripeEventConcurrency,
    stripeEventException, stripeException, stripePriceTooSmall, stripeProductPriceNotFound,
    subscriptionAlreadyExists, subscriptionNotFound, tempFileCreationFailed, ticketAlreadyClosed,
    ticketNotFound, ticketPermissionDenied, timezoneParseFailed, tooFrequentEmailUpdateRequest,
    tooFrequentEmailVerificationCodeRequest, totpServiceConfigurationError, transactionLockConflict,
    transactionNotFound, turnstileServiceError, turnstileVerificationFailed, unknownIp, unknownIpInfo,
    unsupportedAdPlatform, unsupportedFileType, unsupportedImageFormat, userBanned, userNotFound,
    verificationCodeExpired, verificationCodeMaxAttemptsExceeded, withdrawalBlockedSettlementPeriod,
    withdrawalMethodNotAvailable, withdrawalNotFound, xui3ApiFailed)

// The code whose wire text equals the value exactly; none for anything else.
std::optional<ErrorCode> parseBackendErrorCode(const QVariant& value);

}  // namespace zorva
