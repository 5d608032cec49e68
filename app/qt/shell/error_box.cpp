#include "app/qt/shell/error_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QDialogButtonBox>
#include <QLayout>
#include <QIcon>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "app/qt/shell/application.h"

namespace pavik {
namespace {

struct DisabledWindow {
  QPointer<QWidget> window;
  QPointer<QWidget> focus;  // disabling a window takes the focus from its controls
  // ... and a text field that loses the focus so loses its selection.
  int selection_start = -1;
  int selection_length = 0;
  int cursor = 0;
};

DisabledWindow Remember(QWidget* window) {
  DisabledWindow entry{window, window->focusWidget()};
  if (const auto* edit = qobject_cast<const QLineEdit*>(entry.focus.data())) {
    entry.selection_start = edit->selectionStart();
    entry.selection_length = edit->selectionLength();
    entry.cursor = edit->cursorPosition();
  }
  return entry;
}

void Restore(const DisabledWindow& entry) {
  QWidget* window = entry.window.data();
  QWidget* focus = entry.focus.data();
  if (window == nullptr || focus == nullptr || !focus->isEnabled()) return;
  // The reason of a window coming back: nothing selects the text of a field anew.
  if (window->focusWidget() != focus) focus->setFocus(Qt::ActiveWindowFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    if (entry.selection_start >= 0) {
      edit->setSelection(entry.selection_start, entry.selection_length);
    } else {
      edit->setCursorPosition(entry.cursor);
    }
  }
}

// Wide enough for the whole caption in the frame's title bar beside its buttons. The window
// manager's title font is not the program's to know: the widest of the usual desktops' title
// fonts, each as fontconfig finds it (the managers ask it too), at the screen's resolution,
// with the room its frame takes for buttons and margins, and the window font in bold.
struct TitleBar {
  const char* family;
  qreal points;
  bool bold;
  int room;  // pixels at 96 dots per inch
};
constexpr TitleBar kTitleBars[] = {
    {"Cantarell", 11.0, true, 72},    // GNOME's mutter: close button, centred title
    {"Noto Sans", 10.0, false, 136},  // KDE's Breeze: menu, minimize, maximize, close
    {"Sans", 8.0, true, 116},         // openbox: icon, iconify, maximize, close
};

int CaptionWidth(const QString& caption) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Managers size fonts in points from the screen's own resolution or the desktop's setting
  // (which the toolkit reads as its logical resolution): the larger of the two.
  const qreal dpi =
      screen != nullptr
          ? std::max({screen->logicalDotsPerInchY(), screen->physicalDotsPerInchY(), qreal{96}})
          : qreal{96};
  int width = 0;
  for (const TitleBar& bar : kTitleBars) {
    QFont font(QString::fromLatin1(bar.family));
    font.setPixelSize(static_cast<int>(std::ceil(bar.points * dpi / 72.0)));
    font.setBold(bar.bold);
    const int room = static_cast<int>(std::ceil(bar.room * dpi / 96.0));
    width = std::max(width, QFontMetrics(font).horizontalAdvance(caption) + room);
  }
  QFont window = QApplication::font();
  window.setBold(true);
  return std::max(width, QFontMetrics(window).horizontalAdvance(caption) + kTitleBars[1].room);
}

}  // namespace

void ShowErrorBox(const QString& message) {
  const QPointer<QWidget> active = QApplication::activeWindow();

  // Decided before any is disabled: disabling a window also disables the windows it owns.
  std::vector<DisabledWindow> disabled;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isEnabled()) {
      disabled.push_back(Remember(window));
    }
  }
  for (const DisabledWindow& entry : disabled) entry.window->setEnabled(false);

  const QString caption =
      Application != nullptr ? Application->Title() : QCoreApplication::applicationName();
  QMessageBox box(QMessageBox::Critical, caption, message + QLatin1Char('.'), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  // A box is neither minimized nor maximized: only its caption and close button in the frame.
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  // A plain button like the windows' own, without the theme's picture.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  // The box sizes itself to its layout's least width: its row of buttons, which spans the
  // whole box, is made that wide.
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
    const QMargins margins = box.layout() != nullptr ? box.layout()->contentsMargins() : QMargins();
    buttons->setMinimumWidth(CaptionWidth(caption) - margins.left() - margins.right());
  }
  // Owned by the program's window, so that the desktop keeps it with the program and off
  // the taskbar, without making it a child of a window that is disabled now.
  QWidget* owner = active != nullptr        ? active.data()
                   : Application != nullptr ? Application->MainForm()
                                            : nullptr;
  if (owner != nullptr && owner->windowHandle() != nullptr) {
    box.winId();
    box.windowHandle()->setTransientParent(owner->windowHandle());
  }
  box.exec();

  for (const DisabledWindow& entry : disabled) {
    if (QWidget* window = entry.window.data()) window->setEnabled(true);
  }
  for (const DisabledWindow& entry : disabled) Restore(entry);
  if (QWidget* window = active.data(); window != nullptr && window->isVisible()) {
    window->activateWindow();
  }
}

}  // namespace pavik
