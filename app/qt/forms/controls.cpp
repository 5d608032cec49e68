/*
 * Gives three toolkit widgets their own keyboard, focus and sizing behaviour, and gives TEdit its
 * own screen-reader interface. A factory installed on the first TEdit built hands the toolkit a
 * TEditAccessible for each object whose class is pavik::TEdit, and that interface reads and writes
 * through the edit's own text, cursor and selection calls. TEdit's focus handlers share
 * selection_hidden_ with HideSelection, which swaps the palette's highlight colours instead of
 * dropping the selection. TButton turns Enter into a click and the arrow keys into focus moves
 * along the focus chain.
 */
#include "app/qt/forms/controls.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPalette>

namespace pavik {

namespace {

// A TEdit as screen readers meet it: the toolkit's line-edit interface, except that the text's
// attributes are one run over the whole text, not an empty run at each offset.
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TEditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  // The toolkit asks for each interface by type; returning this, cast to the matching base, lets
  // it find the text and editable-text interfaces, and any other type goes to the widget base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) {
      Edit()->setText(text);
    } else {
      QAccessibleWidget::setText(kind, text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Edit()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    state.selectableText = true;
    return state;
  }

  // The text interface.
  QString attributes(int /*offset*/, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    // Every offset gets the range 0 to the character count with no attributes, so a reader sees
    // one run over the whole text.
    return QString();
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
  QString text(int start, int end) const override {
    const QString all = Edit()->text();
    // Out-of-range bounds are pulled into the text, and a negative end means the text's end. For a
    // 5-character text, text(2, -1) gives characters 2 to 4, and text(7, 9) clamps both bounds to
    // 5 and gives an empty string.
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // A line edit has at most one selection, so only index 0 can report one; any other index, or
    // no selected text, leaves both bounds 0.
    if (index != 0 || !Edit()->hasSelectedText()) return;
    *start = Edit()->selectionStart();
    *end = Edit()->selectionEnd();
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    // The toolkit's selection call takes a start and a length, so the end is turned into a length.
    if (index == 0) Edit()->setSelection(start, end - start);
  }
  QRect characterRect(int offset) const override { return Edit()->CharacterBox(offset); }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  // The edit scrolls to keep its cursor in view, so moving to the end and then to the start brings
  // both into view where they fit, and leaves the caret at the start.
  void scrollToSubstring(int start, int end) override {
    Edit()->setCursorPosition(end);
    Edit()->setCursorPosition(start);
  }

  // The editable-text interface.
  void deleteText(int start, int end) override {
    // Each edit rebuilds the whole text and sets it again, turning the start and end into a
    // length.
    Edit()->setText(Edit()->text().remove(start, end - start));
  }
  void insertText(int offset, const QString& text) override {
    Edit()->setText(Edit()->text().insert(offset, text));
  }
  void replaceText(int start, int end, const QString& text) override {
    Edit()->setText(Edit()->text().replace(start, end - start, text));
  }

 private:
  TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
};

// Returning nullptr for every other class leaves those objects to the toolkit's own interfaces.
QAccessibleInterface* ControlAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("pavik::TEdit")) {
    return new TEditAccessible(static_cast<TEdit*>(object));
  }
  return nullptr;
}

}  // namespace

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

// Resize keeps the top-left corner, so the label grows or shrinks to the right; without autoSize
// the size is left as it is.
void TLabel::AdjustBounds() {
  if (!auto_size_) return;
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(text()), metrics.height());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // The comma expression runs installFactory once per process, on the first TEdit built, because a
  // function-local static is initialised only once.
  static const bool accessible_installed = (QAccessible::installFactory(ControlAccessible), true);
  (void)accessible_installed;
}

QRect TEdit::CharacterBox(int offset) const {
  const QString shown = displayText();
  // Offsets count in displayText, the text as drawn, and any offset outside it gives an empty
  // rectangle.
  if (offset < 0 || offset >= shown.size()) return {};
  // The caret's box is where the toolkit draws the text, scrolled: the character's left edge
  // lies as far from the caret as their texts' widths differ.
  const QFontMetrics metrics(font());
  const QRect caret = cursorRect();
  // With the caret's centre at x 40, the text before the offset 30 pixels wide and the text before
  // the cursor 50 pixels wide, the left edge is 40 + 30 - 50 = 20.
  const int left = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                   metrics.horizontalAdvance(shown.left(cursorPosition()));
  // At least one pixel wide, so that a character of zero advance still has a box.
  const int width = std::max(metrics.horizontalAdvance(shown.at(offset)), 1);
  return QRect(mapToGlobal(QPoint(left, caret.top())), QSize(width, caret.height()));
}

void TEdit::focusInEvent(QFocusEvent* event) {
  // The selection is drawn again before the base handler runs, whatever the reason for the focus.
  HideSelection(false);
  QLineEdit::focusInEvent(event);
  // Only keyboard and program focus select everything; a mouse click, a popup closing or the
  // window becoming active keep the selection.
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

// Unlike focusInEvent, leaving for the menu bar is also handled here, so the selection is kept
// undrawn then too.
void TEdit::focusOutEvent(QFocusEvent* event) {
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
    case Qt::MenuBarFocusReason: {
      // The toolkit keeps the selection of a field whose window merely went inactive; told so,
      // it keeps it now too, and the selection is only no longer drawn.
      QFocusEvent kept(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QLineEdit::focusOutEvent(&kept);
      HideSelection(true);
      break;
    }
    default:
      QLineEdit::focusOutEvent(event);
      break;
  }
}

void TEdit::HideSelection(bool hide) {
  // The flag makes a repeated call change nothing, so the palette is neither reset nor rebuilt
  // twice.
  if (hide == selection_hidden_) return;
  selection_hidden_ = hide;
  if (!hide) {
    setPalette(QPalette());  // the window's palette again
    return;
  }
  QPalette hidden = palette();
  // Highlight takes the Base colour and HighlightedText the Text colour in both the active and
  // inactive groups, so a selected run looks like unselected text.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    hidden.setColor(group, QPalette::Highlight, hidden.color(group, QPalette::Base));
    hidden.setColor(group, QPalette::HighlightedText, hidden.color(group, QPalette::Text));
  }
  setPalette(hidden);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::keyPressEvent(QKeyEvent* event) {
  constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With Shift, Ctrl or Alt held the event is ignored and passes on to the parent; Meta is not
      // in kHeld and does not block the click.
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
    // The focus chain is circular, so coming back to this button, or reaching null, ends the
    // search with no move.
    if (candidate == nullptr || candidate == this) return;
    if (candidate->parentWidget() == parentWidget() && candidate->isEnabled() &&
        candidate->isVisible() && candidate->focusPolicy() != Qt::NoFocus) {
      break;
    }
  }
  // Tab reasons are given so that a TEdit reached this way selects its whole text.
  candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace pavik
