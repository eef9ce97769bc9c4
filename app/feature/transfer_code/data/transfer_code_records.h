/*
 * Holds the request and response of the transfer code call and the smaller model passed on to the
 * rest of the app. The service layer fills the request and reduces the response with
 * TransferCodeModel::fromDto().
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

struct GenerateTransferCodeRequestDto {
  std::optional<std::int64_t> appVersionCode;
  QString appVersionName;
  QString deviceIdentifier;
  QString deviceModel;
  std::optional<QString> distributionChannel;
  OsType osType = OsType::windows;
  QString osVersion;
  QString tzid;

  // Compares field by field and picks up new fields by itself, whereas toJson() must be extended
  // by hand.
  bool operator==(const GenerateTransferCodeRequestDto&) const = default;
  json::OrderedJson toJson() const;
};

struct GenerateTransferCodeResponseDto {
  QString transferCode;
  std::int64_t expiresIn = 0;
  QDateTime expiresAt;

  bool operator==(const GenerateTransferCodeResponseDto&) const = default;
  static GenerateTransferCodeResponseDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

// The one-time code that signs the web site in as this user.
struct TransferCodeModel {
  QString code;
  bool operator==(const TransferCodeModel&) const = default;
  // Keeps only the code. Both expiry fields are dropped, so users of the model cannot tell when
  // the code runs out.
  static TransferCodeModel fromDto(const GenerateTransferCodeResponseDto& dto) { return {dto.transferCode}; }
};

}  // namespace zorva
