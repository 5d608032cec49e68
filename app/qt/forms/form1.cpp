#include "app/qt/forms/form1.h"

#include <string>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>

#include "app/qt/shell/application.h"
#include "app/qt/shell/guard.h"
#include "app/qt/forms/result_text.h"
#include "app/qt/forms/window_font.h"
#include "ui_form1.h"

namespace pavik {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()) {
  // A sizeable frame with a minimize box and no maximize box.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont(logicalDpiY()));
  ui_->setupUi(this);
  ui_->Exit1->setFont(font());
  ApplyDesign(this, ui_->ClientArea, kForm1Layout, ScaleFor(logicalDpiY()),
              ui_->MainMenu1->sizeHint().height());

  connect(ui_->Button1, &QPushButton::clicked, this,
          [this] { Guard([this] { handlers_.Button1Click(); }); });
  connect(ui_->Button2, &QPushButton::clicked, this,
          [this] { Guard([this] { handlers_.Button2Click(); }); });
  connect(ui_->About1, &QAction::triggered, this,
          [this] { Guard([this] { handlers_.About1Click(); }); });
  connect(ui_->Esci1, &QAction::triggered, this,
          [this] { Guard([this] { handlers_.Esci1Click(); }); });
  ui_->Edit1->installEventFilter(this);
  ui_->Edit1->setAccessibleName(QStringLiteral("Importo da convertire"));
  ui_->Edit2->setAccessibleName(ui_->Label2->text());
  spoken_result_ = Text(Form1Control::Edit2);
  DescribeResult();
  KeepResultReadable();

  // The window opens with the amount field focused and its "0" selected, so that typing
  // replaces it.
  ui_->Edit1->selectAll();
  ui_->Edit1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Edit1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The design's key code of Enter for either Enter key; no other key of the toolkit has 13.
    const int code =
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? kEnterKey : key->key();
    const Qt::KeyboardModifiers held = key->modifiers();
    const ShiftState shift{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                           held.testFlag(Qt::AltModifier)};
    Guard([&] { handlers_.Edit1KeyDown(code, shift); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  Guard([] {
    if (Application != nullptr) Application->Terminate();
  });
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  switch (event->type()) {
    case QEvent::PaletteChange:
      Guard([this] { KeepResultReadable(); });
      break;
    case QEvent::WindowStateChange:
      // Some window managers (openbox among them) offer Maximize to every window that can be
      // sized, whatever it asks: undone at once, the manager gives back the size it had.
      if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        QTimer::singleShot(0, this, [this] {
          Guard([this] {
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
          });
        });
      }
      break;
    default:
      break;
  }
}

void TForm1::KeepResultReadable() {
  // The toolkit greys the text of a field that takes no input: the window's own text colour
  // on the window's ground instead, whose contrast every palette keeps.
  QPalette result = ui_->Edit2->palette();
  const QPalette& window = palette();
  result.setColor(QPalette::Disabled, QPalette::Text,
                  window.color(QPalette::Active, QPalette::WindowText));
  result.setColor(QPalette::Disabled, QPalette::Base,
                  window.color(QPalette::Active, QPalette::Window));
  if (result != ui_->Edit2->palette()) ui_->Edit2->setPalette(result);
}

QWidget* TForm1::Control(Form1Control control) const {
  switch (control) {
    case Form1Control::Panel1:
      return ui_->Panel1;
    case Form1Control::Label1:
      return ui_->Label1;
    case Form1Control::Label2:
      return ui_->Label2;
    case Form1Control::Edit1:
      return ui_->Edit1;
    case Form1Control::Edit2:
      return ui_->Edit2;
    case Form1Control::Button1:
      return ui_->Button1;
    case Form1Control::Button2:
      return ui_->Button2;
  }
  return nullptr;
}

std::string TForm1::Text(Form1Control control) const {
  QString text;
  if (const auto* edit = qobject_cast<const QLineEdit*>(Control(control))) {
    text = edit->text();
  } else if (const auto* label = qobject_cast<const QLabel*>(Control(control))) {
    text = label->text();
  }
  const QByteArray bytes = AmountText(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void TForm1::SetText(Form1Control control, std::string_view text) {
  const QString shown = ShownText(text);
  if (auto* label = qobject_cast<TLabel*>(Control(control))) {
    label->SetCaption(shown);
    // The result field is named by its unit for screen readers, and what they say of the
    // result follows the screen also when the conversion then fails: the result shown
    // before, with the unit shown now.
    if (control == Form1Control::Label2) {
      ui_->Edit2->setAccessibleName(shown);
      DescribeResult();
    }
  } else if (auto* plain = qobject_cast<QLabel*>(Control(control))) {
    if (shown != plain->text()) plain->setText(shown);
  } else if (auto* edit = qobject_cast<QLineEdit*>(Control(control))) {
    if (shown == edit->text()) return;
    edit->setText(shown);
    edit->setCursorPosition(0);  // a long text shows from its start
  }
}

void TForm1::FocusControl(Form1Control control) {
  Control(control)->setFocus(Qt::OtherFocusReason);
}

void TForm1::Halt(int status) {
  if (Application != nullptr) Application->Halt(status);
}

QString TForm1::ResultDescription() const {
  return ShownText(pavik::ResultDescription(spoken_result_, Text(Form1Control::Label2)));
}

void TForm1::DescribeResult() {
  if (ui_->Edit1->accessibleDescription() != ResultDescription()) {
    ui_->Edit1->setAccessibleDescription(ResultDescription());
  }
}

void TForm1::Converted(std::string_view spoken) {
  spoken_result_ = std::string(spoken);
  // Screen readers speak a change of the focused control's description. Announced every
  // time, also when the text is the one shown before: the user asked for a result.
  ui_->Edit1->setAccessibleDescription(QString());
  ui_->Edit1->setAccessibleDescription(ResultDescription());
}

}  // namespace pavik
