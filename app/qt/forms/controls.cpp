#include "app/qt/forms/controls.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

namespace pavik {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

void TLabel::setAutoSize(bool on) {
  auto_size_ = on;
  AdjustBounds();
}

void TLabel::SetCaption(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  if (!auto_size_) return;
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(text()), metrics.height());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      selectAll();
      break;
    default:
      break;
  }
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::keyPressEvent(QKeyEvent* event) {
  constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if ((event->modifiers() & kHeld) == Qt::NoModifier) {
        click();
      } else {
        event->ignore();
      }
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      SelectNeighbour(true);
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      SelectNeighbour(false);
      return;
    default:
      QPushButton::keyPressEvent(event);
  }
}

void TButton::SelectNeighbour(bool forward) {
  QWidget* candidate = this;
  for (;;) {
    candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    if (candidate == nullptr || candidate == this) return;
    if (candidate->parentWidget() == parentWidget() && candidate->isEnabled() &&
        candidate->isVisible() && candidate->focusPolicy() != Qt::NoFocus) {
      break;
    }
  }
  candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace pavik
