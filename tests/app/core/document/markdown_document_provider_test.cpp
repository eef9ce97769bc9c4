/*
 * Checks that the legal documents follow the interface language. Setting a locale through the
 * preferences makes each document provider load the matching bundled Markdown file, and a listener
 * receives the new text by itself. The expected text is read straight from the bundle by path, so
 * the tests hold no copy of the documents. The service is also tested alone for a file that does
 * not exist.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/document/local_markdown_document_service.h"
#include "core/document/markdown_document_provider.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/shared_preferences_provider.h"
#include "platform/state/provider_container.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;

class MarkdownDocumentProviderTest : public ::testing::Test {
 protected:
  // Points the preferences at a file in a temporary folder, so that a locale set here never
  // reaches real settings. The preferences are loaded to the end before a test starts changing the
  // locale.
  void SetUp() override {
    const QString path = dir_.filePath("preferences.json");
    container_ = std::make_unique<ProviderContainer>(
        std::vector{preferencesFilePathProvider.overrideWith([path](Ref) { return path; })});
    runTask(readFuture(*container_, sharedPreferencesProvider));
  }
  void setLocale(AppLocale locale) {
    runTask(container_->read(localePreferencesProvider.notifier())->setLocale(locale));
  }
  template <class P>
  QString load(const P& provider) {
    return runTask(readFuture(*container_, provider));
  }

  // Declared before the container and so destroyed after it: the folder still exists while the
  // container shuts down.
  QTemporaryDir dir_;
  std::unique_ptr<ProviderContainer> container_;
};

TEST_F(MarkdownDocumentProviderTest, EachDocumentReadsTheFileOfTheInterfaceLanguage) {
  struct Doc {
    const FutureProvider<QString>* provider;
    const char* name;
    const char* stem;
  };
  const Doc docs[] = {
      {&privacyPolicyProvider, "privacyPolicyProvider", "privacy-policies"},
      {&termsOfServiceProvider, "termsOfServiceProvider", "terms-of-use"},
      {&membershipTermsProvider, "membershipTermsProvider", "membership-terms-and-conditions"},
      {&luckyWheelTermsProvider, "luckyWheelTermsProvider", "lucky-wheel-terms-and-conditions"},
  };
  // Russian has no documents of its own and falls back to the English files. With four languages
  // and four documents, the loops check sixteen pairs.
  const std::pair<AppLocale, const char*> locales[] = {
      {AppLocale::zhHans, "zh-hans"}, {AppLocale::zhHant, "zh-hant"}, {AppLocale::en, "en"}, {AppLocale::ru, "en"}};
  for (const auto& [locale, suffix] : locales) {
    setLocale(locale);
    for (const Doc& d : docs) {
      SCOPED_TRACE(std::string(d.stem) + "_" + suffix);
      EXPECT_EQ(d.provider->name(), d.name);
      // For example, the privacy policy in simplified Chinese is
      // assets/markdown/privacy-policies_zh-hans.md.
      const QString path = QStringLiteral("assets/markdown/%1_%2.md").arg(d.stem, suffix);
      const QString text = load(*d.provider);
      EXPECT_FALSE(text.isEmpty());
      EXPECT_EQ(text, LocalMarkdownDocumentService::loadAssetString(path));
      EXPECT_TRUE(text.startsWith("# ")) << "every document opens with its title";
    }
  }
}

TEST_F(MarkdownDocumentProviderTest, SwitchingEnglishToRussianLoadsTheSameFileAgainAndFollowsTheLocale) {
  setLocale(AppLocale::en);
  // A view watching the document sees the new language's text by itself.
  std::vector<QString> seen;
  // The callback also runs for states without a value, such as loading, so only finished texts are
  // collected.
  Subscription watch = container_->listen(privacyPolicyProvider, [&](const auto&, const auto& v) {
    if (v.valueOrNull()) seen.push_back(*v.valueOrNull());
  }, true);
  const QString english = load(privacyPolicyProvider);
  // Taken after the English text has loaded, so any later increase could come only from the switch
  // to Russian.
  const int reads = LocalMarkdownDocumentService::bundleReads();
  setLocale(AppLocale::ru);
  const QString russian = load(privacyPolicyProvider);
  EXPECT_EQ(russian, english);
  EXPECT_EQ(LocalMarkdownDocumentService::bundleReads(), reads) << "served from the bundle's cache";
  setLocale(AppLocale::zhHans);
  EXPECT_NE(load(privacyPolicyProvider), english);
  ASSERT_FALSE(seen.empty());
  // Only the last text is compared, because the number of emissions along the way is not part of
  // the promise.
  EXPECT_EQ(seen.back(), load(privacyPolicyProvider));
}

TEST(LocalMarkdownDocumentServiceTest, AMissingAssetFailsWithThePathAndTheBundleText) {
  LocalMarkdownDocumentService service("assets/markdown/missing_en.md");
  try {
    runTask(service.loadDocument());
    FAIL() << "a missing asset must fail";
  } catch (const std::exception& e) {
    // The full message is fixed: the service's own sentence with the path, followed by the
    // bundle's reason, which names the path again.
    EXPECT_STREQ(e.what(),
                 "Failed to load document from \"assets/markdown/missing_en.md\": "
                 "Unable to load asset: \"assets/markdown/missing_en.md\".");
  }
}

}  // namespace
}  // namespace zorva
