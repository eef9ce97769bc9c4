/*
 * Chooses the bundled document for the current locale, loads it asynchronously and publishes the
 * parsed categories through faqProvider.
 */
#include "feature/ticket/presentation/faq/faq_provider.h"

#include "core/document/local_markdown_document_service.h"
#include "core/localization/locale_preferences.h"
#include "feature/ticket/presentation/faq/faq_parser.h"

namespace zorva {

QString faqAssetPath(AppLocale locale) {
  // There is no default label, so compilers that check enum switches can point out a locale added
  // later.
  switch (locale) {
    case AppLocale::zhHans:
      return QStringLiteral("assets/markdown/faq/faq_zh-hans.md");
    case AppLocale::zhHant:
      return QStringLiteral("assets/markdown/faq/faq_zh-hant.md");
    case AppLocale::en:
    case AppLocale::ru:
      break;
  }
  return QStringLiteral("assets/markdown/faq/faq_en.md");
}

namespace {

QCoro::Task<FaqCategories> loadFaq(Ref ref) {
  // Watching the locale makes a language change run this load again with the other path.
  LocalMarkdownDocumentService service(faqAssetPath(ref.watch(localePreferencesProvider)));
  const QString text = co_await service.loadDocument();
  co_return FaqParser::parse(text);
}

}  // namespace

const FutureProvider<FaqCategories> faqProvider("faqProvider", loadFaq, Lifetime::autoDispose);

}  // namespace zorva
