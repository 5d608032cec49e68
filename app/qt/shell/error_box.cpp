#include "app/qt/shell/error_box.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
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
// manager's title font is not the program's to know: the wider of the desktop's usual one
// (DejaVu Sans, bold, 8 points) and the window font in bold, with room for four frame buttons.
int CaptionWidth(const QString& caption) {
  QFont desktop(QStringLiteral("DejaVu Sans"));
  desktop.setPointSizeF(8.0);
  desktop.setBold(true);
  QFont window = QApplication::font();
  window.setBold(true);
  constexpr int kFrameButtons = 4 * 24;
  return std::max(QFontMetrics(desktop).horizontalAdvance(caption),
                  QFontMetrics(window).horizontalAdvance(caption)) +
         kFrameButtons;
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
