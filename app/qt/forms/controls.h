// The controls of the windows, where they behave otherwise than the toolkit's own.
//
// TLabel can size itself to its text, keeping its left edge (autoSize). TEdit selects its whole
// text whenever it receives the focus from the keyboard or from the program; a mouse click, a
// menu closing or its window coming back leave the selection alone. TButton is clicked by
// Enter with none of Shift, Ctrl and Alt held and by Space; the arrow keys move the focus to the
// next (Right, Down) or previous (Left, Up) control of the same parent that can take it, in tab
// order, around the end. A focused TButton with autoDefault is drawn and acts as the default
// button until it loses the focus.
//
// For screen readers a TEdit is a text field whose whole text is one run of attributes (the
// field has one font and colour), so that a reader that builds the spoken line from the runs
// reads the text whole. When the focus leaves it by the keyboard or the program, its selection
// is kept, only no longer drawn (the focus comes back to a field wholly selected anyway): a
// reader announces every change of a field's selection, also one made as the focus leaves, and
// would say "text unselected" at every Tab.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pavik {

class TLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

 public:
  explicit TLabel(QWidget* parent = nullptr);

  bool autoSize() const { return auto_size_; }
  void setAutoSize(bool on);

  // Sets the text; a text equal to the one shown changes nothing.
  void SetCaption(const QString& text);
  // With autoSize: the width and height of the text in the label's font, at the same place.
  void AdjustBounds();

 private:
  bool auto_size_ = false;
};

class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  // The box of the character at `offset` on the screen, empty beyond the text.
  QRect CharacterBox(int offset) const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void HideSelection(bool hide);

  bool selection_hidden_ = false;
};

class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SelectNeighbour(bool forward);
};

}  // namespace pavik
