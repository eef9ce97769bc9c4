/*
 * Maps each legal document and the current locale to a markdown asset and exposes the text as a
 * provider. A provider calls its function, which watches the locale, builds the path and passes it
 * to loadFor, where a short-lived service does the read.
 */
#include "core/document/markdown_document_provider.h"

#include "core/document/local_markdown_document_service.h"
#include "core/localization/locale_preferences.h"

namespace zorva {
namespace {

// Russian has no files of its own and reads the English ones.
QString documentPath(const char* stem, AppLocale locale) {
  // The switch has no default label, so a compiler can warn about a locale added later; until it
  // gets a case, it reads the English file.
  const char* suffix = "en";
  switch (locale) {
    case AppLocale::zhHans:
      suffix = "zh-hans";
      break;
    case AppLocale::zhHant:
      suffix = "zh-hant";
      break;
    case AppLocale::en:
    case AppLocale::ru:
      break;
  }
  // The stem "terms-of-use" with zhHant gives "assets/markdown/terms-of-use_zh-hant.md".
  return QStringLiteral("assets/markdown/%1_%2.md").arg(QLatin1String(stem), QLatin1String(suffix));
}

QString _privacyPolicyPath(AppLocale locale) { return documentPath("privacy-policies", locale); }
QString _termsOfServicePath(AppLocale locale) { return documentPath("terms-of-use", locale); }
QString _membershipTermsPath(AppLocale locale) { return documentPath("membership-terms-and-conditions", locale); }
QString _luckyWheelTermsPath(AppLocale locale) { return documentPath("lucky-wheel-terms-and-conditions", locale); }

QCoro::Task<QString> loadFor(QString path) {
  // The service lives in this coroutine's frame and so outlasts the load it awaits. The path is
  // taken by value for the same reason: the caller's string is a temporary.
  LocalMarkdownDocumentService service(std::move(path));
  co_return co_await service.loadDocument();
}

}  // namespace

QCoro::Task<QString> privacyPolicy(Ref ref) {
  // The locale is watched here, in a plain function, before the coroutine starts, so ref is not
  // carried into it.
  return loadFor(_privacyPolicyPath(ref.watch(localePreferencesProvider)));
}
QCoro::Task<QString> termsOfService(Ref ref) {
  return loadFor(_termsOfServicePath(ref.watch(localePreferencesProvider)));
}
QCoro::Task<QString> membershipTerms(Ref ref) {
  return loadFor(_membershipTermsPath(ref.watch(localePreferencesProvider)));
}
QCoro::Task<QString> luckyWheelTerms(Ref ref) {
  return loadFor(_luckyWheelTermsPath(ref.watch(localePreferencesProvider)));
}

const FutureProvider<QString> privacyPolicyProvider("privacyPolicyProvider", privacyPolicy);
const FutureProvider<QString> termsOfServiceProvider("termsOfServiceProvider", termsOfService);
const FutureProvider<QString> membershipTermsProvider("membershipTermsProvider", membershipTerms);
const FutureProvider<QString> luckyWheelTermsProvider("luckyWheelTermsProvider", luckyWheelTerms);

}  // namespace zorva
