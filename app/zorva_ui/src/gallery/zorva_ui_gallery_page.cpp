/*
 * Builds one long scrolling page that shows the package's components in their states, each group
 * in a titled section. The constructor lays out the header bar and scroll area and then calls
 * build(), which appends the sections from top to bottom. Samples that react to input live in slot
 * layouts: their callbacks change state_ and queue a rebuild, which empties the slot and creates
 * the widgets anew from state_. The widgets therefore hold nothing that must survive. Sections
 * from registered providers come after the built-in ones.
 */
#include "gallery/zorva_ui_gallery_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "components/display/zorva_card.h"
#include "components/display/zorva_list_item.h"
#include "components/input/zorva_input.h"
#include "components/input/zorva_password_input.h"
#include "components/modal/zorva_modal.h"
#include "components/navigation/zorva_tab.h"
#include "components/pin_code/zorva_pin_code.h"
#include "components/selection/zorva_checkbox.h"
#include "components/selection/zorva_radio.h"
#include "components/selection/zorva_segment_control.h"
#include "components/selection/zorva_selector.h"
#include "components/selection/zorva_switch.h"
#include "components/upload/zorva_upload_picture.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/icons/zorva_spinner_icon.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

namespace {
// Passed as an override to single samples, to show that one instance can leave the theme's accent.
const QColor kBrand = argb(0xFFFC1482);
const QColor kNeutralBorder = argb(0xFFC7C6CD);
const QColor kSelectedFill = argb(0xFFEFEEFD);
const QColor kGradientEnd = argb(0xFFD3E3FA);

// A one- or multi-line text in a package text style.
class GalleryText : public QWidget {
 public:
  GalleryText(QString text, ZorvaTextStyle style, QColor color)
      : text_(std::move(text)), style_(std::move(style)), color_(color) {
    // The vertical size is fixed, but to the height that the wrapped text needs at the width
    // given, so a narrower page makes the text taller instead of cutting it off.
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    // Rounded up, so that a fractional height does not clip the last line.
    return static_cast<int>(std::ceil(paragraphHeight(text_, style_, w)));
  }
  QSize sizeHint() const override {
    // The natural size is that of a single line. The extra pixel leaves slack beyond the
    // rounded-up width; the height for wrapped text comes from heightForWidth instead.
    return QSize(static_cast<int>(std::ceil(textWidth(text_, style_))) + 1,
                 static_cast<int>(style_.lineHeight()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawParagraph(p, QRectF(rect()), text_, style_, color_);
  }

 private:
  QString text_;
  ZorvaTextStyle style_;
  QColor color_;
};

// A rounded panel in the surface colour.
class Panel : public QWidget {
 public:
  // The colour is the caller's choice: the modal previews use a grey one as a backdrop. A radius
  // of 0 gives the square bands behind the header and the page body.
  explicit Panel(QColor color, double radius = 16, std::optional<QColor> border = std::nullopt)
      : color_(color), radius_(radius), border_(border) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    ZorvaBoxDecoration d;
    d.color = color_;
    d.radius = radius_;
    d.borderColor = border_;
    // The width follows the presence of a border colour, so a panel without one reserves no
    // border.
    d.borderWidth = border_ ? 1 : 0;
    QPainter p(this);
    d.paint(p, QRectF(rect()));
  }

 private:
  QColor color_;
  double radius_;
  std::optional<QColor> border_;
};

// A sample picture: a diagonal gradient with a centred white icon.
class SamplePicture : public QWidget {
 public:
  // The index picks both colour and icon and wraps after five, so 5 looks like 0. It must not be
  // negative, since the remainder would then fall outside the tables.
  explicit SamplePicture(int i) : i_(i) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    static const quint32 colors[] = {0xFF2D6A9F, 0xFFB85C38, 0xFF617A55, 0xFF7B5EA7, 0xFFB68B2C};
    // Runs parallel to the colours above: both tables have five entries, matching the % 5 below,
    // and must grow together with it.
    static const ZorvaIconData* icons[] = {&ZorvaIcons::image(), &ZorvaIcons::sparkling(),
                                           &ZorvaIcons::magic(), &ZorvaIcons::flash(), &ZorvaIcons::star()};
    QPainter p(this);
    QColor c = argb(colors[i_ % 5]);
    QColor mid = c;
    mid.setAlphaF(0.58);
    // Runs from the top left to the bottom right corner: the full colour, the same colour at 58
    // percent in the middle, and black at alpha 87 of 255, about a third, at the end.
    QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
    g.setColorAt(0, c);
    g.setColorAt(0.5, mid);
    g.setColorAt(1, QColor(0, 0, 0, 87));
    p.fillRect(rect(), g);
    paintSvg(p, QRectF(rect()), icons[i_ % 5]->image, Qt::white, QSizeF(28, 28));
  }

 private:
  int i_;
};

// A null widget skips the walk up the parents, so this reads the application-wide theme and not
// one attached to the gallery. The helpers copy colours out of it when they create a widget, so
// existing widgets keep the colours they were made with.
const ZorvaSemanticThemeData& sem() { return ZorvaSemanticThemeData::of(nullptr); }

QWidget* caption(const QString& text) {
  return new GalleryText(text, ZorvaTextStyle::of(12, 500, 16), sem().textSecondary);
}

// Installs the layout on w, which then owns it. The margins are set even when they are zero,
// because a new layout would otherwise take the style's default ones.
QVBoxLayout* column(QWidget* w, int spacing, QMargins m = {}) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(m);
  l->setSpacing(spacing);
  return l;
}

// Title, description and content on a rounded surface panel.
QWidget* example(const QString& title, const QString& description, QWidget* content) {
  auto* panel = new Panel(sem().surface);
  auto* l = column(panel, 8, QMargins(20, 20, 20, 20));
  l->addWidget(new GalleryText(title, ZorvaTextStyle::of(16, 600, 22), sem().textPrimary));
  l->addWidget(new GalleryText(description, ZorvaTextStyle::of(13, 500, 18), sem().textSecondary));
  // Adds to the layout's own spacing, so the sample stands further from the description than the
  // description does from the title.
  l->addSpacing(8);
  l->addWidget(content);
  return panel;
}

// The key becomes the object name, by which a section can be found in the widget tree. Adding the
// examples to the layout hands their ownership to the section.
QWidget* section(const QString& key, const QString& title, const QString& description,
                 QList<QWidget*> examples) {
  auto* s = new QWidget();
  s->setObjectName(key);
  auto* l = column(s, 12);
  l->addWidget(new GalleryText(title, ZorvaTextStyle::of(20, 600, 28), sem().textPrimary));
  l->addWidget(new GalleryText(description, ZorvaTextStyle::of(14, 500, 20), sem().textSecondary));
  for (auto* e : examples) l->addWidget(e);
  return s;
}

QWidget* stack(QList<QWidget*> children, int spacing = 12) {
  auto* w = new QWidget();
  auto* l = column(w, spacing);
  for (auto* c : children) l->addWidget(c);
  return w;
}

// The trailing stretch takes up the spare width, so the children stay together at the left.
// Without it they would share that width.
QWidget* rowOf(QList<QWidget*> children, int spacing = 8, bool stretch = true) {
  auto* w = new QWidget();
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  for (auto* c : children) l->addWidget(c);
  if (stretch) l->addStretch(1);
  return w;
}

QWidget* captioned(const QString& text, QWidget* w) { return stack({caption(text), w}, 8); }

// Icon, title over subtitle.
QWidget* cardContent(const ZorvaIconData& icon, const QString& title, const QString& subtitle) {
  auto* w = new QWidget();
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(new ZorvaIcon(icon, 24, sem().accent));
  l->addWidget(stack({new GalleryText(title, ZorvaTextStyle::of(14, 600, 18), sem().textPrimary),
                      new GalleryText(subtitle, ZorvaTextStyle::of(12, 500, 16), sem().textSecondary)},
                     4),
               1);
  // Lets clicks on the icon and texts pass through to the card that holds them; otherwise these
  // child widgets would be the ones to receive the mouse events.
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return w;
}

ZorvaBoxDecoration cardDecoration() {
  ZorvaBoxDecoration d;
  d.color = sem().surface;
  d.borderColor = kNeutralBorder;
  d.borderWidth = 1;
  d.radius = 16;
  return d;
}

ZorvaButton* button(const QString& label, ZorvaButtonVariant v, ZorvaButtonSize s, bool action = true) {
  ZorvaButtonParams p;
  p.label = label;
  p.variant = v;
  p.size = s;
  // An empty lambda still counts as a set callback. The samples for the disabled state pass action
  // = false and leave it unset.
  if (action) p.onPressed = [] {};
  return new ZorvaButton(std::move(p));
}

// Empties a slot before it is refilled. Taking index 0 until nothing is left also removes spacers.
// A layout item does not own its widget, so both are disposed of separately, and a nested layout's
// widgets would not be reached: slots should hold widgets directly.
void clear(QVBoxLayout* l) {
  while (auto* item = l->takeAt(0)) {
    if (auto* w = item->widget()) {
      // deleteLater runs only when control is back in the event loop. Hiding the widget at once
      // keeps the old sample from showing beside the new one until then.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}
}  // namespace

namespace {
// A function-local static is created on first use, so providers can be registered even while other
// static objects are being initialised. The list belongs to the process and not to one page.
std::vector<ZorvaUiGalleryPage::SectionProvider>& sectionProviders() {
  static std::vector<ZorvaUiGalleryPage::SectionProvider> providers;
  return providers;
}
}  // namespace

// The list is read while a page is being built, so a provider has to be registered before the page
// is constructed. An existing page does not pick it up.
void ZorvaUiGalleryPage::addSectionProvider(SectionProvider provider) {
  sectionProviders().push_back(std::move(provider));
}

// Affects pages created afterwards; those already built keep their extra sections.
void ZorvaUiGalleryPage::clearSectionProviders() { sectionProviders().clear(); }

// Gives providers the same heading and spacing as the built-in sections; makeExample below does so
// for the panels inside them.
QWidget* ZorvaUiGalleryPage::makeSection(const QString& key, const QString& title, const QString& description,
                                         QList<QWidget*> content) {
  return section(key, title, description, std::move(content));
}

QWidget* ZorvaUiGalleryPage::makeExample(const QString& title, const QString& description, QWidget* content) {
  return example(title, description, content);
}

ZorvaUiGalleryPage::ZorvaUiGalleryPage(QWidget* parent) : QWidget(parent) {
  setObjectName("zorva_ui_gallery");
  auto* outer = column(this, 0);
  auto* appBar = new Panel(sem().surface, 0);
  appBar->setFixedHeight(56);
  auto* bl = new QHBoxLayout(appBar);
  bl->setContentsMargins(24, 0, 24, 0);
  bl->addWidget(new GalleryText("Zorva UI Gallery", ZorvaTextStyle::of(18, 600, 24), sem().textPrimary));
  outer->addWidget(appBar);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The body follows the width of the viewport, so texts wrap to the window instead of making the
  // page scroll sideways at their natural width.
  scroll_->setWidgetResizable(true);
  scroll_->setFocusPolicy(Qt::NoFocus);
  // Must exist before build(), which installs its layout on this widget. The scroll area takes
  // ownership of it in the next step.
  body_ = new Panel(sem().surfaceSubtle, 0);
  scroll_->setWidget(body_);
  // The stretch of 1 gives the scroll area the height left over by the fixed 56 pixel bar.
  outer->addWidget(scroll_, 1);
  build();
}

void ZorvaUiGalleryPage::build() {
  auto* center = new QHBoxLayout(body_);
  center->setContentsMargins(24, 24, 24, 48);
  auto* content = new QWidget();
  content->setMaximumWidth(960);
  center->addStretch(1);
  // The factors 1 : 100 : 1 give the content nearly the full width until it reaches its maximum of
  // 960; the sides share the rest. In a viewport of 1248, the margins leave 1200, so each side
  // gets 120.
  center->addWidget(content, 100);
  center->addStretch(1);
  auto* l = column(content, 32);
  l->addWidget(stack({new GalleryText("Component review", ZorvaTextStyle::of(28, 700, 36), sem().textPrimary),
                      new GalleryText("Review reusable components in real app themes and screen sizes.",
                                      ZorvaTextStyle::of(14, 500, 20), sem().textSecondary)},
                     8));

  // 1. Cards.
  auto* cards = new QWidget();
  // The slot must be assigned before its rebuild method runs, since that starts by clearing it.
  // The same order holds for the button, tab, segment, radio and switch slots below.
  cardSlot_ = column(cards, 12);
  l->addWidget(section("zorva_ui_gallery.card_section", "ZorvaCard",
                       "Interactive surface with pressed, selected, and disabled states.", {cards}));
  rebuildCards();

  // 2. List items.
  auto li = [](bool tap, std::optional<QString> sub, const QString& sem) {
    ZorvaListItemParams p;
    p.title = "Label";
    p.subtitle = sub;
    // A row is either tappable as a whole, with a spoken label for the action, or carries a button
    // of its own at the end. In the second case the label argument is not used, so the calls pass
    // an empty one.
    if (tap) {
      p.onTap = [] {};
      p.semanticLabel = sem;
    } else {
      ZorvaTextButtonParams b;
      b.label = "Button";
      b.onPressed = [] {};
      p.trailing = new ZorvaTextButton(b);
    }
    return new ZorvaListItem(std::move(p));
  };
  l->addWidget(section(
      "zorva_ui_gallery.list_item_section", "ZorvaListItem",
      "Arrow and custom-action variants with optional supporting information.",
      {example("Figma variant matrix", "Primary-only and supporting-information layouts.",
               stack({li(true, {}, "Open primary-only example"), li(false, {}, {}),
                      li(true, QString("Exhibiting information"), "Open supporting-information example"),
                      li(false, QString("Exhibiting information"), {})},
                     0))}));

  // 3. Modals.
  QList<QWidget*> modals;
  // Matched by index with the captions below, so both lists need the same order and length.
  const std::pair<ZorvaModalSize, const char*> sizes[] = {
      {ZorvaModalSize::small, "small"}, {ZorvaModalSize::medium, "medium"}, {ZorvaModalSize::large, "large"}};
  const char* captions[] = {"sm · 400 × 240–320", "md · 520 × 360–460", "lg · 720 × 480–560"};
  for (int i = 0; i < 3; ++i) {
    // Makes the footer buttons. The fixed height agrees with the other values: a 20 pixel line
    // plus 12 of padding above and below is 16 less than... 48 in total with the button's
    // remaining 4 pixels.
    auto mb = [](ZorvaButtonVariant v) {
      ZorvaButtonParams p;
      p.label = "Button";
      p.variant = v;
      p.onPressed = [] {};
      p.width = 88;
      p.height = 48;
      p.minWidth = 88;
      p.padding = ZorvaInsets::symmetric(16, 12);
      p.textStyle = ZorvaTextStyle::of(16, 600, 20);
      return new ZorvaButton(p);
    };
    ZorvaModalParams mp;
    mp.title = "Content";
    mp.content = new QLabel("Content");
    mp.secondaryAction = mb(ZorvaButtonVariant::outlined);
    mp.primaryAction = mb(ZorvaButtonVariant::filled);
    // Does nothing, so the preview stays in place when its close button is pressed.
    mp.onClose = [] {};
    mp.size = sizes[i].first;
    // Includes the size name, so that the three close buttons on the page can be told apart, for
    // example "Close small modal preview".
    mp.closeLabel = QString("Close ") + sizes[i].second + " modal preview";
    auto* backdrop = new Panel(kNeutralBorder, 16);
    auto* bl = new QHBoxLayout(backdrop);
    bl->setContentsMargins(20, 20, 20, 20);
    bl->addWidget(new ZorvaModal(std::move(mp)));
    // Takes the spare width, so the modal keeps its own size at the left of the backdrop.
    bl->addStretch(1);
    modals << captioned(captions[i], backdrop);
  }
  l->addWidget(section(
      "zorva_ui_gallery.modal_section", "ZorvaModal",
      "Desktop modal in the complete sm, md, and lg size matrix.",
      {example("Figma size variants", "Each surface preserves its source dimensions and scroll behavior.",
               stack(modals, 16))}));

  // 4. Buttons.
  using V = ZorvaButtonVariant;
  using S = ZorvaButtonSize;
  auto* interactive = new QWidget();
  buttonSlot_ = column(interactive, 0);
  rebuildInteractiveButton();
  ZorvaButtonParams addDevice;
  addDevice.label = "Add device";
  addDevice.variant = V::outlined;
  addDevice.size = S::medium;
  addDevice.icon = new ZorvaIcon(ZorvaIcons::plus(), 18);
  addDevice.onPressed = [] {};
  ZorvaButtonParams loading;
  loading.label = "Saving";
  // The callback below is set as well, so the blocked state comes from these flags and not from a
  // missing action.
  loading.enabled = false;
  loading.loading = true;
  loading.onPressed = [] {};
  auto* loadingButton = new ZorvaButton(loading);
  loadingButton->setObjectName("zorva_ui_gallery.loading_button");
  ZorvaButtonParams progress;
  progress.label = "Downloading 62%";
  progress.icon = new ZorvaSpinnerIcon(24);
  // A fraction of 1. The label repeats it as 62%, but the two are typed separately and must be
  // changed together.
  progress.progress = 0.62;
  progress.onPressed = [] {};
  auto* progressButton = new ZorvaButton(progress);
  progressButton->setObjectName("zorva_ui_gallery.progress_button");
  l->addWidget(section(
      "zorva_ui_gallery.button_section", "ZorvaButton",
      "Action primitive with filled, outlined, loading, progress, and disabled states.",
      {example("Size and style matrix", "Filled and outlined variants in large, medium, and mini sizes.",
               stack({button("Filled large", V::filled, S::large),
                      rowOf({button("Filled medium", V::filled, S::medium),
                             button("Filled mini", V::filled, S::mini)}),
                      button("Outlined large", V::outlined, S::large),
                      rowOf({button("Outlined medium", V::outlined, S::medium),
                             button("Outlined mini", V::outlined, S::mini)})})),
       example("Interactive filled", "Primary action with pressed feedback.", interactive),
       example("Outlined with leading icon", "Intrinsic secondary action.",
               rowOf({new ZorvaButton(addDevice)})),
       example("Loading", "Loading replaces content and blocks activation.", loadingButton),
       example("Progress", "Determinate progress rendered behind content.", progressButton),
       example("Disabled variants", "Both visual variants expose disabled semantics.",
               stack({button("Disabled filled", V::filled, S::large, false),
                      button("Disabled outlined", V::outlined, S::large, false)}))}));

  // 5. Inputs.
  auto input = [](const char* cap, ZorvaInputParams p) {
    // The parameters arrive by value, so the accessible label can be added here for each sample
    // without touching the caller's copy.
    p.clearActionLabel = "Clear input";
    return captioned(cap, new ZorvaInput(std::move(p)));
  };
  ZorvaInputParams i1;
  i1.label = "Interactive input";
  i1.hint = "Tap and enter text";
  i1.description = "Focus derives active and edit states.";
  i1.isRequired = true;
  i1.trailing = new ZorvaIcon(ZorvaIcons::edit(), 20, sem().textSecondary);
  // Fills the fields that differ between samples. The two trailing flags are required and then
  // enabled, in that order: false, true means optional and usable. Empty braces leave an optional
  // text unset, which is not the same as an empty string.
  auto ip = [](QString text, QString label, std::optional<QString> hint, std::optional<QString> desc,
               std::optional<QString> error, bool required, bool enabled) {
    ZorvaInputParams p;
    p.text = std::move(text);
    p.label = std::move(label);
    p.hint = std::move(hint);
    p.description = std::move(desc);
    p.errorText = std::move(error);
    p.isRequired = required;
    p.enabled = enabled;
    return p;
  };
  auto i2 = ip("Filled value", "Filled input", {}, QString("An unfocused controller owns a value."), {},
               false, true);
  auto i3 = ip("Invalid value", "Invalid input", {}, {}, QString("Validation error"), true, true);
  auto i4 = ip("Invalid described value", "Invalid described input", {},
               QString("The description layout suppresses the error icon."),
               QString("Validation error with description"), true, true);
  auto i5 = ip("", "Disabled empty input", QString("Unavailable"), QString("The empty disabled variant."), {},
               true, false);
  auto i6 = ip("Disabled value", "Disabled filled input", {}, QString("The filled disabled variant."), {},
               false, false);
  auto i7 = ip("Brand value", "Pink focus color", {},
               QString("Tap to inspect the instance activeColor override."), {}, false, true);
  // Set after the call because the helper has no argument for it; this is the one input here with
  // a colour of its own.
  i7.activeColor = kBrand;
  // Named directly: ZorvaInput has no meta-object of its own, so a typed
  // child lookup would match any widget.
  i1.clearActionLabel = "Clear input";
  // Created outside the input() helper, since that returns only the captioned wrapper and this
  // field needs an object name.
  auto* interactiveInput = new ZorvaInput(std::move(i1));
  interactiveInput->setObjectName("zorva_ui_gallery.interactive_input");
  auto* first = captioned("Default · active · edit", interactiveInput);
  ZorvaPasswordInputParams pw;
  pw.text = "Zorvasample";
  pw.label = "Password input";
  pw.hint = "Enter password";
  pw.description = "Use the trailing actions to clear or reveal the value.";
  pw.isRequired = true;
  auto* password = new ZorvaPasswordInput(pw);
  password->setObjectName("zorva_ui_gallery.password_input");
  l->addWidget(section(
      "zorva_ui_gallery.input_section", "ZorvaInput",
      "Single-line input states covering label, required, description, error, disabled, and brand overrides.",
      {example("Input state matrix", "Tap the first field to inspect active and edit states.",
               stack({first, input("Filled", i2), input("Error", i3),
                      input("Error with supporting description", i4), input("Disabled empty", i5),
                      input("Disabled filled", i6), input("Brand override", i7),
                      captioned("Password · clear · visibility", password)},
                     16))}));

  // 6. PIN code.
  auto* dDefault = new ZorvaPinCodeDigit(ZorvaPinCodeDigitState::empty);
  dDefault->setObjectName("zorva_ui_gallery.pin_code_digit_default");
  auto* dActive = new ZorvaPinCodeDigit(ZorvaPinCodeDigitState::active);
  dActive->setObjectName("zorva_ui_gallery.pin_code_digit_active");
  // The state is empty, yet a digit is passed: a filled box is simply a digit that is not being
  // edited.
  auto* dFilled = new ZorvaPinCodeDigit(ZorvaPinCodeDigitState::empty, "3");
  dFilled->setObjectName("zorva_ui_gallery.pin_code_digit_filled");
  // Starts with two digits entered, so that filled and open positions are both visible.
  auto* pinInput = new ZorvaPinCodeInput({"33", false, {}});
  pinInput->setObjectName("zorva_ui_gallery.pin_code_input");
  auto* pin = new ZorvaPinCode(false, {}, makeZorvaPinCodeResendButton("Resend", "3s"));
  pin->setObjectName("zorva_ui_gallery.pin_code");
  auto* digits = new QWidget();
  auto* dl = new QHBoxLayout(digits);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(dDefault);
  dl->addStretch(1);
  dl->addWidget(dActive);
  dl->addStretch(1);
  dl->addWidget(dFilled);
  // The stretches between the three boxes push them apart across the row; the maximum width keeps
  // them from spreading over the whole page.
  digits->setMaximumWidth(335);
  l->addWidget(section(
      "zorva_ui_gallery.pin_code_section", "ZorvaPinCode",
      "A reusable digit field composed into a six-digit input with an optional resend action.",
      {example("Digit and composition states",
               "Each digit is reusable on its own; the composed input owns focus and keyboard editing.",
               stack({captioned("Single digit states", digits),
                      captioned("Six-digit input · tap to edit", pinInput),
                      captioned("Complete component with resend", pin)},
                     16))}));

  // 7. Upload pictures.
  const char* names[] = {"Empty",          "One picture",   "Two pictures",
                         "Three pictures", "Four pictures", "Maximum · five pictures"};
  // Shared by the count variants and the tile states, so that all the grids have the same add
  // action and the same limit of five.
  auto uploadGrid = [](QList<QWidget*> items) {
    ZorvaUploadPictureParams up;
    up.items = std::move(items);
    up.addLabel = "Upload";
    up.addSemanticLabel = "Upload picture";
    up.onAdd = [] {};
    up.maxItems = 5;
    return new ZorvaUploadPicture(std::move(up));
  };
  QList<QWidget*> counts;
  // Runs from 0 to 5 inclusive, which is why names has six entries. At 5 the grid has reached
  // maxItems.
  for (int n = 0; n <= 5; ++n) {
    QList<QWidget*> tiles;
    for (int i = 0; i < n; ++i) {
      ZorvaUploadPictureTileParams tp;
      tp.image = new SamplePicture(i);
      // The spoken label counts from 1 while the object name below counts from 0: in the grid of
      // two, the first tile is "Picture 1" and its name ends in upload_count_2_item_0.
      tp.semanticLabel = QString("Picture %1").arg(i + 1);
      tp.onTap = [] {};
      auto* tile = new ZorvaUploadPictureTile(std::move(tp));
      tile->setObjectName(QString("zorva_ui_gallery.upload_count_%1_item_%2").arg(n).arg(i));
      tiles << tile;
    }
    auto* g = uploadGrid(tiles);
    g->setObjectName(QString("zorva_ui_gallery.upload_count_%1").arg(n));
    // Joins name and count, for example "Three pictures · 3/5". The 5 is written out here and has
    // to follow maxItems.
    counts << captioned(QString("%1 · %2/5").arg(names[n]).arg(n), g);
  }
  ZorvaUploadPictureTileParams uploading;
  uploading.status = ZorvaUploadPictureTileStatus::uploading;
  // Equals 29 / 88, so on a bar of the default progressWidth of 88 it fills 29 whole pixels.
  uploading.progress = 0.32954545454545453;
  uploading.uploadingLabel = "Uploading";
  auto* uploadingTile = new ZorvaUploadPictureTile(uploading);
  uploadingTile->setObjectName("zorva_ui_gallery.uploading_tile");
  // A bare wrapper without margins, which gives the uploading tile a second name in the widget
  // tree without changing its size or look.
  auto* uploadingOverlay = new QWidget();
  uploadingOverlay->setObjectName("zorva_ui_gallery.uploading_overlay");
  auto* overlayLayout = new QVBoxLayout(uploadingOverlay);
  overlayLayout->setContentsMargins(0, 0, 0, 0);
  overlayLayout->addWidget(uploadingTile);
  ZorvaUploadPictureTileParams failed;
  failed.status = ZorvaUploadPictureTileStatus::error;
  failed.caption = "image.png";
  failed.semanticLabel = "Failed picture, tap to retry";
  failed.onTap = [] {};
  auto* failedTile = new ZorvaUploadPictureTile(failed);
  failedTile->setObjectName("zorva_ui_gallery.retry_tile");
  auto* tileStates = uploadGrid({uploadingOverlay, failedTile});
  tileStates->setObjectName("zorva_ui_gallery.upload_tile_states");
  l->addWidget(section(
      "zorva_ui_gallery.upload_picture_section", "ZorvaUploadPicture",
      "Image upload layouts covering capacity, upload, preview, and retry states.",
      {example("Count and capacity variants",
               "Empty, one to four pictures with an add tile, and the five-picture limit.",
               stack(counts, 12)),
       example("Picture tile states", "Uploading and failed states with a retry action.", tileStates)}));

  // 8. Selectors.
  struct SelectorRow {
    const char* caption;
    std::optional<QString> value;
    bool enabled, required;
    // Null for the rows that are only looked at. They get no object name, and a choice made in
    // them is not stored.
    const char* key;
  };
  const SelectorRow rows[] = {
      {"1 · Default empty optional", {}, true, false, nullptr},
      {"2 · Default empty required", {}, true, true, nullptr},
      {"3 · Active selected optional · open me", QString("ss"), true, false,
       "zorva_ui_gallery.active_optional_selector"},
      {"4 · Active selected required · open me", QString("vmess"), true, true,
       "zorva_ui_gallery.active_required_selector"},
      {"5 · Selected optional", QString("ss"), true, false, nullptr},
      {"6 · Selected required", QString("vmess"), true, true, nullptr},
      {"7 · Disabled selected optional", QString("ss"), false, false, nullptr},
      {"8 · Disabled selected required", QString("vmess"), false, true, nullptr},
      {"9 · Disabled empty optional", {}, false, false, nullptr},
      {"10 · Disabled empty required", {}, false, true, nullptr},
  };
  QList<QWidget*> selectors;
  for (const auto& r : rows) {
    ZorvaSelectorParams<QString> sp;
    sp.label = "Connection type";
    sp.placeholder = "Choose a protocol";
    // The last option is disabled, so an opened menu shows that state next to two options that can
    // be chosen.
    sp.options = {{"ss", "Shadowsocks", true}, {"vmess", "VMess", true}, {"trojan", "Trojan", false}};
    sp.value = r.value;
    sp.enabled = r.enabled;
    sp.isRequired = r.required;
    // A placeholder that drops the choice. The named rows replace it below, once the selector that
    // their callback needs exists.
    sp.onChanged = [](const QString&) {};
    auto* selector = new ZorvaSelector(sp);
    if (r.key) {
      selector->setObjectName(r.key);
      // The page stores the chosen value and hands it back in.
      sp.onChanged = [selector](const QString& v) {
        // Waits for the next turn of the event loop, because setParams replaces the parameters
        // that contain the very callback now running. With the selector as context, the call is
        // dropped if the selector is gone by then.
        QTimer::singleShot(0, selector, [selector, v] {
          // Works on a copy of the current parameters and changes the value alone, so the label,
          // options and this callback are kept.
          auto q = selector->params();
          q.value = v;
          selector->setParams(q);
        });
      };
      // The selector was created from the earlier parameters, so the new callback has to be handed
      // over explicitly.
      selector->setParams(sp);
    }
    selectors << captioned(r.caption, selector);
  }
  l->addWidget(
      section("zorva_ui_gallery.selector_section", "ZorvaSelector",
              "All ten Figma combinations across empty, selected, active, required, and disabled states.",
              {example("Selector state matrix",
                       "Open either active preview to inspect its menu and per-option disabled state.",
                       stack(selectors, 16))}));

  // 9, 10. Tabs and segments.
  auto* tabs = new QWidget();
  // Tabs are rebuilt from the page's stored index, so the selection shown is the page's and not
  // one kept by the component.
  tabSlot_ = column(tabs, 0);
  rebuildTabs();
  l->addWidget(section(
      "zorva_ui_gallery.tab_section", "ZorvaTabBar",
      "Controlled text tabs with default, hover, and selected states from the desktop Figma component.",
      {example("Interactive tabs",
               "The page owns selection while the component owns presentation and activation.", tabs)}));
  auto* segments = new QWidget();
  segmentSlot_ = column(segments, 0);
  rebuildSegments();
  l->addWidget(section(
      "zorva_ui_gallery.segment_control_section", "ZorvaSegmentControl",
      "Controlled label selection matching the desktop Figma component.",
      {example("Five-item control", "Selected and unselected labels share one reusable item.", segments)}));

  // 11. Checkboxes.
  struct CheckState {
    bool checked, enabled, mixed;
    const char* label;
  };
  // The eight combinations of three flags, in the order checked, enabled, mixed. Unchecked ones
  // come first, which gives the grid below one row for unchecked and one for checked.
  const CheckState checks[] = {
      {false, true, false, "Unchecked · enabled"},   {false, true, true, "Unchecked mixed · enabled"},
      {false, false, false, "Unchecked · disabled"}, {false, false, true, "Unchecked mixed · disabled"},
      {true, true, false, "Checked · enabled"},      {true, true, true, "Checked mixed · enabled"},
      {true, false, false, "Checked · disabled"},    {true, false, true, "Checked mixed · disabled"}};
  auto* matrix = new QWidget();
  auto* grid = new QGridLayout(matrix);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(12);
  for (int i = 0; i < 8; ++i) {
    const auto& c = checks[i];
    auto* tile = new QWidget();
    // Equal widths keep the columns aligned: four tiles and three gaps take 4 * 132 + 3 * 12 = 564
    // pixels.
    tile->setFixedWidth(132);
    auto* tl = column(tile, 8);
    tl->addWidget(new ZorvaCheckbox({c.checked, [](bool) {}, c.enabled, c.mixed, {}, QString(c.label)}), 0,
                  Qt::AlignHCenter);
    auto* cap = new GalleryText(c.label, ZorvaTextStyle::of(12, 500, 16), sem().textSecondary);
    cap->setMinimumHeight(32);  // two lines of caption
    tl->addWidget(cap);
    // Fills rows of four from left to right: index 5, "Checked mixed · enabled", lands in row 1,
    // column 1.
    grid->addWidget(tile, i / 4, i % 4);
  }
  QList<QWidget*> labels{caption("Without description")};
  // The same table is walked twice, without and with a description, giving the sixteen variants;
  // the captions divide the two halves.
  for (const auto& c : checks)
    labels << new ZorvaCheckboxLabel({c.label, c.checked, [](bool) {}, {}, c.enabled, c.mixed});
  labels << caption("With description");
  for (const auto& c : checks)
    labels << new ZorvaCheckboxLabel(
        {c.label, c.checked, [](bool) {}, QString("Secondary supporting text"), c.enabled, c.mixed});
  l->addWidget(section(
      "zorva_ui_gallery.checkbox_section", "ZorvaCheckbox",
      "Eight indicator states and all sixteen labeled variants.",
      {example("Indicator matrix · 8 variants",
               "Unchecked, checked, and mixed combinations across enabled and disabled states.", matrix),
       example("Label matrix · 16 variants", "Every indicator state with and without description.",
               stack(labels, 12))}));

  // 12. Radios.
  auto* radios = rowOf({new ZorvaRadio({false, [](bool) {}, QString("Unselected radio")}),
                        new ZorvaRadio({true, [](bool) {}, QString("Selected radio")}),
                        new ZorvaRadio({false, nullptr, QString("Disabled unselected radio")}),
                        new ZorvaRadio({true, nullptr, QString("Disabled selected radio")})},
                       48);
  QList<QWidget*> radioRows;
  // The outermost loop changes slowest, so the four rows without a description come first. Within
  // each half the enabled pair precedes the disabled one, and unselected precedes selected.
  for (bool desc : {false, true})
    for (bool enabled : {true, false})
      for (bool selected : {false, true}) {
        ZorvaRadioLabelParams p;
        p.label = QString(selected ? "Selected" : "Unselected") + " · " + (enabled ? "enabled" : "disabled");
        p.selected = selected;
        // These labels are disabled by the flag and still have a callback, whereas the bare radios
        // above show the disabled state by passing a null callback.
        p.enabled = enabled;
        p.onChanged = [](bool) {};
        if (desc) p.description = "Secondary supporting text";
        radioRows << new ZorvaRadioLabel(p);
      }
  auto* brand = new QWidget();
  radioSlot_ = column(brand, 0);
  rebuildBrandRadio();
  l->addWidget(section(
      "zorva_ui_gallery.radio_section", "ZorvaRadio",
      "Controlled radio and labeled option with themed active, selected, and disabled states.",
      {example("Radio states", "Unselected, selected, and their disabled variants.", radios),
       example("Label matrix · 8 variants",
               "Selected and unselected labels, enabled and disabled, with and without description.",
               stack(radioRows, 12)),
       example("Interactive brand override", "Tap the row to update externally owned selection.", brand)}));

  // 13. Switches.
  auto* switches = new QWidget();
  switchSlot_ = column(switches, 0);
  rebuildSwitches();
  l->addWidget(section("zorva_ui_gallery.switch_section", "ZorvaSwitch",
                       "Zorva theme in enabled-on, enabled-off, disabled-off, and disabled-on states.",
                       {switches}));

  // Sections of the package's users, after its own.
  for (const auto& provider : sectionProviders()) {
    // Providers run while the page is being built, in the order of registration, and each may
    // return several sections. The layout takes ownership of the widgets they create.
    for (const auto& extra : provider()) {
      // A section without a build function still appears, with its heading above an empty widget.
      QWidget* content = extra.build ? extra.build() : new QWidget();
      l->addWidget(section(extra.key, extra.title, extra.description, {content}));
    }
  }
  // Takes up spare height when the window is taller than the content, so the sections stay at the
  // top with their normal spacing.
  l->addStretch(1);
}

// Recreates all four cards, although a tap changes one: the slot is cleared as a whole and state_
// holds what has to survive, the tap count and the selection.
void ZorvaUiGalleryPage::rebuildCards() {
  clear(cardSlot_);
  ZorvaCardParams def;
  def.child = cardContent(ZorvaIcons::star(), "Interactive card",
                          QString("Tapped %1 times").arg(state_.cardTapCount));
  def.padding = ZorvaInsets::all(16);
  def.decoration = cardDecoration();
  def.semanticLabel = "Default card example";
  def.onTap = [this] {
    ++state_.cardTapCount;
    // The tap comes from a card that the rebuild hides and schedules for deletion, so the rebuild
    // waits until this handler has returned. With the page as context, the queued call is dropped
    // if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { rebuildCards(); });
  };
  auto* c1 = new ZorvaCard(def);
  c1->setObjectName("zorva_ui_gallery.default_card");

  ZorvaCardParams sel;
  sel.child =
      cardContent(state_.cardSelected ? ZorvaIcons::sparkling() : ZorvaIcons::image(),
                  state_.cardSelected ? "Selected" : "Not selected", "Selection state belongs to the page");
  sel.padding = ZorvaInsets::all(16);
  sel.decoration = cardDecoration();
  ZorvaBoxDecoration sd;
  sd.color = kSelectedFill;
  sd.borderColor = sem().accent;
  sd.borderWidth = 1;
  sd.radius = 16;
  // Both looks are given up front; the selected flag on the next line tells the card which state
  // the page is in.
  sel.selectedDecoration = sd;
  sel.selected = state_.cardSelected;
  sel.semanticLabel = "Selectable card example";
  sel.onTap = [this] {
    state_.cardSelected = !state_.cardSelected;
    QTimer::singleShot(0, this, [this] { rebuildCards(); });
  };
  auto* c2 = new ZorvaCard(sel);
  c2->setObjectName("zorva_ui_gallery.selectable_card");

  // No onTap is set, which is what makes this card the disabled sample.
  ZorvaCardParams dis;
  dis.child = cardContent(ZorvaIcons::flash(), "Unavailable", "onTap is null");
  dis.padding = ZorvaInsets::all(16);
  dis.decoration = cardDecoration();
  dis.semanticLabel = "Disabled card example";
  auto* c3 = new ZorvaCard(dis);
  c3->setObjectName("zorva_ui_gallery.disabled_card");

  auto* rich = new Panel(kSelectedFill, 16);
  auto* rl = new QVBoxLayout(rich);
  rl->setContentsMargins(16, 16, 16, 16);
  rl->addWidget(cardContent(ZorvaIcons::magic(), "Foreground layer", "Useful above images and gradients"));
  // The panel covers the card's surface, so it too must let the mouse through. The attribute set
  // inside cardContent covers only the icon and texts.
  rich->setAttribute(Qt::WA_TransparentForMouseEvents);
  ZorvaCardParams fg;
  fg.child = rich;
  // Only border and radius are set, since this decoration is drawn above the content and a solid
  // fill would cover it.
  ZorvaBoxDecoration fd;
  fd.borderColor = sem().accent;
  fd.borderWidth = 1.5;
  fd.radius = 16;
  fg.decoration = fd;
  QColor pressed = sem().accent;
  // Translucent for the same reason: the pressed colour lies over the content, which has to stay
  // readable.
  pressed.setAlphaF(0.16);
  fg.pressedColor = pressed;
  fg.decorationLayer = ZorvaCardDecorationLayer::foreground;
  fg.semanticLabel = "Foreground decoration card example";
  fg.onTap = [] {};
  auto* c4 = new ZorvaCard(fg);
  c4->setObjectName("zorva_ui_gallery.foreground_card");

  cardSlot_->addWidget(example("Default and pressed", "Press and hold to inspect the transition.", c1));
  cardSlot_->addWidget(example("Selectable", "Tap to toggle the externally owned state.", c2));
  cardSlot_->addWidget(example("Disabled", "A null callback disables activation and semantics.", c3));
  cardSlot_->addWidget(
      example("Foreground decoration", "The border and pressed color render over rich content.", c4));
}

void ZorvaUiGalleryPage::rebuildInteractiveButton() {
  clear(buttonSlot_);
  ZorvaButtonParams p;
  // Read once, when the button is created. After the first tap the count goes from 0 to 1 and the
  // replacement button says "Tapped 1 times".
  p.label = QString("Tapped %1 times").arg(state_.buttonTapCount);
  p.onPressed = [this] {
    ++state_.buttonTapCount;
    // Deferred as for the cards, so that the button is not replaced while its own callback is
    // still running.
    QTimer::singleShot(0, this, [this] { rebuildInteractiveButton(); });
  };
  auto* b = new ZorvaButton(p);
  b->setObjectName("zorva_ui_gallery.filled_button");
  buttonSlot_->addWidget(b);
}

void ZorvaUiGalleryPage::rebuildTabs() {
  clear(tabSlot_);
  ZorvaTabBarParams p{
      {"Overview", "Devices", "Traffic", "Billing"}, state_.tabIndex, {}, {}, QString("Account tabs")};
  // The index is stored at once, but the bar shows it only after the queued rebuild has created a
  // new bar with that index.
  p.onChanged = [this](int i) {
    state_.tabIndex = i;
    QTimer::singleShot(0, this, [this] { rebuildTabs(); });
  };
  auto* bar = new ZorvaTabBar(p);
  bar->setObjectName("zorva_ui_gallery.tab_bar");
  tabSlot_->addWidget(bar);
}

void ZorvaUiGalleryPage::rebuildSegments() {
  clear(segmentSlot_);
  ZorvaSegmentControlParams p;
  p.labels = {"Overview", "Devices", "Traffic", "Billing", "Settings"};
  // The selection comes from the page, so the index must stay within the five labels above.
  p.selectedIndex = state_.segmentIndex;
  p.semanticLabel = "Account section";
  p.onChanged = [this](int i) {
    state_.segmentIndex = i;
    QTimer::singleShot(0, this, [this] { rebuildSegments(); });
  };
  auto* sc = new ZorvaSegmentControl(p);
  sc->setObjectName("zorva_ui_gallery.segment_control");
  segmentSlot_->addWidget(sc);
}

void ZorvaUiGalleryPage::rebuildBrandRadio() {
  clear(radioSlot_);
  ZorvaRadioLabelParams p;
  p.label = "Pink theme";
  p.description = "The active color is set per component.";
  p.activeColor = kBrand;
  p.selected = state_.brandRadioSelected;
  // The reported value is ignored: a tap can select the radio but not clear it, so after the first
  // tap the sample stays selected.
  p.onChanged = [this](bool) {
    state_.brandRadioSelected = true;
    QTimer::singleShot(0, this, [this] { rebuildBrandRadio(); });
  };
  auto* r = new ZorvaRadioLabel(p);
  r->setObjectName("zorva_ui_gallery.radio_label");
  radioSlot_->addWidget(r);
}

// Both interactive switches share this slot, so flipping one recreates the other too. Their values
// live in state_, and neither is lost.
void ZorvaUiGalleryPage::rebuildSwitches() {
  clear(switchSlot_);
  auto rowFor = [](const QString& label, ZorvaSwitch* sw) {
    auto* w = new QWidget();
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 4);
    // The stretch of 1 lets the label take the free width, which pushes the switch to the right
    // edge of the row.
    l->addWidget(new GalleryText(label, ZorvaTextStyle::of(14, 600, 18), sem().textPrimary), 1);
    l->addWidget(sw);
    return w;
  };
  auto* interactive = new ZorvaSwitch({state_.interactiveSwitchValue,
                                       [this](bool v) {
                                         state_.interactiveSwitchValue = v;
                                         // Queued, because the switch that calls this is itself
                                         // among the widgets being replaced.
                                         QTimer::singleShot(0, this, [this] { rebuildSwitches(); });
                                       },
                                       {},
                                       QString("Interactive Qelt switch")});
  interactive->setObjectName("zorva_ui_gallery.interactive_switch");
  auto* states = stack(
      {rowFor("Enabled on", interactive),
       rowFor("Enabled off", new ZorvaSwitch({false, [](bool) {}, {}, QString("Enabled off Qelt switch")})),
       rowFor("Disabled off", new ZorvaSwitch({false, nullptr, {}, QString("Disabled off Qelt switch")})),
       rowFor("Disabled on", new ZorvaSwitch({true, nullptr, {}, QString("Disabled on Qelt switch")}))},
      8);
  // Works like the interactive switch above, with its own stored value and the brand colour as an
  // override for this instance alone.
  auto* brand = rowFor("Pink active color", new ZorvaSwitch({state_.brandSwitchValue,
                                                             [this](bool v) {
                                                               state_.brandSwitchValue = v;
                                                               QTimer::singleShot(
                                                                   0, this, [this] { rebuildSwitches(); });
                                                             },
                                                             kBrand, QString("Pink brand switch")}));
  switchSlot_->addWidget(
      stack({example("Switch states",
                     "The first switch is interactive; disabled states retain their current value.", states),
             example("Interactive brand override", "An instance can replace the active theme color.", brand)},
            12));
}

}  // namespace zorva::ui
