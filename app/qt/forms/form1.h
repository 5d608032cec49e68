// The converter window, Form1 of class TForm1: the amount field Edit1, the buttons Button1
// ("Lire -> Euro") and Button2 ("Euro -> Lire"), the unit label Label2, the disabled result
// field Edit2 and the menu bar MainMenu1 ("&File" > "&Esci", "&Info"), laid out by
// resources/form1.ui.
//
// The handlers read the amount field's text, call the conversion core and write its texts;
// they catch nothing: the error guard around each of them (shell/guard.h) shows what escapes.
// An error while reading the amount changes nothing; an error in a conversion comes after the
// unit label has changed and leaves the result field and the focus as they were.
//
// The window cannot be maximized: it asks no window manager for a maximize button or function,
// and where a manager maximizes it anyway it goes back to its normal state at once. The result
// field takes no input, yet its text is drawn in the window's text colour on the window's
// ground, readable in any palette. For screen readers the amount field is named "Importo da
// convertire", the result field by its unit, and the amount field's description is always the
// result and the unit that the window shows, the lire result as one number without group marks
// or symbol; every result is announced on the focused amount field as a new description.
#pragma once

#include <memory>
#include <string>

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

  void Button1Click();                                      // lire to euro
  void Button2Click();                                      // euro to lire
  void Edit1KeyDown(int key, Qt::KeyboardModifiers shift);  // Enter moves the focus to Button1
  void About1Click();                                       // shows the Info window
  void Esci1Click();  // ends the program at once, exit status 1

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetUnit(const QString& unit);
  // The road of both buttons: the amount is read, the unit label set, the amount converted and
  // its text shown, in that order, so that an error stops the road where it arises.
  // `speak` gives the result as a screen reader is told it (core/spoken_text.h).
  void ConvertAmount(const QString& unit, double (*convert)(double), std::string (*format)(double),
                     std::string (*speak)(double));
  void SetResultText(const std::string& text, const std::string& spoken);
  void KeepResultReadable();
  QString ResultDescription() const;  // the result as spoken, and the unit shown
  void DescribeResult();
  void AnnounceResult();

  std::unique_ptr<Ui::TForm1> ui_;
  QString spoken_result_;  // the result shown, as a screen reader is told it
};

// The process's converter window while it exists.
extern TForm1* Form1;

}  // namespace pavik
