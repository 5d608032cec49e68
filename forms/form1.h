// The converter window, Form1 of class TForm1: the amount field Edit1, the buttons Button1
// ("Lire -> Euro") and Button2 ("Euro -> Lire"), the unit label Label2, the disabled result
// field Edit2 and the menu bar MainMenu1 ("&File" > "&Esci", "&Info"), laid out by
// resources/form1.ui.
//
// The handlers read the amount field's text, call the conversion core and write its texts;
// they catch nothing: the error guard around each of them (shell/guard.h) shows what escapes.
// An error while reading the amount changes nothing; an error in a conversion comes after the
// unit label has changed and leaves the result field and the focus as they were.
#pragma once

#include <memory>

#include <QMainWindow>

namespace Ui {
class TForm1;
}

namespace pavik {

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void Button1Click();  // lire to euro
  void Button2Click();  // euro to lire
  void Edit1KeyDown(int key, Qt::KeyboardModifiers shift);  // Enter moves the focus to Button1
  void About1Click();   // shows the Info window
  void Esci1Click();    // ends the program at once, exit status 1

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetResultText(const std::string& text);

  std::unique_ptr<Ui::TForm1> ui;
};

// The process's converter window while it exists.
extern TForm1* Form1;

}  // namespace pavik
