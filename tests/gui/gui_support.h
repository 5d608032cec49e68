// What the window tests share: the program as start-up builds it (the application object with
// its title, Form1 and Info, the converter window shown and active), and a watcher that
// answers the error box and records what it showed.
#pragma once

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "shell/application.h"

namespace pavik::test {

inline const QString kTitle = QStringLiteral("Pavik 1.01 Zudazevarezararu");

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

struct SeenErrorBox {
  int shown = 0;  // how many boxes were answered
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;                  // the texts of its buttons
  QStringList enabled_windows_while_open;  // object names of the program's enabled windows
};

// Waits until `window` is the active window. (A window owned by another is reported active
// by the toolkit whenever its owner is, so the window itself is what is compared.)
bool BecomesActive(const QWidget* window);

// Runs `trigger`; every error box it opens is recorded and closed with Enter.
SeenErrorBox WhileErrorBoxes(const std::function<void()>& trigger);

}  // namespace pavik::test
