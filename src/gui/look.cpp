/*
 * Paints the program's dark look through two hooks that share one Look object. LookStyle, set as
 * the application's style, draws push buttons from picture faces, draws plain group box titles on
 * silver and recolours palettes as widgets are polished. The Look itself, installed as an
 * application-wide event filter, paints backgrounds, the header band over the four named group
 * boxes, the logo and the service symbol as each matching widget is about to paint. Both hooks ask
 * Look::applies first, so windows outside the look fall through to the base style. Pictures load
 * on first use, and scaled backgrounds are cached per widget and size and dropped when the widget
 * is destroyed.
 */
#include "gui/look.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBitmap>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>

#include "app/session.h"
#include "platform/paths.h"

namespace gui {
namespace {

const QColor kStaticText(200, 200, 200);
const QColor kDisabledText(92, 92, 92);
const QColor kListBackground(192, 192, 192);
const QColor kGroupFrame(160, 160, 160);
const QColor kSilver(192, 192, 192);

// paintGroupBoxes treats these four as one set under a shared band that runs from the first box's
// left edge to the last box's right edge, so the order of the names matters.
const char* const kGroupBoxNames[] = {"ctl1268", "ctl1269", "ctl1270", "ctl1271"};

bool isMenuGroupBox(const QWidget* w) {
  if (!w) return false;
  for (const char* name : kGroupBoxNames)
    if (w->objectName() == QLatin1String(name)) return true;
  return false;
}

// Produces tightly packed RGB, three bytes per pixel with no row padding. QImage scan lines can be
// padded to four bytes, so rows are copied one at a time: a width of 5 copies 15 bytes from a
// 16-byte scan line.
app::Image24 toImage24(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  app::Image24 out{rgb.width(), rgb.height(), {}};
  out.rgb.resize(static_cast<size_t>(rgb.width()) * rgb.height() * 3);
  for (int y = 0; y < rgb.height(); ++y)
    std::copy_n(rgb.constScanLine(y), rgb.width() * 3, &out.rgb[static_cast<size_t>(y) * rgb.width() * 3]);
  return out;
}

// The QImage only borrows image.rgb with a stride of width*3, so it is copied before the pixmap is
// made. The ratio makes a device-size pixmap draw at the widget's logical size.
QPixmap toPixmap(const app::Image24& image, qreal ratio) {
  QImage q(image.rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
  QPixmap pixmap = QPixmap::fromImage(q.copy());
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// The application's style while the look is on: picture buttons and the group boxes' colours in
// the look's windows, the standard style everywhere else.
class LookStyle : public QProxyStyle {
 public:
  LookStyle(QStyle* base, Look& look) : QProxyStyle(base), look_(look) {}

  // After the base polish, windows that take the background get a black window colour and light
  // text, and item views inside the look get a silver base with black text. Other widgets keep the
  // base palette.
  void polish(QWidget* w) override {
    QProxyStyle::polish(w);
    if (!look_.applies(w)) return;
    if (Look::paintsBackground(w)) {
      QPalette p = w->palette();
      p.setColor(QPalette::Window, Qt::black);  // the dialog brush
      p.setColor(QPalette::WindowText, kStaticText);
      p.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
      w->setPalette(p);
    } else if (qobject_cast<QAbstractItemView*>(w)) {
      QPalette p = w->palette();
      p.setColor(QPalette::Base, kListBackground);
      p.setColor(QPalette::Text, Qt::black);
      w->setPalette(p);
    }
  }

  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    if (element == CE_PushButton && look_.applies(w)) {
      if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
        // State_On also counts as pressed, so checked toggle buttons show the pressed face.
        bool pressed = opt->state & (State_Sunken | State_On);
        look_.drawButton(*p, opt->rect, b->text, pressed, opt->state & State_HasFocus, opt->state & State_Enabled);
        // A button with only an icon gets it centred on the face, shifted by one pixel like the
        // text when pressed.
        if (b->text.isEmpty() && !b->icon.isNull()) {
          QRect r = opt->rect.translated(pressed ? 1 : 0, pressed ? 1 : 0);
          b->icon.paint(p, r, Qt::AlignCenter, opt->state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
        }
        // Returning here skips all of the base style's button drawing, its focus frame included.
        return;
      }
    }
    QProxyStyle::drawControl(element, opt, p, w);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    if (control == CC_GroupBox && look_.applies(w)) {
      if (isMenuGroupBox(w)) return;  // painted with their header band by the parent
      if (const auto* g = qstyleoption_cast<const QStyleOptionGroupBox*>(opt)) {
        // A plain group box: its frame as usual, the title in black on silver.
        QStyleOptionGroupBox frameOnly(*g);
        // Drawing the frame without the label sub-control lets the title then be painted on a
        // silver patch instead of in the base style's colours.
        frameOnly.subControls &= ~SC_GroupBoxLabel;
        QProxyStyle::drawComplexControl(control, &frameOnly, p, w);
        // The label rectangle still comes from the base geometry, so the title sits where the
        // style would have put it.
        QRect title = subControlRect(CC_GroupBox, opt, SC_GroupBoxLabel, w);
        if (!g->text.isEmpty() && (g->subControls & SC_GroupBoxLabel)) {
          p->fillRect(title, kSilver);
          p->setPen(Qt::black);
          p->drawText(title, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, g->text);
        }
        return;
      }
    }
    QProxyStyle::drawComplexControl(control, opt, p, w);
  }

 private:
  Look& look_;
};

// The single installed Look, owned here; null before InstallLook and after RemoveLook.
Look* g_look = nullptr;

}  // namespace

LookPictures LookPictures::load(const std::string& programDir) {
  // programDir is prepended as it is, so it must end with a separator for the names to land inside
  // the directory.
  auto path = [&](const char* name) { return QString::fromStdString(programDir) + name; };
  LookPictures pictures;
  pictures.backgroundImage = QImage(path("look_background.png")).convertToFormat(QImage::Format_RGB888);
  // Only a loaded picture is converted. An empty background makes paintBackground fill the widget
  // with black instead.
  if (!pictures.backgroundImage.isNull()) pictures.background = toImage24(pictures.backgroundImage);
  pictures.buttonPressed = QPixmap(path("look_button_pressed.png"));
  pictures.buttonFocus = QPixmap(path("look_button_focus.png"));
  pictures.buttonNormal = QPixmap(path("look_button.png"));
  pictures.logo = QPixmap(path("look_logo.png"));
  pictures.header = QPixmap(path("look_header.png"));
  QPixmap service(path("look_service.png"));
  QImage mask(path("look_service_mask.png"));
  // The mask is applied only when both pictures load and have the same size. Otherwise service
  // stays null and paintServiceSymbol draws nothing.
  if (!service.isNull() && !mask.isNull() && mask.size() == service.size()) {
    // Black in the mask is where the symbol is drawn.
    service.setMask(QBitmap::fromImage(mask.convertToFormat(QImage::Format_Mono), Qt::ThresholdDither));
    pictures.service = service;
  }
  return pictures;
}

Look::Look(std::function<bool()> standardLook) : standardLook_(std::move(standardLook)) {}

Look::~Look() = default;

const LookPictures& Look::pictures() const {
  // Loaded on first use even from const callers, hence the mutable member. Later calls return the
  // same pictures.
  if (!pictures_) pictures_ = std::make_unique<LookPictures>(LookPictures::load(platform::programDir()));
  return *pictures_;
}

bool Look::applies(const QWidget* widget) const {
  // The checks run in order: the standard-look callback (asked on every call), then the system's
  // standard dialogs, then the opt-out property. Only dialogs, main windows and windows with
  // "tnvLook" take the look.
  if (!widget || (standardLook_ && standardLook_())) return false;
  const QWidget* window = widget->window();
  if (qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window) ||
      qobject_cast<const QColorDialog*>(window) || qobject_cast<const QFontDialog*>(window))
    return false;
  if (window->property("tnvStandardLook").toBool()) return false;
  return qobject_cast<const QDialog*>(window) || qobject_cast<const QMainWindow*>(window) ||
         window->property("tnvLook").toBool();
}

bool Look::paintsBackground(const QWidget* widget) {
  if (widget->property("tnvLookBackground").toBool()) return true;
  // A top-level window takes the background unless it is a main window; for a main window, its
  // central widget takes it instead.
  if (widget->isWindow()) return !qobject_cast<const QMainWindow*>(widget);
  auto* main = qobject_cast<const QMainWindow*>(widget->parentWidget());
  return main && main->centralWidget() == widget;
}

void Look::drawButton(QPainter& painter, const QRect& rect, const QString& text, bool pressed, bool focus,
                      bool enabled) const {
  const LookPictures& pics = pictures();
  // Pressed takes precedence over focus, so a pressed button that has focus shows the pressed
  // face.
  const QPixmap& face = pressed ? pics.buttonPressed : focus ? pics.buttonFocus : pics.buttonNormal;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Without a face picture the button is a flat fill, darker when pressed.
  if (face.isNull()) painter.fillRect(rect, pressed ? QColor(28, 32, 40) : QColor(50, 56, 70));
  else painter.drawPixmap(rect, face);
  painter.setPen(enabled ? kStaticText : kDisabledText);
  QRect textRect = pressed ? rect.translated(1, 1) : rect;
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
  painter.restore();
}

bool Look::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the widget's own paint run over what is painted here, so backgrounds and
  // the header band lie under the widget's content.
  if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!applies(widget)) return false;
  if (paintsBackground(widget)) paintBackground(widget);
  // Only a widget with the first named box as a direct child paints the band. paintGroupBoxes
  // still gives up unless all four boxes are found.
  if (widget->findChild<QWidget*>(QStringLiteral("ctl1268"), Qt::FindDirectChildrenOnly)) paintGroupBoxes(widget);
  if (widget->objectName() == QLatin1String("ctl1267")) {
    paintLogo(widget);
    // Returning true consumes the paint event, so these two widgets show only what is painted
    // here.
    return true;
  }
  if (widget->objectName() == QLatin1String("ctl1217")) {
    paintServiceSymbol(widget);
    return true;
  }
  return false;
}

void Look::paintBackground(QWidget* widget) {
  const qreal ratio = widget->devicePixelRatioF();
  // Sizes are in device pixels, rounded up: a 301-pixel-wide dialog at ratio 1.5 gives 451.5, so
  // it is scaled to 452.
  const int width = static_cast<int>(std::ceil(widget->width() * ratio));
  const int height = static_cast<int>(std::ceil(widget->height() * ratio));
  QPainter painter(widget);
  const LookPictures& pics = pictures();
  if (pics.background.empty()) {
    painter.fillRect(widget->rect(), Qt::black);
    return;
  }
  // The cache is keyed by widget and device size, so a repaint at the same size reuses the pixmap,
  // while a resize scales again.
  const QPixmap* scaled = cache_.find(widget, width, height);
  if (!scaled) {
    // When ScaleBitmap returns nothing, no entry is stored and the fallback below is drawn
    // instead.
    if (auto image = app::ScaleBitmap(pics.background, width, height)) {
      ++scalings_;
      scaled = &cache_.store(widget, width, height, toPixmap(*image, ratio));
      // The destroyed hook keeps the cache from holding entries for deleted widgets.
      forgetWhenDestroyed(widget);
    }
  }
  if (scaled) painter.drawPixmap(0, 0, *scaled);
  else painter.drawImage(widget->rect(), pics.backgroundImage);  // too large to scale: stretched
}

void Look::paintGroupBoxes(QWidget* parent) {
  QWidget* boxes[4] = {};
  for (int i = 0; i < 4; ++i) {
    boxes[i] = parent->findChild<QWidget*>(QLatin1String(kGroupBoxNames[i]), Qt::FindDirectChildrenOnly);
    if (!boxes[i]) return;
  }
  // The band is one font line high plus six pixels. It starts at the top of the highest box and
  // spans from the first box's left edge to the fourth box's right edge.
  const int headerHeight = parent->fontMetrics().height() + 6;
  int top = boxes[0]->y();
  for (QWidget* box : boxes) top = std::min(top, box->y());
  QPainter painter(parent);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect band(QPoint(boxes[0]->x(), top), QPoint(boxes[3]->geometry().right(), top + headerHeight - 1));
  if (!pictures().header.isNull()) painter.drawPixmap(band, pictures().header);
  for (int i = 0; i < 4; ++i) {
    QWidget* box = boxes[i];
    if (!box->isVisible()) continue;
    QRect frame = box->geometry();
    // The third and fourth boxes each reach one pixel further toward the other, so their
    // neighbouring frame edges overlap.
    if (i == 2) frame.adjust(0, 0, 1, 0);
    if (i == 3) frame.adjust(-1, 0, 0, 0);
    painter.setPen(kGroupFrame);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect covers one pixel past the rectangle's right and bottom, hence
    // the shrink by one.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    auto* group = qobject_cast<QGroupBox*>(box);
    // A QGroupBox gives its title; any other widget gives its window title. The title is drawn
    // white and centred in the band above its box.
    QString title = group ? group->title() : box->windowTitle();
    painter.setPen(Qt::white);
    painter.drawText(QRect(frame.x(), top, frame.width(), headerHeight),
                     Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, title);
  }
}

void Look::paintLogo(QWidget* widget) {
  QPainter painter(widget);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!pictures().logo.isNull()) painter.drawPixmap(widget->rect(), pictures().logo);
}

void Look::paintServiceSymbol(QWidget* widget) {
  const QPixmap& symbol = pictures().service;
  if (symbol.isNull()) return;
  QPainter painter(widget);
  // The symbol is anchored to the widget's bottom-right corner at its own size, unscaled.
  painter.drawPixmap(widget->width() - symbol.width(), widget->height() - symbol.height(), symbol);
}

void Look::forgetWhenDestroyed(QWidget* widget) {
  // insert reports false for a widget already watched, so scaling again after a resize adds no
  // second connection.
  if (!watched_.insert(widget).second) return;
  // Only the address is kept as the key; by the time destroyed fires, the QWidget part of the
  // object is already gone.
  connect(widget, &QObject::destroyed, this, [this, key = static_cast<const void*>(widget)](QObject* gone) {
    cache_.release(key);
    watched_.erase(gone);
  });
}

Look* InstallLook() {
  if (g_look) return g_look;
  // The session is read on each applies call, so switching to the remote variant turns the look
  // off without reinstalling it.
  g_look = new Look([] { return app::session().remoteVariant; });
  // A fresh base style with the current style's name is created for the proxy to wrap, and
  // setStyle then replaces the current style.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  QApplication::setStyle(new LookStyle(base, *g_look));
  // An application-wide filter sees the paint events of every widget, so dialogs need no code of
  // their own.
  qApp->installEventFilter(g_look);
  return g_look;
}

void RemoveLook() {
  if (!g_look) return;
  qApp->removeEventFilter(g_look);
  QString base = QApplication::style()->name();
  // When the current style is the proxy, its base style's name is used, so the restored plain
  // style is the one that was wrapped.
  if (auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style())) base = proxy->baseStyle()->name();
  QApplication::setStyle(QStyleFactory::create(base));
  // The LookStyle that refers to the Look has already been replaced by setStyle before the Look is
  // deleted.
  delete g_look;
  g_look = nullptr;
}

Look* TheLook() { return g_look; }

}  // namespace gui
