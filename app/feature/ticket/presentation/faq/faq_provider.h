#pragma once
// The FAQ of the interface language, read from the bundled documents and
// parsed; loaded again after a language change or once no view held it.
#include "feature/ticket/presentation/faq/faq_category.h"
#include "i18n/app_locale.h"
#include "platform/state/async_providers.h"

namespace zorva {

// Russian reads the English document.
QString faqAssetPath(AppLocale locale);

extern const FutureProvider<FaqCategories> faqProvider;

}  // namespace zorva
