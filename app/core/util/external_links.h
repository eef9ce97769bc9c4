/*
 * Hands out a QUrl for the site, the downloads, the stores and the review pages, from one Settings
 * value held per instance together with two base strings. The accessors are const, and those that
 * vary by language or user take that as an argument.
 */
#pragma once

#include <QUrl>
#include <optional>

#include "i18n/app_locale.h"

namespace zorva {

// Every address the client opens outside itself. Bases are build settings.
struct ExternalLinks {
  struct Settings {
    QString siteBase;
    QString helpCenter;
    QString downloadBase;  // the static host followed by "/static/app"
    QString appStoreId;
    QString androidApplicationId;
    QString trustpilotReview;
  };
  static Settings buildSettings();

  explicit ExternalLinks(Settings s = buildSettings());

  static QString languageSegment(AppLocale locale);

  QUrl index() const;
  QUrl downloads(AppLocale locale) const;
  QUrl transferCodeLanding(AppLocale locale, const QString& code) const;
  QUrl transferCodeMembership(AppLocale locale, const QString& code) const;
  QUrl membership(AppLocale locale, std::optional<qint64> userId) const;
  QUrl mapThemeDownload(const QString& name) const;
  QUrl helpCenter() const;
  QUrl appStore() const;
  QUrl appStoreReview() const;
  QUrl testFlight() const;
  QUrl googlePlayStore() const;
  // Same address as googlePlayStore(); openReviewStoreListing falls back to it when googlePlay()
  // could not be opened.
  QUrl googlePlayWeb() const { return googlePlayStore(); }
  QUrl googlePlay() const;
  QUrl trustpilotReview() const;

 private:
  Settings settings_;
  QString baseUrl_;
  QString downloadBaseUrl_;
};

}  // namespace zorva
