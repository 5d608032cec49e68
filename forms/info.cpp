#include "forms/info.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>

#include "shell/guard.h"
#include "forms/glyphs.h"
#include "forms/info_texts.h"
#include "forms/window_font.h"
#include "ui_info.h"

namespace pavik {

TInfo* Info = nullptr;

TInfo::TInfo(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TInfo>()) {
  // Its own window with a sizeable frame, minimize and maximize boxes. A plain window, not one
  // transient for the converter window: window managers keep a transient window above its
  // owner, and either of the two must be able to come to the front. The application keeps it
  // off the taskbar and hides it with the converter window.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont(logicalDpiY()));
  ui->setupUi(this);
  ui->Label3->setText(QString::fromUtf8(kInfoNotice));
  ui->Label4->setText(QString::fromUtf8(kInfoEmail));
  ui->Label5->setText(QString::fromUtf8(kInfoWeb));
  ui->BitBtn1->setIcon(OkGlyph());
  // The frame sits under the labels it surrounds, which it draws no ground over.
  ui->Bevel1->lower();
  ApplyDesign(this, ui->InfoClient, ScaleFor(logicalDpiY()));
  ui->ScrollBox->setBackgroundRole(QPalette::Window);
  ui->InfoClient->setMinimumSize(ControlsExtent(ui->InfoClient));

  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { Guard([this] { BitBtn1Click(); }); });
}

TInfo::~TInfo() {
  if (Info == this) Info = nullptr;
}

void TInfo::Show() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TInfo::Hide() {
  owner_takes_over_ = isActiveWindow();
  hide();
}

void TInfo::BitBtn1Click() {
  if (Info != nullptr) Info->Hide();
}

void TInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ui->BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TInfo::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimized: the window manager picks the next window
  const bool owner_takes_over = owner_takes_over_;
  owner_takes_over_ = false;
  Guard([this, owner_takes_over] {
    QWidget* owner = parentWidget();
    if (owner_takes_over && owner != nullptr && owner->isVisible() && !owner->isMinimized()) {
      owner->activateWindow();
    }
  });
}

void TInfo::closeEvent(QCloseEvent* event) {
  // Accepted, so that the window only hides (it is never deleted on close) and a quit of the
  // whole program is never refused here.
  owner_takes_over_ = isActiveWindow();
  event->accept();
}

}  // namespace pavik
