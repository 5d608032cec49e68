#include "app/qt/forms/info.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QIcon>
#include <QShowEvent>
#include <QStringList>

#include "app/qt/shell/guard.h"
#include "app/qt/forms/glyphs.h"
#include "app/qt/forms/window_font.h"
#include "ui_info.h"

namespace pavik {

TInfo* Info = nullptr;

namespace {

// A plain top-level widget reaches screen readers as a mere filler: the Info window is told
// to them as what it is, a dialog window named by its caption.
QAccessibleInterface* InfoAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("pavik::TInfo")) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr ? new QAccessibleWidget(widget, QAccessible::Dialog) : nullptr;
}

// Screen readers keep the states they have once read of an object, and learn of a change of
// them only from the toolkit's events; the toolkit tells "showing" when a window appears but
// never "visible", which a reader's review then finds missing. Made anew, the window and its
// controls are objects the reader has not read yet, and it reads their states as they are.
void RenewAccessibleObjects(QWidget* window) {
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* widget : widgets) {
    if (QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget)) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(object));
    }
  }
}

}  // namespace

TInfo::TInfo(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TInfo>()) {
  static const bool accessible_installed = (QAccessible::installFactory(InfoAccessible), true);
  (void)accessible_installed;
  // Its own window with a sizeable frame, minimize and maximize boxes. A plain window, not one
  // transient for the converter window: window managers keep a transient window above its
  // owner, and either of the two must be able to come to the front. The application keeps it
  // off the taskbar and hides it with the converter window.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont(logicalDpiY()));
  ui_->setupUi(this);
  ui_->BitBtn1->setIcon(OkGlyph());
  ui_->Image1->setAccessibleName(QStringLiteral("Icona di Pavik"));
  // A screen reader reads a dialog's labels of three words and more when it opens, and its
  // description: the description holds the rest of what the window shows, in reading order.
  setAccessibleDescription(QStringList{ui_->Label1->text().trimmed(), ui_->Label4->text(),
                                       ui_->Label5->text(), ui_->Image1->accessibleName()}
                               .join(QStringLiteral(", ")));
  ShowSharpImage();
  // The frame sits under the labels it surrounds, which it draws no ground over.
  ui_->Bevel1->lower();
  ApplyDesign(this, ui_->InfoClient, kInfoLayout, ScaleFor(logicalDpiY()));
  ui_->ScrollBox->setBackgroundRole(QPalette::Window);
  ui_->InfoClient->setMinimumSize(ControlsExtent(ui_->InfoClient));

  connect(ui_->BitBtn1, &QPushButton::clicked, this,
          [this] { Guard([this] { handlers_.BitBtn1Click(); }); });
}

TInfo::~TInfo() {
  if (Info == this) Info = nullptr;
}

QWidget* TInfo::Control(InfoControl control) const {
  switch (control) {
    case InfoControl::Label1:
      return ui_->Label1;
    case InfoControl::Label3:
      return ui_->Label3;
    case InfoControl::Image1:
      return ui_->Image1;
    case InfoControl::Bevel1:
      return ui_->Bevel1;
    case InfoControl::Label4:
      return ui_->Label4;
    case InfoControl::Label5:
      return ui_->Label5;
    case InfoControl::BitBtn1:
      return ui_->BitBtn1;
  }
  return nullptr;
}

void TInfo::ShowWindow(InfoControl focus) {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  if (!isVisible()) RenewAccessibleObjects(this);
  show();
  raise();
  activateWindow();
  if (QWidget* widget = Control(focus)) widget->setFocus(Qt::OtherFocusReason);
}

void TInfo::HideWindow() { hide(); }

bool TInfo::Active() const { return isActiveWindow(); }

void TInfo::ActivateMainForm() {
  QWidget* owner = parentWidget();
  if (owner != nullptr && owner->isVisible() && !owner->isMinimized()) owner->activateWindow();
}

void TInfo::ShowSharpImage() {
  // The designed 32 x 32 picture where a logical pixel is a pixel; on a denser screen the
  // rendering of the program's icon made for that many pixels, never an enlarged bitmap.
  const QSize size = ui_->Image1->size();
  const qreal ratio = devicePixelRatioF();
  if (ui_->Image1->pixmap().devicePixelRatio() == ratio && !ui_->Image1->pixmap().isNull()) return;
  QIcon picture;
  for (const char* path :
       {":/icons/pavik-32.png", ":/icons/hicolor/48x48/apps/pavik.png",
        ":/icons/hicolor/64x64/apps/pavik.png", ":/icons/hicolor/128x128/apps/pavik.png",
        ":/icons/hicolor/256x256/apps/pavik.png"}) {
    picture.addFile(QString::fromLatin1(path));
  }
  ui_->Image1->setPixmap(picture.pixmap(size, ratio));
}

void TInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowSharpImage();
}

void TInfo::closeEvent(QCloseEvent* event) {
  // A close request hides the window as OK does. Accepted, so that the window is never deleted
  // on close and a quit of the whole program is never refused here.
  Guard([this] { handlers_.CloseRequest(); });
  event->accept();
}

}  // namespace pavik
