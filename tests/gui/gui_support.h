// What the window tests share: the program as start-up builds it (StartProgram: the
// application object with its title, Form1 and Info; then the converter window shown and
// active, without the event loop of Run), the product's facts as the windows show them, the
// windows as their layout files design them, and a watcher that answers the error box and
// records what it showed.
#pragma once

#include <functional>
#include <string_view>
#include <memory>

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "product/product.h"
#include "app/qt/shell/application.h"

namespace pavik::test {

// A fact of the product as a text of the windows.
inline QString Fact(std::string_view fact) {
  return QString::fromUtf8(fact.data(), static_cast<qsizetype>(fact.size()));
}
inline const QString kTitle = Fact(product::ApplicationTitle);
// The Info window's name-and-version line.
inline const QString kNameAndVersion =
    QStringLiteral("         ") + Fact(product::Name) + QLatin1Char(' ') + Fact(product::Version);

// The program with default regional settings, its converter window shown and active.
class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  TApplication& Application() { return *application_; }
  bool Ready() const { return ready_; }  // false when the window could not be made active

 private:
  std::unique_ptr<TApplication> application_;
  bool ready_ = false;
};

// The control of `form` with that object name, of type T (nullptr if there is none).
template <class T = QWidget>
T* Control(const QWidget* form, const char* name) {
  return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A window as its layout file designs it, at 96 dots per inch with a text height of 13.
struct DesignedControl {
  QString name;
  QString kind;    // the class the layout names
  QString parent;  // the control it lies on
  QRect geometry;  // within its parent; not valid when the layout places it itself
  QString text;
  bool enabled = true;
  bool bold = false;
  bool underline = false;
  bool auto_size = false;
};
struct DesignedWindow {
  QString name;
  QPoint place;  // designLeft, designTop
  QSize client;  // clientWidth, clientHeight
  QList<DesignedControl> controls;
};
// Reads a compiled layout (the build's copy, facts filled in); an unreadable file gives a
// window without a name.
DesignedWindow ReadLayout(const QString& file);
// The rows of a data function, column "design": every control that the layout places itself.
void AddDesignedControlRows(const QString& layout_file, const QString& window_name);
// Compares the control of `window` with its design, every place and size scaled by the
// window's text height (a label that sizes itself: its text's size): parent, place, size,
// enabled state, weight and underline of its font, caption.
void CompareWithDesign(const QWidget* window, const DesignedControl& design);
// The layouts as the program compiles them.
inline const QString kForm1Layout = QStringLiteral(PAVIK_FORM1_LAYOUT);
inline const QString kInfoLayout = QStringLiteral(PAVIK_INFO_LAYOUT);

struct SeenErrorBox {
  int shown = 0;  // how many boxes were answered
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;                     // the texts of its buttons
  QStringList enabled_windows_while_open;  // object names of the program's enabled windows
};

// Waits until `window` is the active window. (A window owned by another is reported active
// by the toolkit whenever its owner is, so the window itself is what is compared.)
bool BecomesActive(const QWidget* window);

// Runs `trigger`; every error box it opens is recorded and closed with Enter.
SeenErrorBox WhileErrorBoxes(const std::function<void()>& trigger);

}  // namespace pavik::test

Q_DECLARE_METATYPE(pavik::test::DesignedControl)
