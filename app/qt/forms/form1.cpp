#include "app/qt/forms/form1.h"

#include <string>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>

#include "app/qt/shell/application.h"
#include "app/qt/shell/guard.h"
#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/parse_amount.h"
#include "core/lire_text.h"
#include "core/spoken_text.h"
#include "app/qt/forms/info.h"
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
  ApplyDesign(this, ui_->ClientArea, ScaleFor(logicalDpiY()), ui_->MainMenu1->sizeHint().height());

  connect(ui_->Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
  connect(ui_->Button2, &QPushButton::clicked, this, [this] { Guard([this] { Button2Click(); }); });
  connect(ui_->About1, &QAction::triggered, this, [this] { Guard([this] { About1Click(); }); });
  connect(ui_->Esci1, &QAction::triggered, this, [this] { Guard([this] { Esci1Click(); }); });
  ui_->Edit1->installEventFilter(this);
  ui_->Edit1->setAccessibleName(QStringLiteral("Importo da convertire"));
  ui_->Edit2->setAccessibleName(ui_->Label2->text());
  spoken_result_ = ui_->Edit2->text();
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
    Guard([&] { Edit1KeyDown(key->key(), key->modifiers()); });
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

void TForm1::SetUnit(const QString& unit) {
  ui_->Label2->SetCaption(unit);
  ui_->Edit2->setAccessibleName(unit);
  // What a screen reader says of the result follows the screen also when the conversion then
  // fails: the result shown before, with the unit shown now.
  DescribeResult();
}

void TForm1::Button1Click() {
  ConvertAmount(
      QStringLiteral("Euro"), ConvertLireToEuro, [](double euro) { return FormatEuroText(euro); },
      [](double euro) { return FormatEuroText(euro); });
}

void TForm1::Button2Click() {
  ConvertAmount(
      QStringLiteral("Lire"), ConvertEuroToLire, [](double lire) { return FormatLireText(lire); },
      [](double lire) { return SpokenLireText(lire); });
}

void TForm1::ConvertAmount(const QString& unit, double (*convert)(double),
                           std::string (*format)(double), std::string (*speak)(double)) {
  const QByteArray text = AmountText(ui_->Edit1->text());
  const double amount =
      ParseAmount(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  SetUnit(unit);
  const double result = convert(amount);
  SetResultText(format(result), speak(result));
  ui_->Edit1->setFocus(Qt::OtherFocusReason);
  AnnounceResult();
}

void TForm1::Edit1KeyDown(int key, Qt::KeyboardModifiers /*shift*/) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ui_->Button1->setFocus(Qt::OtherFocusReason);
}

void TForm1::About1Click() {
  if (Info != nullptr) Info->Show();
}

void TForm1::Esci1Click() {
  if (Application != nullptr) Application->Halt(1);
}

QString TForm1::ResultDescription() const {
  return spoken_result_ + QLatin1Char(' ') + ui_->Label2->text();
}

void TForm1::DescribeResult() {
  if (ui_->Edit1->accessibleDescription() != ResultDescription()) {
    ui_->Edit1->setAccessibleDescription(ResultDescription());
  }
}

void TForm1::AnnounceResult() {
  // Screen readers speak a change of the focused control's description. Announced every
  // time, also when the text is the one shown before: the user asked for a result.
  ui_->Edit1->setAccessibleDescription(QString());
  ui_->Edit1->setAccessibleDescription(ResultDescription());
}

void TForm1::SetResultText(const std::string& text, const std::string& spoken) {
  spoken_result_ = ShownText(spoken);
  const QString shown = ShownText(text);
  if (shown == ui_->Edit2->text()) return;
  ui_->Edit2->setText(shown);
  ui_->Edit2->setCursorPosition(0);  // a long text shows from its start
}

}  // namespace pavik
